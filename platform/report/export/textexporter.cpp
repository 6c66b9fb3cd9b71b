/*
 * Lays each page out on a grid of fixed-size character cells and writes it as UTF-8 text.
 * pageLines() turns item positions into rows and columns, wraps and aligns each text and copies it
 * into the grid; write() joins the pages with form feeds. Items other than text are skipped, and
 * where texts overlap the later one wins.
 */
#include "platform/report/export/textexporter.h"

#include "platform/report/export/exporterror.h"

#include <QSaveFile>
#include <cmath>

namespace varnelo::report {

namespace {

// Breaks a paragraph into pieces of at most `width` characters, at spaces where it can.
QStringList wrap(const QString& paragraph, int width) {
    QStringList lines;
    QString rest = paragraph;
    while (rest.size() > width) {
        // The search starts at index `width`, so a word ending exactly at the limit still fits:
        // "alpha beta gamma" at 10 gives "alpha beta" and "gamma". Without a usable space the
        // piece is cut at `width`, which must be at least 1 for the loop to advance.
        int cut = rest.lastIndexOf(QLatin1Char(' '), width);
        if (cut <= 0)
            cut = width;
        lines << rest.left(cut).trimmed();
        rest = rest.mid(cut).trimmed();
    }
    lines << rest;
    return lines;
}

} // namespace

QStringList TextExporter::pageLines(const PreparedPage& page) {
    const QSizeF size = page.sizeUnits();
    const int columns = qMax(1, int(std::ceil(size.width() / CellWidth)));
    const int rowCount = qMax(1, int(std::ceil(size.height() / CellHeight)));
    std::vector<QString> rows(size_t(rowCount), QString(columns, QLatin1Char(' ')));

    for (const PreparedItem& item : page.items) {
        const auto* text = std::get_if<PreparedText>(&item);
        if (!text || text->text.trimmed().isEmpty())
            continue;
        const QRectF& r = text->rect;
        const int col = qBound(0, int(std::lround(r.left() / CellWidth)), columns - 1);
        // Limited to the columns right of `col`, so that no piece reaches past the end of its row.
        const int width = qMax(1, qMin(columns - col, int(std::lround(r.width() / CellWidth))));
        int row = qBound(0, int(std::lround(r.top() / CellHeight)), rowCount - 1);
        QStringList lines;
        for (const QString& paragraph : text->text.split(QLatin1Char('\n'))) {
            const QString clean = QString(paragraph).remove(QLatin1Char('\r'));
            lines << (text->wordWrap ? wrap(clean, width) : QStringList{clean.left(width)});
        }
        const int fits = qMax(1, int(std::lround(r.height() / CellHeight)));
        // Texts with fewer lines than their box move down: 2 lines in 5 rows start 3 rows lower at
        // the bottom, or 1 lower when centered.
        if (text->vAlign != PreparedText::VAlign::Top && lines.size() < fits) {
            const int spare = fits - int(lines.size());
            row += text->vAlign == PreparedText::VAlign::Bottom ? spare : spare / 2;
        }
        for (const QString& line : lines) {
            // Lines beyond the box are still written, but those below the page are dropped.
            if (row >= rowCount)
                break;
            const QString piece = line.left(width);
            int start = col;
            if (text->hAlign == PreparedText::HAlign::Right)
                start = col + width - int(piece.size());
            else if (text->hAlign == PreparedText::HAlign::Center)
                start = col + (width - int(piece.size())) / 2;
            // Replaces as many characters as it inserts, so the row keeps its length and later
            // columns stay in place.
            rows[size_t(row)].replace(start, piece.size(), piece);
            ++row;
        }
    }
    QStringList result;
    for (QString& row : rows) {
        while (!row.isEmpty() && row.back() == QLatin1Char(' '))
            row.chop(1);
        result << row;
    }
    // Blank rows are dropped only at the end; those above and between texts keep the vertical
    // positions. A page without text gives an empty list.
    while (!result.isEmpty() && result.back().isEmpty())
        result.removeLast();
    return result;
}

QStringList TextExporter::write(const PreparedReport& report, const QString& path,
                                const ExportOptions& options) const {
    const auto [first, last] = pageRange(report, options);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ExportError(
            QStringLiteral("Texto %1: não foi possível criar: %2").arg(path, file.errorString()),
            QStringLiteral("export"));
    QByteArray out;
    for (int i = first; i <= last; ++i) {
        // The form feed goes between pages, so none follows the last one.
        if (i > first)
            out += '\f';
        for (const QString& line : pageLines(report.pages[size_t(i)]))
            out += line.toUtf8() + '\n';
    }
    file.write(out);
    if (!file.commit())
        throw ExportError(
            QStringLiteral("Texto %1: não foi possível gravar: %2").arg(path, file.errorString()),
            QStringLiteral("export"));
    return {path};
}

} // namespace varnelo::report

/*
 * Writes a prepared report into one worksheet through libxlsxwriter. CellGrid first turns the
 * chosen pages into rows, columns and cells; write checks them against Excel's limits, tests that
 * the path can be written, then sets the sizes and fills the cells, with formatFor sharing one
 * format among cells that look alike. The library creates the file only on close, so a cell error
 * is remembered and thrown after the book is closed.
 */
#include "platform/report/export/xlsxexporter.h"

#include "platform/report/export/cellgrid.h"
#include "platform/report/export/exporterror.h"

#include <QFile>
#include <QHash>
#include <xlsxwriter.h>

namespace varnelo::report {

namespace {

// Excel measures columns in widths of the default font's digit, about 7 pixels at 96 dpi.
constexpr double PixelsPerCharacter = 7.0;

// Both texts go in through a single arg call, so a path holding "%2" is left as it stands.
[[noreturn]] void fail(const QString& path, const QString& what) {
    throw ExportError(QStringLiteral("Planilha %1: %2").arg(path, what), QStringLiteral("export"));
}

// The workbook owns the formats and frees them on close, so the cached pointers must not be used
// after workbook_close. In the key the style flags pack into one number: bold is 1, italic 2,
// underline 4, so bold underlined text gives 5. A property set below has to be in the key too, or
// cells that differ only in it would share a format.
lxw_format* formatFor(lxw_workbook* book, QHash<QString, lxw_format*>& cache, const PreparedText& text,
                      int decimals, bool multiLine) {
    // Joined rather than substituted, so a family name holding "%2" cannot shift the other fields.
    const QString key = QStringList{text.font.family,
                                    QString::number(text.font.pointSize),
                                    QString::number(int(text.font.bold) | int(text.font.italic) << 1 |
                                                    int(text.font.underline) << 2),
                                    QString::number(int(text.hAlign)),
                                    QString::number(int(text.vAlign)),
                                    QString::number(decimals),
                                    QString::number(multiLine),
                                    QString::number(text.color.rgb())}
                            .join(QLatin1Char('|'));
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    lxw_format* f = workbook_add_format(book);
    format_set_font_name(f, text.font.family.toUtf8().constData());
    format_set_font_size(f, text.font.pointSize);
    if (text.font.bold)
        format_set_bold(f);
    if (text.font.italic)
        format_set_italic(f);
    if (text.font.underline)
        format_set_underline(f, LXW_UNDERLINE_SINGLE);
    // The mask drops the alpha byte: opaque red, 0xFFFF0000, becomes 0xFF0000.
    if (text.color.isValid())
        format_set_font_color(f, lxw_color_t(text.color.rgb() & 0xFFFFFF));
    switch (text.hAlign) {
    case PreparedText::HAlign::Right:
        format_set_align(f, LXW_ALIGN_RIGHT);
        break;
    case PreparedText::HAlign::Center:
        format_set_align(f, LXW_ALIGN_CENTER);
        break;
    case PreparedText::HAlign::Justify:
        format_set_align(f, LXW_ALIGN_JUSTIFY);
        break;
    case PreparedText::HAlign::Left:
        format_set_align(f, LXW_ALIGN_LEFT);
        break;
    }
    // The library keeps vertical alignment apart from horizontal, so this call does not undo the
    // one above.
    format_set_align(f, text.vAlign == PreparedText::VAlign::Bottom   ? LXW_ALIGN_VERTICAL_BOTTOM
                        : text.vAlign == PreparedText::VAlign::Center ? LXW_ALIGN_VERTICAL_CENTER
                                                                      : LXW_ALIGN_VERTICAL_TOP);
    if (multiLine)
        format_set_text_wrap(f);
    // Two decimals give "#,##0.00"; with none, the format stays at Excel's General.
    if (decimals > 0)
        format_set_num_format(f, ("#,##0." + QByteArray(decimals, '0')).constData());
    cache.insert(key, f);
    return f;
}

} // namespace

QStringList XlsxExporter::write(const PreparedReport& report, const QString& path,
                                const ExportOptions& options) const {
    const auto [first, last] = pageRange(report, options);
    const CellGrid grid(report, first, last);
    // Checked before the path is opened, so an oversized report leaves an existing file untouched.
    if (grid.rowHeights().size() > 1048576 || grid.columnWidths().size() > 16384)
        fail(path, QStringLiteral("o relatório precisa de mais linhas ou colunas do que uma planilha tem"));
    {
        // Opening the path here gives an early failure with Qt's own error text. The block closes
        // the probe again before the library writes to the same path.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            fail(path, QStringLiteral("não foi possível criar: %1").arg(probe.errorString()));
    }
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(file.constData());
    if (!book)
        fail(path, QStringLiteral("não foi possível criar a pasta de trabalho"));
    // The properties hold bare pointers, so these arrays must live until workbook_set_properties
    // has run.
    QByteArray title = report.info.title.toUtf8(), author = report.info.author.toUtf8();
    lxw_doc_properties properties = {};
    properties.title = title.data();
    properties.author = author.data();
    workbook_set_properties(book, &properties);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);

    const auto& widths = grid.columnWidths();
    // A grid column of 70 pixels becomes 10 characters wide.
    for (size_t c = 0; c < widths.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c] / PixelsPerCharacter, nullptr);
    const auto& heights = grid.rowHeights();
    // Excel takes row heights in points, 72 to the inch against 96 pixels: 20 pixels become 15
    // points.
    for (size_t r = 0; r < heights.size(); ++r)
        worksheet_set_row(sheet, lxw_row_t(r), heights[r] * 0.75, nullptr);

    QHash<QString, lxw_format*> formats;
    lxw_error error = LXW_NO_ERROR;
    for (const auto& [row, columns] : grid.cells()) {
        for (const auto& [column, cell] : columns) {
            double number = 0;
            int decimals = 0;
            const bool numeric = CellGrid::parseNumber(cell.value, &number, &decimals);
            lxw_format* format = formatFor(book, formats, *cell.text, numeric ? decimals : 0,
                                           cell.value.contains(QLatin1Char('\n')));
            const lxw_error rc =
                numeric ? worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), number, format)
                        : worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column),
                                                 cell.value.toUtf8().constData(), format);
            // Keeps the first error and goes on, so that the loop still reaches workbook_close,
            // which also frees the book.
            if (rc != LXW_NO_ERROR && error == LXW_NO_ERROR)
                error = rc;
        }
    }
    const lxw_error closed = workbook_close(book);
    if (error != LXW_NO_ERROR)
        fail(path, QString::fromUtf8(lxw_strerror(error)));
    if (closed != LXW_NO_ERROR)
        fail(path, QString::fromUtf8(lxw_strerror(closed)));
    return {path};
}

} // namespace varnelo::report

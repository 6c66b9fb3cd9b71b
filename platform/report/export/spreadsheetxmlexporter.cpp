/*
 * Writes the selected pages as one worksheet in the XML spreadsheet vocabulary. CellGrid first
 * places the texts into rows and columns; the cells are then walked twice. The first pass gathers
 * the distinct styles and numbers them, the second writes the cells and finds each style again by
 * the same key. Both passes must therefore parse the value and build the key in the same way. The
 * result goes through a QSaveFile, so the target changes only when everything has succeeded.
 */
#include "platform/report/export/spreadsheetxmlexporter.h"

#include "platform/report/export/cellgrid.h"
#include "platform/report/export/exporterror.h"

#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace varnelo::report {

namespace {

const QString Ss = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");

// Texts with equal keys share one style. Bold, italic and underline are packed as bits 1, 2 and 4,
// so bold with underline gives 5. The decimals belong to the key because the number format is part
// of the style. An invalid color leaves its part empty.
QString styleKey(const PreparedText& t, int decimals) {
    return QStringList{
        t.font.family,
        QString::number(t.font.pointSize),
        QString::number(int(t.font.bold) | int(t.font.italic) << 1 | int(t.font.underline) << 2),
        QString::number(int(t.hAlign)),
        QString::number(int(t.vAlign)),
        QString::number(decimals),
        t.color.isValid() ? t.color.name() : QString()}
        .join(QLatin1Char('|'));
}

} // namespace

QStringList SpreadsheetXmlExporter::write(const PreparedReport& report, const QString& path,
                                          const ExportOptions& options) const {
    const auto [first, last] = pageRange(report, options);
    const CellGrid grid(report, first, last);

    // Styles first: the format wants them declared before the sheet.
    QHash<QString, QString> styleIds;
    // The text that first needed each style, with its decimals. Position i holds the style with ID
    // s(i+1), which the writing loop below relies on.
    std::vector<std::pair<const PreparedText*, int>> styles;
    for (const auto& [row, columns] : grid.cells()) {
        for (const auto& [column, cell] : columns) {
            double number;
            int decimals = 0;
            // Whatever a failed parse left in `decimals` is cleared, so plain strings share their
            // style with whole numbers of the same look.
            if (!CellGrid::parseNumber(cell.value, &number, &decimals))
                decimals = 0;
            const QString key = styleKey(*cell.text, decimals);
            if (!styleIds.contains(key)) {
                // The ID is taken from the size before the append: the first style is s1 at
                // position 0.
                styleIds.insert(key, QStringLiteral("s%1").arg(styles.size() + 1));
                styles.emplace_back(cell.text, decimals);
            }
        }
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ExportError(QStringLiteral("XML %1: não foi possível criar: %2").arg(path, file.errorString()),
                          QStringLiteral("export"));
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeProcessingInstruction(QStringLiteral("mso-application"),
                                   QStringLiteral("progid=\"Excel.Sheet\""));
    // The same URI is bound to a prefix and as the default. Elements can go without the prefix,
    // but in XML the default namespace doesn't apply to attributes, so these need ss. Both
    // declarations are made ahead of the root element and end up on it.
    xml.writeNamespace(Ss, QStringLiteral("ss"));
    xml.writeDefaultNamespace(Ss);
    xml.writeStartElement(Ss, QStringLiteral("Workbook"));
    xml.writeNamespace(QStringLiteral("urn:schemas-microsoft-com:office:office"), QStringLiteral("o"));
    xml.writeStartElement(QStringLiteral("urn:schemas-microsoft-com:office:office"),
                          QStringLiteral("DocumentProperties"));
    xml.writeTextElement(QStringLiteral("urn:schemas-microsoft-com:office:office"), QStringLiteral("Title"),
                         report.info.title);
    xml.writeTextElement(QStringLiteral("urn:schemas-microsoft-com:office:office"), QStringLiteral("Author"),
                         report.info.author);
    xml.writeEndElement();

    xml.writeStartElement(Ss, QStringLiteral("Styles"));
    for (size_t i = 0; i < styles.size(); ++i) {
        const PreparedText& t = *styles[i].first;
        xml.writeStartElement(Ss, QStringLiteral("Style"));
        xml.writeAttribute(Ss, QStringLiteral("ID"), QStringLiteral("s%1").arg(i + 1));
        // Attributes written after writeEmptyElement() go to that element until the next one
        // starts, so each group must directly follow its element.
        xml.writeEmptyElement(Ss, QStringLiteral("Alignment"));
        xml.writeAttribute(Ss, QStringLiteral("Horizontal"),
                           t.hAlign == PreparedText::HAlign::Right     ? QStringLiteral("Right")
                           : t.hAlign == PreparedText::HAlign::Center  ? QStringLiteral("Center")
                           : t.hAlign == PreparedText::HAlign::Justify ? QStringLiteral("Justify")
                                                                       : QStringLiteral("Left"));
        xml.writeAttribute(Ss, QStringLiteral("Vertical"),
                           t.vAlign == PreparedText::VAlign::Bottom   ? QStringLiteral("Bottom")
                           : t.vAlign == PreparedText::VAlign::Center ? QStringLiteral("Center")
                                                                      : QStringLiteral("Top"));
        xml.writeAttribute(Ss, QStringLiteral("WrapText"), QStringLiteral("1"));
        xml.writeEmptyElement(Ss, QStringLiteral("Font"));
        xml.writeAttribute(Ss, QStringLiteral("FontName"), t.font.family);
        xml.writeAttribute(Ss, QStringLiteral("Size"), QString::number(t.font.pointSize));
        if (t.font.bold)
            xml.writeAttribute(Ss, QStringLiteral("Bold"), QStringLiteral("1"));
        if (t.font.italic)
            xml.writeAttribute(Ss, QStringLiteral("Italic"), QStringLiteral("1"));
        if (t.color.isValid())
            xml.writeAttribute(Ss, QStringLiteral("Color"), t.color.name());
        // Two decimals give the format "#,##0.00". Strings and whole numbers have 0 and get no
        // number format.
        if (styles[i].second > 0) {
            xml.writeEmptyElement(Ss, QStringLiteral("NumberFormat"));
            xml.writeAttribute(Ss, QStringLiteral("Format"),
                               QStringLiteral("#,##0.") + QString(styles[i].second, QLatin1Char('0')));
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();

    xml.writeStartElement(Ss, QStringLiteral("Worksheet"));
    const QString sheetName =
        report.info.title.isEmpty() ? QStringLiteral("Report") : report.info.title.left(31);
    xml.writeAttribute(Ss, QStringLiteral("Name"),
                       QString(sheetName).replace(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")),
                                                  QStringLiteral("_")));
    xml.writeStartElement(Ss, QStringLiteral("Table"));
    for (double width : grid.columnWidths()) {
        xml.writeEmptyElement(Ss, QStringLiteral("Column"));
        // Page units are 1/96 inch and the format wants points of 1/72 inch, hence 0.75: a column
        // 100 units wide is written as 75.00.
        xml.writeAttribute(Ss, QStringLiteral("Width"), QString::number(width * 0.75, 'f', 2));
    }
    int nextRow = 0;
    for (const auto& [row, columns] : grid.cells()) {
        xml.writeStartElement(Ss, QStringLiteral("Row"));
        // A row that follows the one before needs no Index; after a gap its position is given,
        // counted from 1. With rows 0 and 3, the second is written with Index 4. Columns work the
        // same way below.
        if (row != nextRow)
            xml.writeAttribute(Ss, QStringLiteral("Index"), QString::number(row + 1));
        xml.writeAttribute(Ss, QStringLiteral("Height"),
                           QString::number(grid.rowHeights()[size_t(row)] * 0.75, 'f', 2));
        nextRow = row + 1;
        int nextColumn = 0;
        for (const auto& [column, cell] : columns) {
            double number = 0;
            int decimals = 0;
            // Repeats the parse of the first pass, so that the key below matches one already in
            // `styleIds`.
            const bool numeric = CellGrid::parseNumber(cell.value, &number, &decimals);
            xml.writeStartElement(Ss, QStringLiteral("Cell"));
            if (column != nextColumn)
                xml.writeAttribute(Ss, QStringLiteral("Index"), QString::number(column + 1));
            nextColumn = column + 1;
            xml.writeAttribute(Ss, QStringLiteral("StyleID"),
                               styleIds.value(styleKey(*cell.text, numeric ? decimals : 0)));
            xml.writeStartElement(Ss, QStringLiteral("Data"));
            xml.writeAttribute(Ss, QStringLiteral("Type"),
                               numeric ? QStringLiteral("Number") : QStringLiteral("String"));
            // QString::number() writes a point as the decimal sign whatever the locale, as the
            // Number type requires; how it looks is left to the style's format. Strings go out
            // unchanged and are escaped by the XML writer.
            xml.writeCharacters(numeric ? QString::number(number, 'f', decimals) : cell.value);
            xml.writeEndElement();
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement(); // Table
    xml.writeEndElement(); // Worksheet
    xml.writeEndElement(); // Workbook
    xml.writeEndDocument();
    // With an XML error commit() isn't reached, and the QSaveFile discards its temporary file when
    // it is destroyed.
    if (xml.hasError() || !file.commit())
        throw ExportError(QStringLiteral("XML %1: não foi possível gravar: %2").arg(path, file.errorString()),
                          QStringLiteral("export"));
    return {path};
}

} // namespace varnelo::report

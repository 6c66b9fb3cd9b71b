/*
 * Turns the positions of prepared texts into spreadsheet columns, rows and cells. Left edges are
 * gathered over all the selected pages first, so the pages share one set of columns, while rows
 * are worked out page by page and stacked. The cells point into the report, which therefore has to
 * outlive the grid.
 */
#include "platform/report/export/cellgrid.h"

#include <QRegularExpression>
#include <algorithm>

namespace varnelo::report {

namespace {

std::vector<double> edges(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::vector<double> result;
    for (double v : values) {
        if (result.empty() || v - result.back() >= CellGrid::Tolerance)
            result.push_back(v);
    }
    return result;
}

int indexOf(const std::vector<double>& edgeList, double v) {
    auto it = std::upper_bound(edgeList.begin(), edgeList.end(), v + CellGrid::Tolerance / 2);
    return qMax(0, int(it - edgeList.begin()) - 1);
}

// Blank texts are dropped here, so they create no column or row.
std::vector<const PreparedText*> texts(const PreparedPage& page) {
    std::vector<const PreparedText*> result;
    for (const PreparedItem& item : page.items) {
        if (const auto* t = std::get_if<PreparedText>(&item); t && !t->text.trimmed().isEmpty())
            result.push_back(t);
    }
    return result;
}

} // namespace

CellGrid::CellGrid(const PreparedReport& report, int firstPage, int lastPage) {
    std::vector<double> lefts;
    double right = 0;
    for (int p = firstPage; p <= lastPage; ++p) {
        for (const PreparedText* t : texts(report.pages[size_t(p)])) {
            lefts.push_back(t->rect.left());
            right = qMax(right, t->rect.right());
        }
    }
    // The last column has no next edge and reaches to the rightmost text: edges 10 and 110 with
    // right 200 give widths 100 and 90.
    const std::vector<double> columns = edges(lefts);
    for (size_t c = 0; c < columns.size(); ++c)
        m_columnWidths.push_back(c + 1 < columns.size() ? columns[c + 1] - columns[c]
                                                        : qMax(8.0, right - columns[c]));

    int rowBase = 0;
    for (int p = firstPage; p <= lastPage; ++p) {
        const auto pageTexts = texts(report.pages[size_t(p)]);
        std::vector<double> tops;
        double bottom = 0;
        for (const PreparedText* t : pageTexts) {
            tops.push_back(t->rect.top());
            bottom = qMax(bottom, t->rect.bottom());
        }
        const std::vector<double> rows = edges(tops);
        // A page without texts adds no rows, so it shares its first row number with the page after
        // it.
        m_pageFirstRow.push_back(rowBase);
        for (size_t r = 0; r < rows.size(); ++r)
            m_rowHeights.push_back(r + 1 < rows.size() ? rows[r + 1] - rows[r] : qMax(8.0, bottom - rows[r]));
        for (const PreparedText* t : pageTexts) {
            Cell& cell = m_cells[rowBase + indexOf(rows, t->rect.top())][indexOf(columns, t->rect.left())];
            const QString value = QString(t->text).remove(QLatin1Char('\r'));
            if (!cell.text) {
                cell.text = t;
                cell.value = value;
            } else {
                cell.value += QLatin1Char('\n') + value;
            }
        }
        rowBase += int(rows.size());
    }
}

int CellGrid::pageFirstRow(int pageIndex) const {
    return m_pageFirstRow.at(size_t(pageIndex));
}

// "1.234,56" loses its dots and becomes 1234.56 with 2 decimals; "12.34,5" fails on its grouping.
// The outputs are written only on success.
bool CellGrid::parseNumber(const QString& text, double* value, int* decimals) {
    static const QRegularExpression pattern(QStringLiteral("^(-?)(\\d{1,3}(?:\\.\\d{3})+|\\d+),(\\d+)$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return false;
    QString plain = match.captured(2);
    plain.remove(QLatin1Char('.'));
    bool ok = false;
    const double v = (match.captured(1) + plain + QLatin1Char('.') + match.captured(3)).toDouble(&ok);
    if (!ok)
        return false;
    *value = v;
    *decimals = int(match.captured(3).size());
    return true;
}

} // namespace varnelo::report

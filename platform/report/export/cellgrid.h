#pragma once
// Puts the texts of prepared pages into the cells of one spreadsheet: every distinct left edge
// becomes a column and every distinct top edge of a page a row, pages following each other.
// Shared by the spreadsheet exports.

#include "platform/report/prepared/preparedreport.h"

#include <map>
#include <vector>

namespace varnelo::report {

class CellGrid {
public:
    static constexpr double Tolerance = 2.0; // edges closer than this (1/96 inch) are one

    struct Cell {
        const PreparedText* text = nullptr;
        QString value; // texts falling into one cell, joined by line breaks
    };

    CellGrid(const PreparedReport& report, int firstPage, int lastPage);

    const std::vector<double>& columnWidths() const { return m_columnWidths; } // 1/96 inch
    const std::vector<double>& rowHeights() const { return m_rowHeights; }
    int pageFirstRow(int pageIndex) const; // within the selected pages, 0-based
    // Row -> column -> cell, in order.
    const std::map<int, std::map<int, Cell>>& cells() const { return m_cells; }

    // A number written in the regional form with a decimal comma ("1.234,56", "-0,5"); the decimals
    // count goes to `decimals`. Texts without a decimal comma stay texts (codes keep their zeros).
    static bool parseNumber(const QString& text, double* value, int* decimals);

private:
    std::vector<double> m_columnWidths;
    std::vector<double> m_rowHeights;
    std::vector<int> m_pageFirstRow;
    std::map<int, std::map<int, Cell>> m_cells;
};

} // namespace varnelo::report

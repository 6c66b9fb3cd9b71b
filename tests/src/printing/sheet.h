#pragma once
// Expected printer bytes written from a layout: texts at (row, column) with the head rules of the
// text printer (line ends down to the row, blanks up to the column, a column left of the head
// appends, column 0 or less restarts the count), and the ESC/P codes by name. Test-side only.

#include <QByteArray>
#include <QString>

namespace varnelo::printing::test {

class Sheet {
public:
    Sheet& page();     // printer reset at the start of a page
    Sheet& formFeed(); // what Close writes with EjectPage on
    Sheet& condensed();
    Sheet& normal();
    Sheet& boldOn();
    Sheet& boldOff();
    Sheet& at(int row, int col, const QByteArray& text);
    Sheet& at(int row, int col, const char* latin1) { return at(row, col, QByteArray(latin1)); }
    Sheet& at(int row, int col, const QString& text); // code page 1252
    Sheet& rule(int row);                             // 79 dashes from column 1

    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    int m_row = 0;
    int m_col = 0;
};

// Spaces, for writing padded fields by hand.
inline QByteArray sp(int n) {
    return QByteArray(n, ' ');
}

// Where two byte strings first differ, for readable failures.
std::string firstDifference(const QByteArray& actual, const QByteArray& expected);

QByteArray readFile(const QString& path);

} // namespace varnelo::printing::test

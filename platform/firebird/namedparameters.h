#pragma once
// Rewrites ":NAME" parameters of a SQL text into the positional "?" ones the server takes.
//
// A parameter is a colon followed by a letter, digit, "_" or "$" and further such characters.
// Nothing is rewritten inside quoted literals ('it''s :x', q'{it's :x}'), quoted identifiers ("A:B"), line
// comments (-- ... end of line) or block comments (/* ... */). A name may occur several times:
// each occurrence becomes its own "?" and all of them bind the same value. Names are compared
// without regard to case. A bare "?" in the text is kept as an unnamed positional parameter.
//
// Pure functions; no errors are thrown (an unterminated quote or comment simply runs to the end).

#include <QString>
#include <QStringList>
#include <vector>

namespace varnelo::firebird {

struct NamedParameters {
    QString sql;                // the text with every parameter replaced by "?"
    QStringList names;          // distinct names in order of first occurrence, as first written
    std::vector<int> positions; // for each "?" of sql in order: index into names, or -1 for a bare "?"

    // Index into names for a name compared without regard to case, or -1.
    int indexOf(const QString& name) const;

    static NamedParameters parse(const QString& sql);
};

} // namespace varnelo::firebird

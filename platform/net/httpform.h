#pragma once
// The fields of an application/x-www-form-urlencoded body, parsed the standard way: pairs split at
// "&" (empty pairs skipped), name and value at the first "=", "+" a blank, "%XX" a byte; a "%"
// not followed by two hex digits stays as it is. Stricter than the standard where a server must
// be: a NUL byte in any name or value and a name given twice are refused, since either would let
// the statement that runs differ from the one a reader of the body sees.
//
// Errors: parse() throws varnelo::Error with the reason.

#include <QByteArray>
#include <QList>
#include <utility>

namespace varnelo::net {

class HttpForm {
public:
    using Field = std::pair<QByteArray, QByteArray>;

    static HttpForm parse(QByteArrayView body);

    bool contains(QByteArrayView name) const;
    // The value of a field; empty when absent.
    QByteArray value(QByteArrayView name) const;
    const QList<Field>& fields() const { return m_fields; }

private:
    QList<Field> m_fields;
};

} // namespace varnelo::net

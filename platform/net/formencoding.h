#pragma once
// application/x-www-form-urlencoded bodies: name=value pairs joined by "&", in the given order.

#include <QByteArray>
#include <QList>
#include <utility>

namespace varnelo::net {

// One field of a form; the value is already in the byte encoding the peer expects.
using FormField = std::pair<QByteArray, QByteArray>;
using FormFields = QList<FormField>;

// Percent-encodes every byte except A-Z a-z 0-9 "-._~"; a blank becomes "+".
QByteArray formEncode(const QByteArray& bytes);

// Inverse of formEncode; "+" is a blank, a malformed escape is kept as it stands.
QByteArray formDecode(const QByteArray& encoded);

// "n1=v1&n2=v2..." with both sides encoded.
QByteArray formBody(const FormFields& fields);

} // namespace varnelo::net

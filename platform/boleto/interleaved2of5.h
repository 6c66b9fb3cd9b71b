#pragma once
// Interleaved 2 of 5, the symbology of the boleto bar code: pairs of digits, the first drawn by
// five bars and the second by the five spaces between them, two of each five wide. The pattern is
// given in narrow modules ('1' bar, '0' space) with wide elements three modules broad, so a
// renderer draws it at whole device pixels per module (44 digits: 405 modules over 103 mm).

#include <QString>

namespace varnelo::boleto {

// The modules of an even count of digits between the start (narrow bar, space, bar, space) and
// stop (wide bar, narrow space, narrow bar) patterns; refuses an odd count or a non-digit with
// BoletoError.
QString interleaved2of5Modules(const QString& digits);

} // namespace varnelo::boleto

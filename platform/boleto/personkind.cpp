/*
 * Sorts a party into person or company; punctuation in a document is not counted, and an empty one
 * gives a person.
 */
#include "platform/boleto/personkind.h"

namespace varnelo::boleto {

PersonKind personKindFromCode(int code) {
    return code == 0 ? PersonKind::pFisica : PersonKind::pJuridica;
}

PersonKind personKindOfDocument(const QString& digits) {
    int count = 0;
    for (QChar c : digits)
        count += c.isDigit() ? 1 : 0;
    return count <= 11 ? PersonKind::pFisica : PersonKind::pJuridica;
}

} // namespace varnelo::boleto

/*
 * Formats a removed line's note, filling in the reason last so its "%1" survives.
 */
#include "src/editor/deletionanswer.h"

namespace varnelo::editor {

QString deletionNote(int productReference, int quantity, const QString& reason) {
    return QStringLiteral("Cód: %1 - Qtd Exc.: %2: %3;").arg(productReference).arg(quantity).arg(reason);
}

} // namespace varnelo::editor

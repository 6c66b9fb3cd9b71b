#pragma once
// What the deletion confirmation returns: No (0), Yes (1) or Yes with the goods marked as missing
// (2), and the reason typed, in every case.
#include <QString>

namespace varnelo::editor {

struct DeletionAnswer {
    enum Value { No = 0, Yes = 1, YesShortage = 2 };
    int answer = No;
    QString reason;
};

// The note appended to the handheld order's observations for one removed line.
QString deletionNote(int productReference, int quantity, const QString& reason);

} // namespace varnelo::editor

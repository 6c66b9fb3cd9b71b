#pragma once
// Maps the font families that templates made on Windows name to installed faces with the same
// advance widths, so texts fill their boxes as they did where the template was drawn.

#include "platform/report/prepared/preparedfont.h"

#include <QFont>
#include <QString>

namespace varnelo::report {

class FontMapper {
public:
    // The family to ask for: Arial and its kin map to Liberation Sans, Times New Roman to Liberation
    // Serif, Courier New to Liberation Mono (case-insensitive); other names pass unchanged.
    static QString family(const QString& requested);

    // Font engines round pixel sizes to whole pixels, which at report sizes (10 pt = 13.33 units)
    // shrinks every width by several per cent. Texts are therefore laid out Magnification times
    // larger, where sizes in eighths of a point are whole pixels, and painted through a matching scale-down.
    static constexpr int Magnification = 6;

    // The font at Magnification pixels per unit, whatever the paint device.
    static QFont font(const PreparedFont& font);
};

} // namespace varnelo::report

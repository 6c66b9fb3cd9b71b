/*
 * Turns the font a template names into a QFont for layout. The family name is looked up in a fixed
 * table, first whole and then with one style suffix removed, and the point size becomes magnified
 * pixels. font() relies on family() for the name; the table is the only state and it is constant.
 */
#include "platform/report/fonts/fontmapper.h"

#include <QHash>

namespace varnelo::report {

QString FontMapper::family(const QString& requested) {
    static const QHash<QString, QString> map = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial mt"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("microsoft sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial narrow"), QStringLiteral("Liberation Sans Narrow")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times new roman ps mt"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
    };
    // The table keys are lower case without outer spaces, so the lookup key must be too.
    const QString key = requested.trimmed().toLower();
    const auto it = map.constFind(key);
    if (it != map.constEnd())
        return *it;
    // Windows lists styled faces as their own families ("Arial Black" aside, which has no twin).
    for (const QString& suffix : {QStringLiteral(" bold"), QStringLiteral(" italic"), QStringLiteral(" cyr"),
                                  QStringLiteral(" baltic"), QStringLiteral(" ce")}) {
        // One suffix is removed and the rest must be in the table: "Arial Bold" leaves "arial" and
        // gives Liberation Sans.
        if (key.endsWith(suffix)) {
            const auto base = map.constFind(key.left(key.size() - suffix.size()));
            if (base != map.constEnd())
                return *base;
        }
    }
    // Unknown names keep their own case; a blank name gets the sans face.
    return requested.trimmed().isEmpty() ? QStringLiteral("Liberation Sans") : requested.trimmed();
}

QFont FontMapper::font(const PreparedFont& font) {
    QFont result(family(font.family));
    // 10 pt gives 13.33 units, times 6 is 80 pixels. The floor of 1 is needed because Qt rejects
    // pixel sizes of zero or less.
    result.setPixelSize(qMax(1, qRound(font.pointSize * 96.0 / 72.0 * Magnification)));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setStrikeOut(font.strikeOut);
    // Hinting would snap advances to device pixels and make widths depend on the zoom.
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setStyleStrategy(QFont::PreferOutline);
    // Windows draws report texts without pair kerning; widths follow the plain advances.
    result.setKerning(false);
    return result;
}

} // namespace varnelo::report

/*
 * Turns the fixed-width name of an order file into a seller, a moment and a total, and builds the
 * path of the matching items file. parse() and itemsPath() both drop the folder with fileName(),
 * then cut the name through digits(), which reports failure by a flag so that each caller chooses
 * its error text.
 */
#include "src/integrations/orderfilename.h"

#include "platform/text/conversionerror.h"

#include <algorithm>

namespace varnelo::integrations {

namespace {

// Characters `from`..`to` (1-based, inclusive) as a whole number; missing characters count as
// an empty value.
int digits(const QString& name, int from, int to, bool* ok) {
    // mid() shortens a range that runs past the end of the name, so the size test below is what
    // turns away a short name.
    const QString part = name.mid(from - 1, to - from + 1);
    *ok = part.size() == to - from + 1 &&
          std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return *ok ? part.toInt() : 0;
}

[[noreturn]] void notInteger(const QString& name, int from, int to) {
    throw text::ConversionError(
        QStringLiteral("'%1' não é um valor inteiro válido").arg(name.mid(from - 1, to - from + 1)));
}

} // namespace

QString OrderFileName::fileName(const QString& listedPath) {
    // lastIndexOf() gives -1 when nothing is found, so a bare name is kept whole.
    const qsizetype cut = std::max(listedPath.lastIndexOf(u'\\'), listedPath.lastIndexOf(u':'));
    return listedPath.mid(cut + 1);
}

OrderFileName OrderFileName::parse(const QString& listedPath) {
    const QString name = fileName(listedPath);
    OrderFileName f;
    bool ok = false;
    f.seller = digits(name, 4, 7, &ok);
    if (!ok) {
        notInteger(name, 4, 7);
    }
    const struct { int from, to; } parts[] = {{8, 11}, {12, 13}, {14, 15}, {16, 17}, {18, 19}, {20, 21}};
    int v[6] = {};
    for (int i = 0; i < 6; ++i) {
        v[i] = digits(name, parts[i].from, parts[i].to, &ok);
        if (!ok) {
            notInteger(name, parts[i].from, parts[i].to);
        }
    }
    // Digits alone make no date: month 13 or hour 24 gets through digits() and is stopped by the
    // validity test.
    const QDate day(v[0], v[1], v[2]);
    const QTime time(v[3], v[4], v[5]);
    if (!day.isValid() || !time.isValid()) {
        throw text::ConversionError(
            QStringLiteral("'%1' não é uma data e hora válidas").arg(name.mid(7, 14)));
    }
    f.created = QDateTime(day, time);
    const int cents = digits(name, 28, 35, &ok);
    if (!ok) {
        notInteger(name, 28, 35);
    }
    f.total = cents / 100.0;
    return f;
}

QString OrderFileName::itemsPath(const QString& storedPath, const text::RegionalSettings& settings) {
    const QString name = fileName(storedPath);
    bool ok = false;
    const int year = digits(name, 8, 11, &ok);
    const int month = ok ? digits(name, 12, 13, &ok) : 0;
    if (!ok || month < 1 || month > 12) {
        throw text::ConversionError(QStringLiteral("'%1' não é um mês válido").arg(name.mid(7, 6)));
    }
    QString base = name;
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot >= 0) {
        base.truncate(dot);
    }
    // The seller is copied as text, which keeps its zeros: with "mar" as the third month name,
    // "D:\in\PED004220240305.xml" becomes "D:\in\mar-2024\0042\PED004220240305.ixml".
    return storedPath.left(storedPath.size() - name.size()) +
           settings.shortMonthNames[std::size_t(month - 1)] + u'-' +
           QString::number(year).rightJustified(4, u'0') + u'\\' + name.mid(3, 4) + u'\\' + base +
           QStringLiteral(".ixml");
}

} // namespace varnelo::integrations

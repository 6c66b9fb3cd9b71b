#pragma once
// The regional settings every format and parse routine of this layer reads: separators, date and
// time masks, month and day names. A plain value: copy it, change fields, pass it explicitly (tests
// do this) or install it as the process-wide current settings. The defaults are Brazilian.

#include <QChar>
#include <QString>
#include <array>

namespace varnelo::text {

struct RegionalSettings {
    QChar decimalSeparator = u',';
    QChar thousandSeparator = u'.';
    QChar dateSeparator = u'/'; // what "/" stands for in a date mask
    QChar timeSeparator = u':'; // what ":" stands for in a time mask
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QString timeAMString = QStringLiteral("AM");
    QString timePMString = QStringLiteral("PM");
    // [0] is January.
    std::array<QString, 12> shortMonthNames{
        QStringLiteral("jan"), QStringLiteral("fev"), QStringLiteral("mar"), QStringLiteral("abr"),
        QStringLiteral("mai"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("ago"),
        QStringLiteral("set"), QStringLiteral("out"), QStringLiteral("nov"), QStringLiteral("dez")};
    std::array<QString, 12> longMonthNames{
        QStringLiteral("janeiro"), QStringLiteral("fevereiro"), QStringLiteral("março"),
        QStringLiteral("abril"),   QStringLiteral("maio"),      QStringLiteral("junho"),
        QStringLiteral("julho"),   QStringLiteral("agosto"),    QStringLiteral("setembro"),
        QStringLiteral("outubro"), QStringLiteral("novembro"),  QStringLiteral("dezembro")};
    // [0] is Sunday.
    std::array<QString, 7> shortDayNames{QStringLiteral("dom"), QStringLiteral("seg"), QStringLiteral("ter"),
                                         QStringLiteral("qua"), QStringLiteral("qui"), QStringLiteral("sex"),
                                         QStringLiteral("sáb")};
    std::array<QString, 7> longDayNames{QStringLiteral("domingo"),      QStringLiteral("segunda-feira"),
                                        QStringLiteral("terça-feira"),  QStringLiteral("quarta-feira"),
                                        QStringLiteral("quinta-feira"), QStringLiteral("sexta-feira"),
                                        QStringLiteral("sábado")};
    // A two-digit year read from text lands in the hundred years that begin this many years
    // before today (in 2026: 1976 to 2075).
    int twoDigitYearCenturyWindow = 50;

    // The Brazilian defaults (the same as a default-constructed object).
    static RegionalSettings brazilian() { return {}; }

    // The settings the routines use when none are passed. Set on the UI thread before use; the
    // object lives for the whole process.
    static const RegionalSettings& current();
    static void setCurrent(const RegionalSettings& settings);
};

} // namespace varnelo::text

#pragma once
// Dates and times as text with the host's date masks, and dates typed in the local form read back.
//
// Mask tokens (letters in either case): d, dd day; ddd, dddd short and long day name; ddddd,
// dddddd the regional short and long date; m, mm month (minutes right after an h/hh token); mmm,
// mmmm short and long month name (so "MMM-yyyy" gives "mai-2013"); yy, yyyy year; h, hh hour;
// n, nn minute; s, ss second; z, zzz millisecond; t, tt the regional short and long time; c the
// short date and, when the time is not midnight, a blank and the long time; am/pm, a/p, ampm a
// 12-hour clock marker; "/" and ":" the regional date and time separators; text in single or
// double quotes and any other character are copied.
//
// A null or invalid date or date-time formats as an empty text (a null column shows blank). The
// time-only overload uses 30/12/1899 for date tokens, the host's zero date.
//
// Readers throw ConversionError with the typed text in the message. All functions are thread-safe
// once the regional settings are in place, and allocate only their result.

#include "platform/text/regionalsettings.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

namespace varnelo::text {

QString formatDateTime(QStringView mask, const QDateTime& value,
                       const RegionalSettings& settings = RegionalSettings::current());
QString formatDate(QStringView mask, QDate date,
                   const RegionalSettings& settings = RegionalSettings::current());
QString formatTime(QStringView mask, QTime time,
                   const RegionalSettings& settings = RegionalSettings::current());

// The regional short date ("15/05/2013"), long time ("14:30:05") and both with a blank between.
QString shortDate(QDate date, const RegionalSettings& settings = RegionalSettings::current());
QString longTime(QTime time, const RegionalSettings& settings = RegionalSettings::current());
QString shortDateLongTime(const QDateTime& value,
                          const RegionalSettings& settings = RegionalSettings::current());

// A date written into SQL text: "mm/dd/yyyy" in single quotes ("'05/15/2013'"), whatever the
// regional settings. An invalid date throws ConversionError.
QString sqlDateLiteral(QDate date);

// 1 for Sunday to 7 for Saturday; 0 for an invalid date.
int dayOfWeek(QDate date);

// Reads a date typed in the order of the regional short date (day, month, year in Brazil), its
// parts separated by the regional date separator, blanks around it ignored. Day and month take one
// or two digits; the year four digits, or two (placed by the century window around `today`), or
// none (the year of `today`). A null `today` means the current date, read only when needed. An
// impossible date ("31/02/2013"), a wrong separator or stray text throws ConversionError
// ("'31/02/2013' não é uma data válida").
QDate parseDate(QStringView text, const RegionalSettings& settings = RegionalSettings::current(),
                QDate today = {});
// Reads a time "h:n", "h:n:s" or "h:n:s.z" (regional time separator, optional AM/PM marker);
// anything else throws ConversionError ("'25:00' não é uma hora válida").
QTime parseTime(QStringView text, const RegionalSettings& settings = RegionalSettings::current());
// A date, optionally followed by blanks and a time.
QDateTime parseDateTime(QStringView text, const RegionalSettings& settings = RegionalSettings::current(),
                        QDate today = {});

} // namespace varnelo::text

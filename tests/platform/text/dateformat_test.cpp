/*
 * Fixes how dates and times are written by mask, put into SQL, numbered by weekday and read back
 * from typed text. Masks and parsing take their order, separators and names from a
 * RegionalSettings value, mostly the Brazilian one, while the SQL literal has a form of its own.
 * Tables cover the masks and accepted dates, and single tests cover the refusals, the error
 * messages and a round trip through all days of two centuries. Invalid dates and times format as
 * blank text, but unreadable text and an invalid date for SQL raise ConversionError.
 */
#include "platform/text/conversionerror.h"
#include "platform/text/dateformat.h"
#include "tests/platform/text/qstringprinter.h"

#include <gtest/gtest.h>

using namespace varnelo::text;

namespace {

// Hour above 12, day above 12 and non-zero milliseconds, so swapped fields or a lost part show in
// the result.
const QDateTime kPosting(QDate(2013, 5, 15), QTime(14, 30, 5, 123)); // a Wednesday
// Stands in for the current date, so that missing years and two-digit years give the same result
// whenever the test runs.
const QDate kToday(2026, 12, 23);

// A mask, the moment to write and the text expected under Brazilian settings.
struct MaskCase {
    const char* name;
    const char16_t* mask;
    QDateTime value;
    const char16_t* expected;
};

class FormatDateTimeMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FormatDateTimeMask, WritesTheBrazilianForm) {
    const MaskCase& c = GetParam();
    EXPECT_EQ(formatDateTime(QStringView(c.mask), c.value, RegionalSettings::brazilian()),
              QString::fromUtf16(c.expected));
}

// Each part has a single digit, which shows whether a mask letter pads: "z" gives 7, "zzz" gives
// 007.
const QDateTime kEarly(QDate(2013, 1, 5), QTime(8, 3, 4, 7));
// A midnight time is what separates "c", which then leaves the time out, from the masks that print
// it.
const QDateTime kMidnight(QDate(2013, 5, 15), QTime(0, 0));

// The meaning of "mm" depends on its place: directly after an hour it is the minutes, so "hh:mm"
// gives 14:30, and elsewhere the month, so "mm hh" gives 05 14. Upper and lower case letters are
// equal, as "MMM-yyyy" shows. On the twelve-hour clock midnight and noon are both 12, and the
// marker is printed in the case of the mask.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatDateTimeMask,
    ::testing::Values(
        MaskCase{"display_date", u"dd/mm/yyyy", kPosting, u"15/05/2013"},
        MaskCase{"sql_order", u"mm/dd/yyyy", kPosting, u"05/15/2013"},
        MaskCase{"selection_list", u"ddmmyyyy", kPosting, u"15052013"},
        MaskCase{"month_folder", u"MMM-yyyy", kPosting, u"mai-2013"},
        MaskCase{"posting_key", u"yyyymmddhhnnsszzz", kPosting, u"20130515143005123"},
        MaskCase{"long_time", u"hh:nn:ss", kPosting, u"14:30:05"},
        MaskCase{"minutes_after_hour", u"hh:mm", kPosting, u"14:30"},
        MaskCase{"month_not_after_hour", u"mm hh", kPosting, u"05 14"},
        MaskCase{"short_parts", u"d/m/yy", kEarly, u"5/1/13"},
        MaskCase{"unpadded_time", u"h:n:s.z", kEarly, u"8:3:4.7"},
        MaskCase{"padded_millis", u"zzz", kEarly, u"007"},
        MaskCase{"day_names", u"ddd dddd", kPosting, u"qua quarta-feira"},
        MaskCase{"saturday_name", u"ddd dddd", QDateTime(QDate(2013, 5, 18), QTime(0, 0)), u"sáb sábado"},
        MaskCase{"month_name", u"mmmm", kPosting, u"maio"},
        MaskCase{"march_name", u"mmmm mmm", QDateTime(QDate(2013, 3, 1), QTime(0, 0)), u"março mar"},
        MaskCase{"regional_short_date", u"ddddd", kPosting, u"15/05/2013"},
        MaskCase{"regional_long_date", u"dddddd", kPosting, u"quarta-feira, 15 de maio de 2013"},
        MaskCase{"regional_times", u"t|tt", kPosting, u"14:30|14:30:05"},
        MaskCase{"date_and_time", u"c", kPosting, u"15/05/2013 14:30:05"},
        MaskCase{"date_only_at_midnight", u"c", kMidnight, u"15/05/2013"},
        MaskCase{"twelve_hour_lower", u"h:nn am/pm", kPosting, u"2:30 pm"},
        MaskCase{"twelve_hour_upper", u"hh:nn AM/PM", kEarly, u"08:03 AM"},
        MaskCase{"twelve_hour_noon", u"h a/p", QDateTime(QDate(2013, 5, 15), QTime(12, 0)), u"12 p"},
        MaskCase{"twelve_hour_midnight", u"h ampm", kMidnight, u"12 AM"},
        MaskCase{"quoted_text", u"\"Data: \"dd/mm 'h'", kPosting, u"Data: 15/05 h"},
        MaskCase{"invalid_is_blank", u"dd/mm/yyyy", QDateTime(), u""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(FormatDateTime, SeparatorsComeFromTheSettings) {
    RegionalSettings dashed;
    dashed.dateSeparator = u'-';
    dashed.timeSeparator = u'.';
    // The '/' and ':' of a mask are places for the configured separators, not literal characters.
    EXPECT_EQ(formatDateTime(u"dd/mm/yyyy hh:nn", kPosting, dashed), QStringLiteral("15-05-2013 14.30"));
    // The SQL form takes no settings and keeps its slashes.
    EXPECT_EQ(sqlDateLiteral(kPosting.date()), QStringLiteral("'05/15/2013'"));
}

TEST(FormatDateTime, RegionalShortcuts) {
    const RegionalSettings br = RegionalSettings::brazilian();
    EXPECT_EQ(shortDate(QDate(2013, 5, 15), br), QStringLiteral("15/05/2013"));
    EXPECT_EQ(longTime(QTime(9, 5, 7), br), QStringLiteral("09:05:07"));
    EXPECT_EQ(shortDateLongTime(kPosting, br), QStringLiteral("15/05/2013 14:30:05"));
    // Midnight is printed here, unlike with the mask "c".
    EXPECT_EQ(shortDateLongTime(kMidnight, br), QStringLiteral("15/05/2013 00:00:00"));
    // A date alone counts as midnight when the mask asks for a time.
    EXPECT_EQ(formatDate(u"dd/mm/yyyy hh:nn", QDate(2013, 5, 15), br), QStringLiteral("15/05/2013 00:00"));
    // A time alone falls on 30/12/1899, day zero of the Delphi date type.
    EXPECT_EQ(formatTime(u"dd/mm/yyyy hh:nn", QTime(14, 30), br), QStringLiteral("30/12/1899 14:30"));
    EXPECT_EQ(shortDate(QDate(), br), QString());
    EXPECT_EQ(longTime(QTime(), br), QString());
}

// "ddddd" means the short date format, which here is "ddddd" again. Expanding it must come to an
// end, and the result is blank rather than an error.
TEST(FormatDateTime, SelfNamingSettingsDoNotRecurseForever) {
    RegionalSettings odd;
    odd.shortDateFormat = QStringLiteral("ddddd");
    EXPECT_EQ(formatDate(u"ddddd", QDate(2013, 5, 15), odd), QString());
}

TEST(SqlDate, QuotedMonthFirst) {
    EXPECT_EQ(sqlDateLiteral(QDate(2013, 5, 15)), QStringLiteral("'05/15/2013'"));
    // The year is padded to four digits.
    EXPECT_EQ(sqlDateLiteral(QDate(987, 1, 2)), QStringLiteral("'01/02/0987'"));
    // A blank literal would change the meaning of the SQL text, so an invalid date is refused here
    // instead of giving the blank that the display functions return.
    EXPECT_THROW(sqlDateLiteral(QDate()), ConversionError);
}

// The numbering differs from QDate::dayOfWeek, where Monday is 1 and Sunday 7, so the two must not
// be mixed. An invalid date gives 0, which is no weekday.
TEST(DayOfWeek, SundayIsOneSaturdayIsSeven) {
    EXPECT_EQ(dayOfWeek(QDate(2013, 5, 19)), 1);
    EXPECT_EQ(dayOfWeek(QDate(2013, 5, 20)), 2);
    EXPECT_EQ(dayOfWeek(QDate(2013, 5, 15)), 4);
    EXPECT_EQ(dayOfWeek(QDate(2013, 5, 18)), 7);
    EXPECT_EQ(dayOfWeek(QDate()), 0);
}

// The cash-book key: 17 digits of local date and time, then the day of the week.
TEST(DayOfWeek, CashBookKeyOfTheWednesdayPosting) {
    // 20130515, 143005 and 123 give the 17 digits, 4 is Wednesday and "MV" closes the key. The
    // fixed width depends on the padded mask parts; with "z" instead of "zzz" keys would vary in
    // length and no longer sort by time.
    const QString key = formatDateTime(u"yyyymmddhhnnsszzz", kPosting, RegionalSettings::brazilian()) +
                        QString::number(dayOfWeek(kPosting.date())) + QStringLiteral("MV");
    EXPECT_EQ(key, QStringLiteral("201305151430051234MV"));
}

struct ParseCase {
    const char* name;
    const char16_t* text;
    QDate expected;
};

class ParseDate : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDate, ReadsTheLocalOrder) {
    EXPECT_EQ(parseDate(QStringView(GetParam().text), RegionalSettings::brazilian(), kToday),
              GetParam().expected);
}

// Two-digit years fall into the hundred years that begin 50 years before today's. With today in
// 2026 that is 1976 to 2075, so 76 becomes 1976 and 75 becomes 2075. A date without a year takes
// the year of today.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseDate,
    ::testing::Values(ParseCase{"full", u"15/05/2013", QDate(2013, 5, 15)},
                      ParseCase{"single_digits", u"5/5/2013", QDate(2013, 5, 5)},
                      ParseCase{"blanks_around", u"  15/05/2013 ", QDate(2013, 5, 15)},
                      ParseCase{"two_digit_year_recent", u"15/05/13", QDate(2013, 5, 15)},
                      ParseCase{"two_digit_year_past", u"15/05/80", QDate(1980, 5, 15)},
                      ParseCase{"two_digit_year_window_end", u"1/1/76", QDate(1976, 1, 1)},
                      ParseCase{"two_digit_year_window_start", u"1/1/75", QDate(2075, 1, 1)},
                      ParseCase{"no_year", u"15/05", QDate(2026, 5, 15)},
                      ParseCase{"leap_day", u"29/02/2024", QDate(2024, 2, 29)}),
    [](const auto& row) { return std::string(row.param.name); });

// Beside days that do not exist, the list refuses other separators, empty or overlong parts, a
// year of three digits, a fourth part, blanks inside the date and a time after it. Blanks are
// accepted only around the whole text.
TEST(ParseDateErrors, RejectsImpossibleAndMalformedDates) {
    for (const char16_t* text : {u"31/02/2013", u"29/02/2013", u"15-05-2013", u"15/05/2013x", u"", u"abc",
                                 u"15/13/2013", u"00/05/2013", u"15/05/201", u"1/2/3/4", u"015/05/2013",
                                 u"15//2013", u"15/05/", u"/05/2013", u"15 /05/2013", u"15/05/2013 14:00"}) {
        EXPECT_THROW(parseDate(QStringView(text), RegionalSettings::brazilian(), kToday), ConversionError)
            << QString::fromUtf16(text).toStdString();
    }
}

TEST(ParseDateErrors, MessageQuotesTheTypedText) {
    try {
        parseDate(u"31/02/2013", RegionalSettings::brazilian(), kToday);
        // Reached only if parseDate returned; FAIL records the failure and leaves the test without
        // throwing, so the handler below does not see it.
        FAIL() << "no error";
    } catch (const varnelo::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'31/02/2013' não é uma data válida"));
    }
}

TEST(ParseDate, FollowsTheRegionalOrderAndSeparator) {
    RegionalSettings us;
    // The order of day, month and year is taken from the short date format.
    us.shortDateFormat = QStringLiteral("mm/dd/yyyy");
    EXPECT_EQ(parseDate(u"05/15/2013", us, kToday), QDate(2013, 5, 15));
    // 15 is no month in this order; the parser must refuse it and not try the other order.
    EXPECT_THROW(parseDate(u"15/05/2013", us, kToday), ConversionError);
    RegionalSettings iso;
    iso.shortDateFormat = QStringLiteral("yyyy-mm-dd");
    iso.dateSeparator = u'-';
    EXPECT_EQ(parseDate(u"2013-05-15", iso, kToday), QDate(2013, 5, 15));
    // Without a year the remaining parts keep their order, here month before day.
    EXPECT_EQ(parseDate(u"05-15", iso, kToday), QDate(2026, 5, 15));
}

TEST(ParseDate, MissingYearIsThisYearByDefault) {
    const RegionalSettings br = RegionalSettings::brazilian();
    // With the third argument left out, the year comes from the system clock.
    const QDate parsed = parseDate(u"1/3", br);
    EXPECT_EQ(parsed, QDate(QDate::currentDate().year(), 3, 1));
    EXPECT_EQ(parseDate(u"01/03/2013", br), QDate(2013, 3, 1));
}

// Whatever the program shows as a short date reads back as the same day.
TEST(ParseDate, ReadsBackEveryShownDate) {
    const RegionalSettings br = RegionalSettings::brazilian();
    // Both end days are included, more than 73,000 dates in all. The years are shown with four
    // digits, so the two-digit window plays no part.
    for (QDate d(1900, 1, 1); d <= QDate(2100, 12, 31); d = d.addDays(1)) {
        const QDate back = parseDate(shortDate(d, br), br, kToday);
        ASSERT_EQ(back, d) << shortDate(d, br).toStdString();
    }
}

TEST(ParseTime, ReadsLocalTimes) {
    const RegionalSettings br = RegionalSettings::brazilian();
    EXPECT_EQ(parseTime(u"14:30", br), QTime(14, 30));
    EXPECT_EQ(parseTime(u" 14:30:05 ", br), QTime(14, 30, 5));
    EXPECT_EQ(parseTime(u"14:30:05.123", br), QTime(14, 30, 5, 123));
    // The digits after the seconds are a number of milliseconds and not a decimal fraction: ",5"
    // is 5 ms, not 500. Point and comma are both accepted.
    EXPECT_EQ(parseTime(u"14:30:05,5", br), QTime(14, 30, 5, 5));
    EXPECT_EQ(parseTime(u"2:30 PM", br), QTime(14, 30));
    // Twelve with "am" is midnight, hour 0.
    EXPECT_EQ(parseTime(u"12:00 am", br), QTime(0, 0));
    // An hour without minutes is too little, 13 does not go with PM, and more than three digits of
    // milliseconds are refused.
    for (const char16_t* text :
         {u"25:00", u"14", u"14:61", u"14:30x", u"13:00 PM", u"", u":30", u"14:30:05.1234"})
        EXPECT_THROW(parseTime(QStringView(text), br), ConversionError)
            << QString::fromUtf16(text).toStdString();
    try {
        parseTime(u"25:00", br);
        FAIL() << "no error";
    } catch (const varnelo::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'25:00' não é uma hora válida"));
    }
}

TEST(ParseDateTime, DateWithOptionalTime) {
    const RegionalSettings br = RegionalSettings::brazilian();
    EXPECT_EQ(parseDateTime(u"15/05/2013 14:30:05", br, kToday),
              QDateTime(QDate(2013, 5, 15), QTime(14, 30, 5)));
    // A missing time is read as midnight, but whatever follows the date must be a valid time, and
    // a good time does not excuse an impossible date.
    EXPECT_EQ(parseDateTime(u"15/05/2013", br, kToday), QDateTime(QDate(2013, 5, 15), QTime(0, 0)));
    EXPECT_THROW(parseDateTime(u"15/05/2013 xx", br, kToday), ConversionError);
    EXPECT_THROW(parseDateTime(u"31/04/2013 10:00", br, kToday), ConversionError);
}

} // namespace

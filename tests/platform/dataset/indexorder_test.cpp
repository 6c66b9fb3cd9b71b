// Index order on random rows against a plain comparison of the values the rows were made from:
// every field type, nulls, descending fields, text with accents and case, ties, several fields, a
// filter, and texts too long for a sort key. Also the text collation keys against the collation.

#include "platform/dataset/ansicodec.h"
#include "platform/dataset/rowappender.h"
#include "platform/dataset/tclientdataset.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <numeric>
#include <optional>
#include <random>
#include <variant>

using namespace varnelo::dataset;

namespace {

// Bytes that collate close to each other: case and accent variants, the bytes that fold oddly, and
// two that are no character at all.
const unsigned char kLetters[] = {'a',  'A', 'b', 'B', 'c',  'C',  'e',  'E',  0xE1, 0xC1, 0xE0, 0xE7, 0xC7,
                                  0xE9, ' ', '0', '-', 0xFF, 0x9F, 0x8A, 0x9A, 0x80, 0x81, 0x8D, 0x00, 0xAA};

// The length is drawn from 0 to maxLen inclusive, so empty texts occur too. Without anyByte the
// bytes come from the short kLetters list, which makes equal and nearly equal texts common. Each
// call advances the caller's generator, so an added or removed draw changes everything generated
// after it, even with the same seed.
QByteArray randomText(std::mt19937& rng, int maxLen, bool anyByte) {
    QByteArray s;
    const int len = int(rng() % unsigned(maxLen + 1));
    for (int i = 0; i < len; ++i) {
        s.append(char(anyByte ? rng() % 256 : kLetters[rng() % std::size(kLetters)]));
    }
    return s;
}

// memcmp promises only the sign of its result, so results are reduced to -1, 0 or 1 before they
// are compared for equality: 5 gives 1 - 0 = 1 and -5 gives 0 - 1 = -1.
int sign(int v) {
    return (v > 0) - (v < 0);
}

// Bytes are compared as unsigned over the shared length, and only when those agree does the
// shorter key go first: {1, 2} sorts before {1, 2, 0}.
int compareKeys(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    return c != 0 ? sign(c) : (a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0));
}

// The buffer is sized by sortKeyBound before the key is written, then cut to the length sortKey
// returns. Without the cut, the unused zero bytes at the end would take part in compareKeys.
std::vector<std::uint8_t> keyOf(const QByteArray& s, bool ci) {
    std::vector<std::uint8_t> k(ansi::sortKeyBound(std::size_t(s.size())));
    k.resize(ansi::sortKey(s.constData(), std::size_t(s.size()), ci, k.data()));
    return k;
}

TEST(Collation, KeysOrderTextsAsTheCollationDoes) {
    std::mt19937 rng(7);
    for (int i = 0; i < 40000; ++i) {
        // True only for multiples of 4, which are even, so the near copies made on odd rounds
        // start from kLetters texts.
        const bool anyByte = i % 4 == 0;
        const QByteArray a = randomText(rng, 9, anyByte);
        QByteArray b = randomText(rng, 9, anyByte);
        // An empty text has no byte to change, and the modulo by its size below would divide by
        // zero, so b then stays an independent draw.
        if (i % 2 && !a.isEmpty()) {
            // Mostly the same text with one byte changed: the near ties the later levels decide.
            b = a;
            b[int(rng() % unsigned(a.size()))] = char(kLetters[rng() % std::size(kLetters)]);
            // Holds for rounds 1, 7, 13 and so on, all of them odd, so one round in three among
            // the odd ones also differs in length.
            if (i % 6 == 1) {
                b.append(char(kLetters[rng() % std::size(kLetters)]));
            }
        }
        for (bool ci : {false, true}) {
            // The collation itself is the reference here. Its result goes through sign() because
            // compareKeys gives only -1, 0 or 1 and the two are tested for equality.
            const int expected = sign(ansi::collate(a.constData(), std::size_t(a.size()), b.constData(),
                                                    std::size_t(b.size()), ci));
            ASSERT_EQ(compareKeys(keyOf(a, ci), keyOf(b, ci)), expected)
                << "'" << a.toHex().constData() << "' '" << b.toHex().constData() << "' ci " << ci;
        }
    }
}

// The values a column was filled with, as the plain comparison reads them.
enum class Kind { Integer, Float, Text, Wide, Bytes };
using Value = std::variant<std::int64_t, double, QByteArray, QString>;

// type decides how the dataset stores the column, while kind decides how the reference compares
// it. kind has to agree with the alternative held in values, or std::get throws. values is indexed
// by row number, with an empty optional for null.
struct Column {
    const char* name;
    TFieldType type;
    Kind kind;
    std::vector<std::optional<Value>> values;
};

// Null sorts before any value and two nulls tie, whatever the kind. The result is only meaningful
// by its sign, as some branches pass on what memcmp or the collation returned.
int compareValues(const Column& c, const std::optional<Value>& a, const std::optional<Value>& b, bool ci) {
    if (!a || !b) {
        return a.has_value() == b.has_value() ? 0 : (a ? 1 : -1);
    }
    switch (c.kind) {
    case Kind::Integer: {
        const auto x = std::get<std::int64_t>(*a), y = std::get<std::int64_t>(*b);
        // The values are compared rather than subtracted, because a difference such as INT64_MIN -
        // INT64_MAX does not fit in 64 bits.
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case Kind::Float: {
        const double x = std::get<double>(*a), y = std::get<double>(*b);
        // -0.0 and 0.0 are neither less nor greater than each other, so they tie here and the
        // index has to treat them as equal too.
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case Kind::Text: {
        const QByteArray &x = std::get<QByteArray>(*a), &y = std::get<QByteArray>(*b);
        return ansi::collate(x.constData(), std::size_t(x.size()), y.constData(), std::size_t(y.size()), ci);
    }
    case Kind::Wide:
        return std::get<QString>(*a).compare(std::get<QString>(*b),
                                             ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
    case Kind::Bytes: {
        const QByteArray &x = std::get<QByteArray>(*a), &y = std::get<QByteArray>(*b);
        // memcmp reads bytes as unsigned, so 0x80 comes after 0x7F. When one value is the
        // beginning of the other, the shorter goes first.
        const int m = std::memcmp(x.constData(), y.constData(), std::size_t(std::min(x.size(), y.size())));
        return m != 0 ? m : (x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0));
    }
    }
    return 0;
}

constexpr int kRowCount = 3000;

// Random rows with many ties, ID holding each row's position.
class IndexOrder : public ::testing::Test {
protected:
    std::vector<Column> cols;
    TClientDataSet ds;

    // All values are drawn into cols first and loaded into ds afterwards, so the reference and the
    // dataset start from the same data. The fixed seed gives every test in the fixture the same
    // rows.
    void SetUp() override {
        std::mt19937 rng(11);
        // The draw runs from 0 to 99, so some(10) is false for 0 to 9 and about one value in ten
        // stays null.
        const auto some = [&](int nullPercent) { return int(rng() % 100) >= nullPercent; };
        // Repeating a value in the list raises its odds, as the two zeros in the float list do.
        const auto pick = [&](std::initializer_list<std::int64_t> v) {
            return *(v.begin() + rng() % v.size());
        };
        cols = {{"TXT", ftString, Kind::Text, {}},        {"MEMO", ftMemo, Kind::Text, {}},
                {"WIDE", ftWideString, Kind::Wide, {}},   {"SHORT", ftShortint, Kind::Integer, {}},
                {"BYTE", ftByte, Kind::Integer, {}},      {"SMALL", ftSmallint, Kind::Integer, {}},
                {"WORD", ftWord, Kind::Integer, {}},      {"INT", ftInteger, Kind::Integer, {}},
                {"LWORD", ftLongWord, Kind::Integer, {}}, {"LARGE", ftLargeint, Kind::Integer, {}},
                {"BOOL", ftBoolean, Kind::Integer, {}},   {"BCD", ftBCD, Kind::Integer, {}},
                {"FLT", ftFloat, Kind::Float, {}},        {"CUR", ftCurrency, Kind::Float, {}},
                {"DATA", ftDate, Kind::Integer, {}},      {"HORA", ftTime, Kind::Integer, {}},
                {"DH", ftDateTime, Kind::Integer, {}},    {"BIN", ftVarBytes, Kind::Bytes, {}}};
        ds.addField("ID", ftInteger);
        for (const Column& c : cols) {
            if (c.type == ftBCD) {
                ds.addBcdField(c.name, 15, 2);
            } else {
                ds.addField(c.name, c.type, c.type == ftMemo ? 0 : 20);
            }
        }
        // Long texts share a beginning longer than a sort key takes.
        const QByteArray longStart(300, 'x');
        // Zero and U+FFFF are the two ends of the 16-bit range. 0xD83D and 0xDE00 are surrogate
        // halves drawn separately, so unpaired halves occur as well as a whole pair.
        const char16_t wideUnits[] = {u'a',      u'A', u'\u00e9', u'\u00c9', u'\u00df', u'\u03c3',
                                      u'\u03a3', 0,    0xD83D,    0xDE00,    u'\uFFFF', u'z'};
        for (int r = 0; r < kRowCount; ++r) {
            for (Column& c : cols) {
                std::optional<Value> v;
                if (some(10)) {
                    switch (c.type) {
                    case ftString:
                        // Every seventh row may hold any byte; the others stay within kLetters.
                        v = randomText(rng, 5, r % 7 == 0);
                        break;
                    case ftMemo:
                        // About half of the texts are 300 to 303 bytes long and differ only after
                        // byte 300; the rest have at most 3 bytes.
                        v = rng() % 2 ? longStart + randomText(rng, 3, false) : randomText(rng, 3, false);
                        break;
                    case ftWideString: {
                        QString s;
                        for (unsigned n = rng() % 5; n > 0; --n) {
                            s.append(QChar(wideUnits[rng() % std::size(wideUnits)]));
                        }
                        v = s;
                        break;
                    }
                    case ftShortint:
                        v = pick({-128, -1, 0, 1, 127});
                        break;
                    case ftByte:
                        v = pick({0, 1, 128, 255});
                        break;
                    case ftSmallint:
                        v = pick({-32768, -300, -1, 0, 2, 32767});
                        break;
                    case ftWord:
                        v = pick({0, 255, 256, 65535});
                        break;
                    case ftInteger:
                        v = pick({INT32_MIN, -70000, -1, 0, 1, 65536, INT32_MAX});
                        break;
                    case ftLongWord:
                        v = pick({0, 1, 0x7FFFFFFF, 0x80000000LL, 0xFFFFFFFFLL});
                        break;
                    case ftLargeint:
                        v = pick({INT64_MIN, -(1LL << 40), -1, 0, 1LL << 33, INT64_MAX});
                        break;
                    case ftBoolean:
                        v = pick({0, 1});
                        break;
                    case ftBCD:
                        v = pick({-99999999999999LL, -150, -1, 0, 5, 100000});
                        break;
                    case ftFloat:
                    case ftCurrency:
                        // The small values are -2.25, -0.75, 0, 0.75 and 1.5. Adding 1e300
                        // swallows them, since they are far below its precision, so all such rows
                        // tie at exactly 1e300.
                        v = double(pick({-3, -1, 0, 0, 1, 2})) * 0.75 + (rng() % 5 == 0 ? 1e300 : 0.0);
                        if (rng() % 5 == 0) {
                            // Replaces about one value in five with negative zero, which has to
                            // tie with the ordinary zeros.
                            v = -0.0;
                        }
                        break;
                    case ftDate:
                        v = pick({1, 700000, 738000, 738001, 3652059});
                        break;
                    case ftTime:
                        v = pick({0, 1, 43200000, 86399999});
                        break;
                    case ftDateTime:
                        // Packs the day and the milliseconds within it into one number that sorts
                        // by time: day 738000 at 86399999 lies exactly one below day 738001 at 0.
                        v = pick({738000, 738001}) * 86400000LL + pick({0, 1, 86399999});
                        break;
                    default: {
                        QByteArray b;
                        for (unsigned n = rng() % 4; n > 0; --n) {
                            b.append(char(pick({0, 1, 0x7F, 0x80, 0xFF})));
                        }
                        v = b;
                        break;
                    }
                    }
                }
                // Nulls are pushed too, so that the position in values remains the row number.
                c.values.push_back(v);
            }
        }
        ds.createDataSet();
        RowAppender app = ds.beginLoad();
        for (int r = 0; r < kRowCount; ++r) {
            // ID ties a row of the dataset back to its position in cols; shown() and the edit test
            // rely on it.
            app.setInt32(0, r);
            for (int i = 0; i < int(cols.size()); ++i) {
                const Column& c = cols[std::size_t(i)];
                const std::optional<Value>& v = c.values[std::size_t(r)];
                // Field 0 is ID, so generated column i is field i + 1.
                const int col = i + 1;
                // No setter is called for a null, and the reference counts on the field being null
                // after commitRow().
                if (!v) {
                    continue;
                }
                // Dates, times, decimals and booleans are Kind::Integer as well, so they have to
                // be picked out by type before the general integer branch, which would send them
                // to setInt64.
                if (c.type == ftDate) {
                    app.setDateDays(col, std::int32_t(std::get<std::int64_t>(*v)));
                } else if (c.type == ftTime) {
                    app.setTimeMs(col, std::int32_t(std::get<std::int64_t>(*v)));
                } else if (c.type == ftDateTime) {
                    const auto ms = std::get<std::int64_t>(*v);
                    // Undoes the packing done when the value was drawn: 738001 * 86400000 + 1
                    // splits into day 738001 and millisecond 1. This holds because no packed value
                    // is negative.
                    app.setDateTime(col, std::int32_t(ms / 86400000), std::int32_t(ms % 86400000));
                } else if (c.type == ftBCD) {
                    // The integer is handed over as it stands, and the reference sorts by that
                    // same integer.
                    app.setBcd(col, std::get<std::int64_t>(*v));
                } else if (c.type == ftBoolean) {
                    app.setBool(col, std::get<std::int64_t>(*v) != 0);
                } else if (c.kind == Kind::Integer) {
                    app.setInt64(col, std::get<std::int64_t>(*v));
                } else if (c.kind == Kind::Float) {
                    app.setDouble(col, std::get<double>(*v));
                } else if (c.kind == Kind::Wide) {
                    const QString& s = std::get<QString>(*v);
                    app.setUtf16(col, reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size()));
                } else if (c.kind == Kind::Bytes) {
                    const QByteArray& b = std::get<QByteArray>(*v);
                    app.setBytes(col, b.constData(), std::size_t(b.size()));
                } else {
                    const QByteArray& b = std::get<QByteArray>(*v);
                    app.setString(col, b.constData(), std::size_t(b.size()));
                }
            }
            app.commitRow();
        }
        app.finish();
    }

    // Names match without regard to case. An unknown name throws, so a mistyped field in a test
    // case stops the test instead of dropping a key.
    const Column& column(const QString& name) const {
        for (const Column& c : cols) {
            if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
                return c;
            }
        }
        throw std::runtime_error("no such column");
    }

    // The rows in the order the plain comparison gives, ties in their first order.
    std::vector<int> expected(const QString& fields, const QString& descFields, IndexOptions options,
                              const std::vector<int>& rows) const {
        struct Key {
            const Column* col;
            bool desc;
        };
        std::vector<Key> keys;
        const QStringList desc = descFields.split(';', Qt::SkipEmptyParts);
        for (const QString& f : fields.split(';', Qt::SkipEmptyParts)) {
            // The general descending option turns every key around; without it only the fields
            // named in descFields are turned. The key points into cols, which must not grow while
            // the sort runs.
            keys.push_back({&column(f), options.descending || desc.contains(f, Qt::CaseInsensitive)});
        }
        std::vector<int> out = rows;
        // A stable sort leaves tied rows in the order given by rows. Equal rows return false in
        // both directions, so a descending order does not reverse ties.
        std::stable_sort(out.begin(), out.end(), [&](int a, int b) {
            for (const Key& k : keys) {
                const int c = compareValues(*k.col, k.col->values[std::size_t(a)],
                                            k.col->values[std::size_t(b)], options.caseInsensitive);
                if (c != 0) {
                    return k.desc ? c > 0 : c < 0;
                }
            }
            return false;
        });
        return out;
    }

    // Records are numbered from 1 and field 0 is ID, so the result lists original row numbers in
    // the order of the current index and filter.
    std::vector<int> shown() const {
        std::vector<int> out;
        for (int r = 1; r <= ds.recordCount(); ++r) {
            out.push_back(ds.valueAt(r, 0).toInt());
        }
        return out;
    }
};

// The fields and descFields strings are semicolon lists, and they go unchanged both to addIndex
// and to expected(). A name in descFields has an effect only if it also stands in fields.
struct OrderCase {
    const char* name;
    const char* fields;
    const char* descFields;
    IndexOptions options;
};

// In the options, the first flag is descending and the second is ignoring case, so {false, true}
// is ascending without regard to case.
const OrderCase kOrderCases[] = {
    {"text", "TXT", "", {}},
    {"text without regard to case", "TXT", "", {false, true}},
    {"text descending", "TXT", "", {true, false}},
    {"long texts, ties past the key", "MEMO;SMALL", "", {}},
    {"long texts descending without regard to case", "MEMO", "", {true, true}},
    {"wide text", "WIDE", "", {}},
    {"wide text without regard to case, then text", "WIDE;TXT", "", {false, true}},
    {"small integers", "SHORT;BYTE;SMALL;WORD", "BYTE", {}},
    {"large integers", "INT;LWORD;LARGE", "LWORD", {}},
    {"booleans and decimals", "BOOL;BCD", "BCD", {}},
    {"floats and currency", "FLT;CUR", "CUR", {}},
    {"dates and times", "DATA;HORA;DH", "HORA", {}},
    {"binary", "BIN", "", {}},
    {"all descending", "BOOL;TXT;FLT", "", {true, false}},
    {"only ties", "BOOL", "", {}},
};

TEST_F(IndexOrder, MatchesThePlainComparison) {
    std::vector<int> all(kRowCount);
    std::iota(all.begin(), all.end(), 0);
    for (const OrderCase& c : kOrderCases) {
        SCOPED_TRACE(c.name);
        // Indexes pile up on the one dataset, so each needs its own name, and setIndexName
        // switches between orders of the same rows.
        ds.addIndex(c.name, c.fields, c.descFields, c.options);
        ds.setIndexName(c.name);
        EXPECT_EQ(shown(), expected(c.fields, c.descFields, c.options, all));
    }
    SCOPED_TRACE("field names");
    ds.setIndexFieldNames("TXT;INT");
    EXPECT_EQ(shown(), expected("TXT;INT", "", {}, all));
}

TEST_F(IndexOrder, FilteredRowsKeepTheirOrderOnTies) {
    ds.setFilter("INT > 0");
    ds.setFiltered(true);
    std::vector<int> kept;
    for (int r = 0; r < kRowCount; ++r) {
        const auto& v = column("INT").values[std::size_t(r)];
        // A null INT does not satisfy INT > 0, so those rows are left out. Walking r upwards puts
        // kept in load order, which expected() needs for its ties.
        if (v && std::get<std::int64_t>(*v) > 0) {
            kept.push_back(r);
        }
    }
    ds.setIndexFieldNames("BOOL;TXT");
    EXPECT_EQ(shown(), expected("BOOL;TXT", "", {}, kept));
    // A posted edit takes its place among the others.
    ds.last();
    ds.edit();
    // Nulls sort first, so clearing the leading key moves the row from the end of the order
    // towards its start.
    ds.fieldByName("BOOL")->setNull();
    ds.post();
    // ID is read after post(), which relies on the cursor staying with the edited record although
    // its place in the order has changed.
    const int edited = ds.fieldByName("ID")->asInteger();
    for (Column& c : cols) {
        if (c.type == ftBoolean) {
            // The reference has to receive the same edit, or expected() would still sort this row
            // by its old value. INT is untouched, so kept remains valid.
            c.values[std::size_t(edited)].reset();
        }
    }
    EXPECT_EQ(shown(), expected("BOOL;TXT", "", {}, kept));
}

} // namespace

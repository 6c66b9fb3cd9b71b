/*
 * Loads a record set saved as rowset XML into a client dataset. The text is parsed with pugixml,
 * its schema section becomes an ordered list of columns, the columns become dataset fields, and
 * the rows are then converted value by value through a RowAppender. The column list links the two
 * halves: it says which row attribute feeds which field and how its text is parsed. The schema
 * must be read completely before the first row, and the list must stay unchanged while rows are
 * written. Any dataset error on the way leaves the dataset closed and without fields, and reaches
 * the caller as RecordSetXmlError.
 */
#include "platform/dataset/recordsetxmlreader.h"

#include "platform/dataset/ansicodec.h"
#include "platform/dataset/recordsetxmlerror.h"
#include "platform/dataset/rowappender.h"
#include "platform/dataset/tclientdataset.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <pugixml.hpp>
#include <string_view>
#include <vector>

namespace varnelo::dataset {

namespace {

// Elements and prefixed attributes are matched by these URIs, compared exactly, so a document may
// bind them to whatever prefixes it likes.
constexpr std::string_view kNsSchema = "uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882";
constexpr std::string_view kNsTypes = "uuid:C2F41010-65B3-11d1-A29F-00AA00C14882";
constexpr std::string_view kNsRowset = "urn:schemas-microsoft-com:rowset";
constexpr std::string_view kNsRow = "#RowsetSchema";
// Text columns longer than this are memos.
constexpr int kMaxStringSize = 32767;

[[noreturn]] void fail(const QString& what) {
    throw RecordSetXmlError(QStringLiteral("Record set XML inválido: %1").arg(what));
}

// Shortens document text for error messages. The cut is made at 40 bytes, not characters, so a
// long value cannot flood the message.
QString shown(std::string_view s) {
    constexpr std::size_t kShown = 40;
    QString t = QString::fromUtf8(s.data(), qsizetype(std::min(s.size(), kShown)));
    return s.size() > kShown ? t + QStringLiteral("...") : t;
}

bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The namespace URI bound to `prefix` ("" = default namespace) in scope at `node`.
std::string_view namespaceOf(pugi::xml_node node, std::string_view prefix) {
    // Looks for the declaration on the node itself and then on each ancestor, so the nearest one
    // wins. The result is empty when the prefix is unbound. The returned view points into the
    // parsed document and must not outlive it.
    std::string attr = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
    for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent()) {
        if (pugi::xml_attribute a = n.attribute(attr.c_str())) {
            return a.value();
        }
    }
    return {};
}

struct QName {
    std::string_view ns;
    std::string_view local;
};

// An element without a prefix takes the default namespace in scope, unlike an attribute.
QName elementName(pugi::xml_node node) {
    std::string_view name = node.name();
    std::size_t colon = name.find(':');
    if (colon == std::string_view::npos) {
        return {namespaceOf(node, {}), name};
    }
    return {namespaceOf(node, name.substr(0, colon)), name.substr(colon + 1)};
}

// Unprefixed attributes belong to no namespace.
QName attributeName(pugi::xml_node owner, pugi::xml_attribute a) {
    std::string_view name = a.name();
    std::size_t colon = name.find(':');
    if (colon == std::string_view::npos) {
        return {{}, name};
    }
    return {namespaceOf(owner, name.substr(0, colon)), name.substr(colon + 1)};
}

// Text and comment nodes are turned away first, so callers can pass every child of an element
// without filtering.
bool is(pugi::xml_node node, std::string_view ns, std::string_view local) {
    if (node.type() != pugi::node_element) {
        return false;
    }
    QName q = elementName(node);
    return q.ns == ns && q.local == local;
}

// The value of the attribute `local` in namespace `ns` (empty ns = unprefixed), or nullptr.
const char* attr(pugi::xml_node node, std::string_view ns, std::string_view local) {
    for (pugi::xml_attribute a : node.attributes()) {
        QName q = attributeName(node, a);
        if (q.local == local && q.ns == ns) {
            return a.value();
        }
    }
    return nullptr;
}

// Tells RowWriter::set() how to parse a value's text. It is kept apart from the field type because
// one field type can have several notations: Binary and Base64 both end in ftBlob.
enum class Kind { Text, Integer, Unsigned, Float, Decimal, Boolean, DateTime, Date, Time, Binary, Base64 };

struct Column {
    QString name;    // the field's name
    std::string key; // the row attribute
    long number = 0; // rs:number, 0 when absent
    int order = 0;   // declaration order
    Kind kind = Kind::Text;
    TFieldType type = ftWideMemo;
    int size = 0;
    int precision = 0;
    int scale = 0;
    bool required = false;
    // Bounds used by the Integer and Unsigned kinds alone. The lower one is signed and the upper
    // one unsigned, so each declared range can be written as it is.
    std::int64_t minValue = 0;
    std::uint64_t maxValue = 0;
};

// Succeeds only if the whole text is a number. std::from_chars skips no blanks and takes no plus
// sign, so "12 " and "+12" both fail.
bool parseLong(const char* s, long& out) {
    std::string_view v(s);
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return ec == std::errc() && p == v.data() + v.size() && !v.empty();
}

bool isTrue(const char* s) {
    return s && (iequals(s, "true") || std::strcmp(s, "1") == 0 || std::strcmp(s, "-1") == 0);
}

// Chooses the field type and the parsing kind from the declared data type, with the provider's
// dbtype, length, precision and scale refining the choice. An unknown type is refused rather than
// read as text. The attribute pointers may be null, meaning not declared.
void setType(Column& c, std::string_view type, const char* dbtype, const char* maxLength,
             const char* precision, const char* scale, bool isLong) {
    long len = 0;
    if (maxLength && !parseLong(maxLength, len)) {
        fail(QStringLiteral("dt:maxLength '%1' do campo '%2' não é um número").arg(shown(maxLength), c.name));
    }
    auto integer = [&](TFieldType t, std::int64_t lo, std::uint64_t hi) {
        c.kind = lo < 0 ? Kind::Integer : Kind::Unsigned;
        c.type = t;
        c.minValue = lo;
        c.maxValue = hi;
    };
    std::string_view db = dbtype ? dbtype : "";
    if (type.empty() || type == "string" || type == "uuid" || type == "char") {
        c.kind = Kind::Text;
        // A uuid ignores the declared length and gets 38 characters: room for 32 hex digits, four
        // hyphens and a pair of braces.
        if (type == "uuid") {
            len = 38;
        }
        // Without a usable length the column becomes a memo, whose values set() does not check for
        // length. A declared length of 32767 still gives a string field, 32768 a memo.
        if (isLong || len <= 0 || len > kMaxStringSize) {
            c.type = ftWideMemo;
        } else {
            c.type = ftWideString;
            c.size = int(len);
        }
    } else if (type == "int" || type == "i4") {
        integer(ftInteger, std::numeric_limits<std::int32_t>::min(),
                std::numeric_limits<std::int32_t>::max());
    } else if (type == "i2") {
        integer(ftSmallint, -32768, 32767);
    } else if (type == "i1") {
        integer(ftShortint, -128, 127);
    } else if (type == "ui1") {
        integer(ftByte, 0, 255);
    } else if (type == "ui2") {
        integer(ftWord, 0, 65535);
    } else if (type == "ui4") {
        integer(ftLongWord, 0, 4294967295u);
    } else if (type == "i8") {
        integer(ftLargeint, std::numeric_limits<std::int64_t>::min(),
                std::numeric_limits<std::int64_t>::max());
    } else if (type == "ui8") {
        // The target field is signed, so the upper bound is the largest signed 64-bit value;
        // anything above it is refused when the row is read.
        integer(ftLargeint, 0, std::uint64_t(std::numeric_limits<std::int64_t>::max()));
    } else if (type == "float" || type == "r8" || type == "r4") {
        c.kind = Kind::Float;
        c.type = ftFloat;
    } else if (type == "number" || type == "fixed.14.4") {
        long p = 0;
        long s = 0;
        if ((precision && !parseLong(precision, p)) || (scale && !parseLong(scale, s))) {
            fail(QStringLiteral("precisão ou escala do campo '%1' não é um número").arg(c.name));
        }
        // This test comes before the numeric one so that currency keeps 4 decimals whatever
        // precision or scale is declared. Those two attributes must still be numbers, as they were
        // parsed above.
        if (db == "currency" || type == "fixed.14.4") {
            c.kind = Kind::Decimal;
            c.type = ftBCD;
            c.precision = 18;
            c.scale = 4;
        } else if (db == "numeric" || db == "varnumeric" || db == "decimal" || precision || scale) {
            // Values travel as 64-bit integers of at most 18 digits, so a scale above 18 could not
            // be represented.
            if (s < 0 || s > 18 || p < 0) {
                fail(QStringLiteral("campo '%1': escala %2 não suportada (até 18)").arg(c.name).arg(s));
            }
            c.kind = Kind::Decimal;
            c.type = ftFMTBcd;
            c.precision = 18; // wider declarations are read as long as each value fits 18 digits
            c.scale = int(s);
        } else {
            // A number with neither a decimal dbtype nor a precision or scale gives no hint of its
            // decimals, so it is read as floating point.
            c.kind = Kind::Float;
            c.type = ftFloat;
        }
    } else if (type == "boolean") {
        c.kind = Kind::Boolean;
        c.type = ftBoolean;
    } else if (type == "dateTime" || type == "dateTime.tz") {
        c.kind = Kind::DateTime;
        c.type = ftDateTime;
    } else if (type == "date") {
        c.kind = Kind::Date;
        c.type = ftDate;
    } else if (type == "time" || type == "time.tz") {
        c.kind = Kind::Time;
        c.type = ftTime;
    } else if (type == "bin.hex" || type == "bin.base64") {
        c.kind = type == "bin.hex" ? Kind::Binary : Kind::Base64;
        c.type = ftBlob;
    } else {
        fail(QStringLiteral("tipo '%1' do campo '%2' desconhecido").arg(shown(type), c.name));
    }
}

// Turns one attribute declaration into a Column. Its position serves as the fallback name in the
// error when the declaration has none.
Column readColumn(pugi::xml_node at, int order) {
    Column c;
    c.order = order;
    const char* name = attr(at, {}, "name");
    if (!name || !*name) {
        fail(QStringLiteral("coluna %1 sem nome").arg(order + 1));
    }
    // Rows use the XML name as their attribute, while the field shows rs:name when that is present
    // and not empty. Both are kept because the two can differ.
    c.key = name;
    const char* realName = attr(at, kNsRowset, "name");
    c.name = QString::fromUtf8(realName && *realName ? realName : name);
    if (const char* number = attr(at, kNsRowset, "number")) {
        if (!parseLong(number, c.number) || c.number < 1) {
            fail(QStringLiteral("rs:number '%1' do campo '%2' inválido").arg(shown(number), c.name));
        }
    }
    pugi::xml_node dt;
    for (pugi::xml_node n : at.children()) {
        if (is(n, kNsSchema, "datatype")) {
            dt = n;
            break;
        }
    }
    // Type details may sit on a datatype child or directly on the declaration. The child wins
    // where it has the attribute, and each attribute is looked up separately, so the two places
    // can complement each other.
    auto pick = [&](std::string_view ns, std::string_view local) -> const char* {
        const char* v = dt ? attr(dt, ns, local) : nullptr;
        return v ? v : attr(at, ns, local);
    };
    const char* type = pick(kNsTypes, "type");
    const char* maybeNull = pick(kNsRowset, "maybenull");
    // A column is required only when maybenull is explicitly false or 0; an absent attribute
    // leaves it nullable.
    c.required = maybeNull && (iequals(maybeNull, "false") || std::strcmp(maybeNull, "0") == 0);
    setType(c, type ? type : "", pick(kNsRowset, "dbtype"), pick(kNsTypes, "maxLength"),
            pick(kNsRowset, "precision"), pick(kNsRowset, "scale"), isTrue(pick(kNsRowset, "long")));
    return c;
}

// Collects the columns in two passes over the schema, because a row type may refer to shared
// declarations that appear after it. The result is sorted, free of duplicate keys, and carries
// unique field names.
std::vector<Column> readSchema(pugi::xml_node schema, const RecordSetXmlReader::Limits& limits) {
    pugi::xml_node rowType;
    QHash<QByteArray, pugi::xml_node> shared; // schema-level AttributeTypes by name
    for (pugi::xml_node n : schema.children()) {
        if (is(n, kNsSchema, "ElementType")) {
            const char* name = attr(n, {}, "name");
            if (name && std::strcmp(name, "row") == 0) {
                rowType = n;
            }
        } else if (is(n, kNsSchema, "AttributeType")) {
            if (const char* name = attr(n, {}, "name")) {
                shared.insert(QByteArray(name), n);
            }
        }
    }
    if (!rowType) {
        fail(QStringLiteral("o esquema não declara o tipo 'row'"));
    }
    std::vector<Column> cols;
    for (pugi::xml_node n : rowType.children()) {
        pugi::xml_node at;
        if (is(n, kNsSchema, "AttributeType")) {
            at = n;
        } else if (is(n, kNsSchema, "attribute")) {
            const char* ref = attr(n, {}, "type");
            // An unknown reference yields a null node from the hash, which the next test reports.
            at = ref ? shared.value(QByteArray(ref)) : pugi::xml_node();
            if (!at) {
                fail(QStringLiteral("s:attribute refere-se a um tipo não declarado '%1'")
                         .arg(shown(ref ? ref : "")));
            }
        } else {
            continue;
        }
        // Checked before the column is added, so exactly maxColumns columns are still accepted.
        if (int(cols.size()) >= limits.maxColumns) {
            fail(QStringLiteral("mais de %1 colunas").arg(limits.maxColumns));
        }
        cols.push_back(readColumn(at, int(cols.size())));
    }
    if (cols.empty()) {
        fail(QStringLiteral("o esquema não declara colunas"));
    }
    // The sort must be stable for columns with equal or missing numbers to keep their declaration
    // order. Numbers 3, none, 1 become 1, 3, none.
    std::stable_sort(cols.begin(), cols.end(), [](const Column& a, const Column& b) {
        // Columns without rs:number keep their place after the numbered ones.
        long na = a.number ? a.number : std::numeric_limits<long>::max();
        long nb = b.number ? b.number : std::numeric_limits<long>::max();
        return na < nb;
    });
    QSet<QByteArray> keys;
    QSet<QString> names;
    for (Column& c : cols) {
        // Two columns with the same key would compete for one row attribute, and the key index in
        // RowWriter holds a single column per key.
        if (keys.contains(QByteArray(c.key.c_str()))) {
            fail(QStringLiteral("a coluna '%1' é declarada duas vezes").arg(shown(c.key)));
        }
        keys.insert(QByteArray(c.key.c_str()));
        QString base = c.name;
        // Field names are compared without regard to case, while keys are not. For "Nome", "NOME"
        // and "nome" the names become "Nome", "NOME_1" and "nome_2": each suffix is added to the
        // original name, not to the previous attempt.
        for (int i = 1; names.contains(c.name.toCaseFolded()); ++i) {
            c.name = base + QStringLiteral("_%1").arg(i);
        }
        names.insert(c.name.toCaseFolded());
    }
    return cols;
}

// Reads exactly `count` digits. The position moves only on success, but `out` may hold a partial
// number after a failure.
bool parseDigits(std::string_view s, std::size_t& pos, std::size_t count, int& out) {
    if (pos + count > s.size()) {
        return false;
    }
    out = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char ch = s[pos + i];
        if (ch < '0' || ch > '9') {
            return false;
        }
        out = out * 10 + (ch - '0');
    }
    pos += count;
    return true;
}

// hh:mm:ss[.fff...][Z|+hh:mm|-hh:mm] from pos to the end; milliseconds of the day.
bool parseTime(std::string_view s, std::size_t pos, std::int32_t& ms) {
    int h = 0, m = 0, sec = 0;
    // The chain relies on left-to-right evaluation: each successful step moves pos on to the next
    // part, and each read is preceded by a bounds test.
    if (!parseDigits(s, pos, 2, h) || pos >= s.size() || s[pos++] != ':' || !parseDigits(s, pos, 2, m) ||
        pos >= s.size() || s[pos++] != ':' || !parseDigits(s, pos, 2, sec)) {
        return false;
    }
    int frac = 0;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        std::size_t start = pos;
        int scaleDigits = 0;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            // Digits past the third are consumed but dropped, without rounding, and shorter
            // fractions are padded below. "12:30:05.1239" gives 45005123 ms, and ".5" counts as
            // 500 ms.
            if (scaleDigits < 3) {
                frac = frac * 10 + (s[pos] - '0');
                ++scaleDigits;
            }
            ++pos;
        }
        if (pos == start || pos - start > 9) {
            return false;
        }
        for (; scaleDigits < 3; ++scaleDigits) {
            frac *= 10;
        }
    }
    if (pos < s.size()) {
        // The zone is checked for form and range but does not shift the result: the clock time is
        // kept as written.
        if (s[pos] == 'Z') {
            ++pos;
        } else if (s[pos] == '+' || s[pos] == '-') {
            int zh = 0, zm = 0;
            ++pos;
            if (!parseDigits(s, pos, 2, zh) || pos >= s.size() || s[pos++] != ':' ||
                !parseDigits(s, pos, 2, zm) || zh > 14 || zm > 59) {
                return false;
            }
        }
    }
    if (pos != s.size() || h > 23 || m > 59 || sec > 59) {
        return false;
    }
    ms = ((h * 60 + m) * 60 + sec) * 1000 + frac;
    return true;
}

// Leaves pos just after the date, so the caller decides whether anything may follow. QDate does
// the calendar check and refuses days such as 2023-02-30.
bool parseDate(std::string_view s, std::size_t& pos, QDate& d) {
    int y = 0, mo = 0, day = 0;
    if (!parseDigits(s, pos, 4, y) || pos >= s.size() || s[pos++] != '-' || !parseDigits(s, pos, 2, mo) ||
        pos >= s.size() || s[pos++] != '-' || !parseDigits(s, pos, 2, day) || y < 1) {
        return false;
    }
    d = QDate(y, mo, day);
    return d.isValid();
}

// A decimal number as text ("-12.5", "1.25E+3") as an integer with `scale` decimals.
bool parseScaled(std::string_view s, int scale, std::int64_t& out) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < s.size() && (s[pos] == '-' || s[pos] == '+')) {
        negative = s[pos++] == '-';
    }
    std::string digits;
    int fraction = 0;
    bool point = false;
    bool any = false;
    for (; pos < s.size(); ++pos) {
        char ch = s[pos];
        if (ch >= '0' && ch <= '9') {
            any = true;
            // Leading zeros are not stored, yet zeros after the point still count as fraction
            // digits: "0.05" gives digits "5" with fraction 2. A zero value ends up with no digits
            // at all.
            if (!(digits.empty() && ch == '0')) {
                digits.push_back(ch);
            }
            if (point) {
                ++fraction;
            }
            // The caps here and on the exponent below keep the digit string and the shift small,
            // however long the input is.
            if (digits.size() > 40 || fraction > 40) {
                return false;
            }
        } else if (ch == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any) {
        return false;
    }
    long exponent = 0;
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
        ++pos;
        const char* first = s.data() + pos;
        // std::from_chars accepts a minus sign but no plus, so the plus is stepped over by hand.
        if (pos < s.size() && s[pos] == '+') {
            ++first;
        }
        auto [p, ec] = std::from_chars(first, s.data() + s.size(), exponent);
        if (ec != std::errc() || p != s.data() + s.size() || exponent < -40 || exponent > 40) {
            return false;
        }
        pos = s.size();
    }
    if (pos != s.size()) {
        return false;
    }
    // value = digits * 10^(exponent - fraction); wanted: digits * 10^(exponent - fraction + scale)
    long shift = exponent - fraction + scale;
    // Surplus decimals are acceptable only when they are zeros, so nothing is rounded. At scale 1,
    // "12.50" has digits 1250 and shift -1, which drops the zero and leaves 125; "12.55" is
    // refused.
    while (shift < 0) {
        if (digits.empty()) {
            break;
        }
        if (digits.back() != '0') {
            return false; // more decimals than the column keeps
        }
        digits.pop_back();
        ++shift;
    }
    // "1.25E+3" at scale 2 has digits 125, fraction 2 and exponent 3, so the shift is 3 and the
    // result 125000, that is 1250.00. Zero has no digits and needs no padding.
    for (; shift > 0 && !digits.empty(); --shift) {
        digits.push_back('0');
    }
    // Eighteen digits always fit a signed 64-bit integer, so the accumulation below cannot
    // overflow.
    if (digits.size() > 18) {
        return false;
    }
    std::int64_t v = 0;
    for (char ch : digits) {
        v = v * 10 + (ch - '0');
    }
    out = negative ? -v : v;
    return true;
}

int hexValue(char ch) {
    if (ch >= '0' && ch <= '9') {
        return ch - '0';
    }
    if (ch >= 'a' && ch <= 'f') {
        return ch - 'a' + 10;
    }
    if (ch >= 'A' && ch <= 'F') {
        return ch - 'A' + 10;
    }
    return -1;
}

// Converts row elements into appended rows. apply() may run more than once for a row, and then
// either commit() or discard() ends it.
class RowWriter {
public:
    // The index keys are made with fromRawData and point into the columns' own strings instead of
    // copying them. The column vector must therefore outlive the writer and must not be changed or
    // reallocated meanwhile.
    RowWriter(const std::vector<Column>& cols, RowAppender& app) : m_cols(cols), m_app(app) {
        for (int i = 0; i < int(cols.size()); ++i) {
            m_byKey.insert(QByteArray::fromRawData(cols[i].key.data(), qsizetype(cols[i].key.size())), i);
        }
    }

    // Sets the row's attributes over what was set before (an update over its original).
    void apply(pugi::xml_node row) {
        // A column whose attribute is missing is left untouched, which is what lets an update list
        // only its changed values. Attributes that match no column are ignored, and so are
        // prefixed ones other than rs:forcenull.
        for (pugi::xml_attribute a : row.attributes()) {
            std::string_view name = a.name();
            if (name.find(':') != std::string_view::npos) {
                QName q = attributeName(row, a);
                if (q.ns == kNsRowset && q.local == "forcenull") {
                    forceNull(a.value());
                }
                continue;
            }
            auto it = m_byKey.constFind(QByteArray::fromRawData(name.data(), qsizetype(name.size())));
            if (it != m_byKey.constEnd()) {
                set(*it, a.value());
            }
        }
    }

    void commit() {
        // Counts rows handed over for commit, so error messages for the row in progress add 1.
        ++m_rowNumber;
        m_app.commitRow();
    }
    void discard() { m_app.discardRow(); }

private:
    // Takes a space-separated list of row attribute names, not field names. This is how an update
    // can clear a value its original had, since a missing attribute means unchanged. Repeated
    // spaces give an empty key, which matches no column because readColumn() refuses empty names.
    void forceNull(std::string_view list) {
        std::size_t pos = 0;
        while (pos < list.size()) {
            std::size_t end = list.find(' ', pos);
            if (end == std::string_view::npos) {
                end = list.size();
            }
            std::string_view key = list.substr(pos, end - pos);
            auto it = m_byKey.constFind(QByteArray::fromRawData(key.data(), qsizetype(key.size())));
            if (it != m_byKey.constEnd()) {
                m_app.setNull(*it);
            }
            pos = end + 1;
        }
    }

    [[noreturn]] void bad(int col, std::string_view value) {
        fail(QStringLiteral("valor '%1' inválido para o campo '%2' (linha %3)")
                 .arg(shown(value), m_cols[std::size_t(col)].name)
                 .arg(m_rowNumber + 1));
    }

    // Parses the text according to the column's kind and passes the typed value to the appender.
    // bad() and fail() throw, so no case continues with a value that failed its check.
    void set(int col, std::string_view v) {
        const Column& c = m_cols[std::size_t(col)];
        switch (c.kind) {
        case Kind::Text: {
            QString text = QString::fromUtf8(v.data(), qsizetype(v.size()));
            // The length is counted in UTF-16 units, so a character outside the basic plane takes
            // two.
            if (c.type == ftWideString && text.size() > c.size) {
                fail(QStringLiteral("valor de %1 caracteres no campo '%2' de %3 (linha %4)")
                         .arg(text.size())
                         .arg(c.name)
                         .arg(c.size)
                         .arg(m_rowNumber + 1));
            }
            m_app.setUtf16(col, reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
            return;
        }
        case Kind::Integer:
        case Kind::Unsigned: {
            std::string_view t = v;
            if (!t.empty() && t.front() == '+') {
                t.remove_prefix(1);
            }
            std::int64_t n = 0;
            auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
            // The upper bound is tested only for non-negative numbers: cast to unsigned, -5 would
            // become a huge value and be refused even for a signed column.
            if (t.empty() || ec != std::errc() || p != t.data() + t.size() || n < c.minValue ||
                (n >= 0 && std::uint64_t(n) > c.maxValue)) {
                bad(col, v);
            }
            m_app.setInt64(col, n);
            return;
        }
        case Kind::Float: {
            double d = 0;
            std::string_view t = v;
            if (!t.empty() && t.front() == '+') {
                t.remove_prefix(1);
            }
            auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
            // std::from_chars also understands "inf" and "nan". The first character rules most of
            // those out, and isfinite() catches the "-inf" that passes.
            bool plain = !t.empty() &&
                         (t.front() == '-' || t.front() == '.' || (t.front() >= '0' && t.front() <= '9'));
            if (!plain || ec != std::errc() || p != t.data() + t.size() || !std::isfinite(d)) {
                bad(col, v);
            }
            m_app.setDouble(col, d);
            return;
        }
        case Kind::Decimal: {
            std::int64_t n = 0;
            if (!parseScaled(v, c.scale, n)) {
                bad(col, v);
            }
            m_app.setBcd(col, n);
            return;
        }
        case Kind::Boolean:
            if (v == "True" || v == "true" || v == "1" || v == "-1") {
                m_app.setBool(col, true);
            } else if (v == "False" || v == "false" || v == "0") {
                m_app.setBool(col, false);
            } else {
                bad(col, v);
            }
            return;
        case Kind::DateTime: {
            std::size_t pos = 0;
            QDate d;
            std::int32_t ms = 0;
            // The time part is optional and defaults to midnight, but once anything follows the
            // date it must be a T and a complete time.
            if (!parseDate(v, pos, d) || (pos < v.size() && (v[pos] != 'T' || !parseTime(v, pos + 1, ms)))) {
                bad(col, v);
            }
            // Days are counted so that 0001-01-01 is day 1, hence the + 1 after subtracting the
            // two Julian days.
            m_app.setDateTime(col, std::int32_t(d.toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1), ms);
            return;
        }
        case Kind::Date: {
            std::size_t pos = 0;
            QDate d;
            std::int32_t ms = 0;
            // A time part is tolerated in a date column. It must be well formed, although its
            // value is then dropped.
            if (!parseDate(v, pos, d) || (pos < v.size() && (v[pos] != 'T' || !parseTime(v, pos + 1, ms)))) {
                bad(col, v);
            }
            m_app.setDate(col, d);
            return;
        }
        case Kind::Time: {
            std::int32_t ms = 0;
            // Anything up to the first T is skipped without being checked, so a time stored with a
            // placeholder date is readable: "1899-12-30T08:15:00" gives 29700000 ms.
            std::size_t start = v.find('T');
            if (!parseTime(v, start == std::string_view::npos ? 0 : start + 1, ms)) {
                bad(col, v);
            }
            m_app.setTimeMs(col, ms);
            return;
        }
        case Kind::Binary: {
            // The even length also guarantees that v[i + 1] exists in the loop. "4A6f" becomes the
            // two bytes 0x4A and 0x6F, and an empty value gives empty bytes.
            if (v.size() % 2 != 0) {
                bad(col, v);
            }
            QByteArray bytes(qsizetype(v.size() / 2), Qt::Uninitialized);
            for (std::size_t i = 0; i < v.size(); i += 2) {
                int hi = hexValue(v[i]);
                int lo = hexValue(v[i + 1]);
                if (hi < 0 || lo < 0) {
                    bad(col, v);
                }
                bytes[qsizetype(i / 2)] = char(hi * 16 + lo);
            }
            m_app.setBytes(col, bytes.constData(), std::size_t(bytes.size()));
            return;
        }
        case Kind::Base64: {
            // Qt by default skips characters that are not base64; with this option they make the
            // decoding fail, so a damaged value is reported instead of shortened.
            auto decoded =
                QByteArray::fromBase64Encoding(QByteArray::fromRawData(v.data(), qsizetype(v.size())),
                                               QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) {
                bad(col, v);
            }
            m_app.setBytes(col, decoded.decoded.constData(), std::size_t(decoded.decoded.size()));
            return;
        }
        }
    }

    const std::vector<Column>& m_cols;
    RowAppender& m_app;
    QHash<QByteArray, int> m_byKey;
    qint64 m_rowNumber = 0;
};

bool isRow(pugi::xml_node n) {
    return is(n, kNsRow, "row");
}

// Walks the data section in document order and writes one dataset row for each current row,
// whether it stands alone or inside an insert or update group.
void readData(pugi::xml_node data, RowWriter& w) {
    auto one = [&](pugi::xml_node row, pugi::xml_node original) {
        try {
            if (original) {
                w.apply(original);
            }
            w.apply(row);
        } catch (...) {
            // Clears the half-filled row from the appender before the error travels on to read().
            // The commit below lies outside the try, so its own errors do not pass through here.
            w.discard();
            throw;
        }
        w.commit();
    };
    for (pugi::xml_node n : data.children()) {
        if (isRow(n)) {
            one(n, {});
        } else if (is(n, kNsRowset, "insert")) {
            for (pugi::xml_node r : n.children()) {
                if (isRow(r)) {
                    one(r, {});
                }
            }
        } else if (is(n, kNsRowset, "update")) {
            // An original applies to the next row in the same group and is then forgotten, so a
            // later row cannot inherit its values. A row with no original before it is written
            // from its own attributes alone.
            pugi::xml_node original;
            for (pugi::xml_node r : n.children()) {
                if (is(r, kNsRowset, "original")) {
                    for (pugi::xml_node o : r.children()) {
                        if (isRow(o)) {
                            original = o;
                            break;
                        }
                    }
                } else if (isRow(r)) {
                    one(r, original);
                    original = {};
                }
            }
        }
        // rs:delete: rows no longer in the record set.
    }
}

// The decoder works lazily: its result must be turned into a QString before hasError() means
// anything, which is why the string is built and thrown away.
bool validUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(decoder(bytes));
    return !decoder.hasError();
}

bool hasBom(const QByteArray& b) {
    return b.startsWith("\xEF\xBB\xBF") || b.startsWith("\xFF\xFE") || b.startsWith("\xFE\xFF");
}

} // namespace

// A quick guess from the first bytes, not a validation. A UTF-16 mark is enough by itself, because
// the '<' test below works on single-byte text; a UTF-8 mark is removed since trimmed() would not
// strip it.
bool RecordSetXmlReader::looksLikeXml(const QByteArray& head) {
    QByteArray t = head;
    if (t.startsWith("\xEF\xBB\xBF")) {
        t.remove(0, 3);
    }
    if (t.startsWith("\xFF\xFE") || t.startsWith("\xFE\xFF")) {
        return true;
    }
    return t.trimmed().startsWith('<');
}

void RecordSetXmlReader::readFile(const QString& path, TClientDataSet& ds, const Limits& limits) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        throw RecordSetXmlError(QStringLiteral("Não foi possível abrir '%1': %2").arg(path, f.errorString()));
    }
    // Asks for one byte more than the limit, so that read() can tell an oversized file from one
    // that fits exactly: with a limit of 100, a longer file arrives as 101 bytes and is refused.
    // The cap of 2^40 keeps the conversion and the + 1 from overflowing.
    QByteArray bytes = f.read(qint64(std::min<std::size_t>(limits.maxBytes, std::size_t(1) << 40)) + 1);
    read(bytes, ds, limits);
}

void RecordSetXmlReader::read(const QByteArray& xml, TClientDataSet& ds, const Limits& limits) {
    // The old content goes before anything is checked, so a refused document never leaves the
    // previous rows and fields in place.
    ds.close();
    ds.clearFields();
    if (std::size_t(xml.size()) > limits.maxBytes) {
        fail(QStringLiteral("documento maior que %1 bytes").arg(limits.maxBytes));
    }
    // Declared at this level because `input` may point to it until the document has been loaded.
    QByteArray converted;
    const QByteArray* input = &xml;
    pugi::xml_encoding encoding = pugi::encoding_auto;
    // Without a mark or a declaration naming the encoding, bytes that are no UTF-8 are code page 1252.
    if (!hasBom(xml) && !xml.left(200).contains("encoding") && !validUtf8(xml)) {
        converted = ansi::decode(xml).toUtf8();
        input = &converted;
        encoding = pugi::encoding_utf8;
    }
    pugi::xml_document doc;
    // The doctype is parsed only to refuse it; pugixml expands no entity a DTD declares.
    unsigned options = pugi::parse_default | pugi::parse_doctype;
    pugi::xml_parse_result res =
        doc.load_buffer(input->constData(), std::size_t(input->size()), options, encoding);
    if (!res) {
        fail(QStringLiteral("%1 (byte %2)").arg(QString::fromUtf8(res.description())).arg(res.offset));
    }
    pugi::xml_node root;
    for (pugi::xml_node n : doc.children()) {
        if (n.type() == pugi::node_doctype) {
            fail(QStringLiteral("declarações DTD não são aceitas"));
        }
        if (n.type() == pugi::node_element) {
            root = n;
        }
    }
    // Only the local name of the root is tested, so its prefix and namespace do not matter.
    if (!root || elementName(root).local != "xml") {
        fail(QStringLiteral("o elemento raiz não é 'xml'"));
    }
    pugi::xml_node schema;
    pugi::xml_node data;
    for (pugi::xml_node n : root.children()) {
        if (!schema && is(n, kNsSchema, "Schema")) {
            schema = n;
        } else if (!data && is(n, kNsRowset, "data")) {
            data = n;
        }
    }
    if (!schema) {
        fail(QStringLiteral("sem a seção de esquema (s:Schema)"));
    }
    if (!data) {
        fail(QStringLiteral("sem a seção de dados (rs:data)"));
    }
    // Runs before any field is added, so a faulty schema fails while the dataset is still empty.
    std::vector<Column> cols = readSchema(schema, limits);
    try {
        for (const Column& c : cols) {
            // Decimal fields are defined by precision and scale, all others by length, which stays
            // 0 except for sized strings.
            if (isDecimalType(c.type)) {
                ds.addBcdField(c.name, c.precision, c.scale, c.type, c.required);
            } else {
                ds.addField(c.name, c.type, c.size, c.required);
            }
        }
        // The order matters: the fields must exist before the dataset is created, and the load
        // begins on the created dataset. finish() ends the load before the cursor goes to the
        // first row.
        ds.createDataSet();
        RowAppender app = ds.beginLoad();
        RowWriter writer(cols, app);
        readData(data, writer);
        app.finish();
        ds.first();
    } catch (const RecordSetXmlError&) {
        // This handler has to precede the one for DataSetError, the base class. Otherwise a
        // message from fail() would go through fail() again and carry its prefix twice.
        ds.close();
        ds.clearFields();
        throw;
    } catch (const DataSetError& e) {
        ds.close();
        ds.clearFields();
        // Errors from the dataset or the appender are rethrown as RecordSetXmlError, so callers
        // see one error type for an unreadable document.
        fail(e.message());
    }
}

} // namespace varnelo::dataset

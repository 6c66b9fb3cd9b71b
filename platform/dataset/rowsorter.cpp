#include "platform/dataset/rowsorter.h"

#include "platform/dataset/ansicodec.h"

#include <QString>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace varnelo::dataset {

namespace {

// A field's part of a key is cut at this many bytes; rows tied on the cut part are put in order by
// their records, so the cut costs time on such ties only.
constexpr std::size_t kFieldKeyLimit = 256;
constexpr std::uint32_t kCut = 0x80000000u; // in Entry::length: a field of the key was cut
constexpr std::size_t kHead = 16;

struct Entry {
    std::uint64_t head[2]; // kHead key bytes from depth * kHead on, big-endian, zero-padded
    std::uint64_t offset;  // of the key in the key buffer
    std::uint32_t length;  // of the key, with kCut
    std::uint32_t pos;     // index in the rows given, for ties
};

bool before(const Entry& a, const Entry& b) {
    if (a.head[0] != b.head[0]) {
        return a.head[0] < b.head[0];
    }
    if (a.head[1] != b.head[1]) {
        return a.head[1] < b.head[1];
    }
    return a.pos < b.pos;
}

bool sameHead(const Entry& a, const Entry& b) {
    return a.head[0] == b.head[0] && a.head[1] == b.head[1];
}

void loadHead(Entry& e, const char* keys, std::size_t depth) {
    unsigned char buf[kHead] = {};
    const std::size_t len = e.length & ~kCut;
    const std::size_t from = depth * kHead;
    if (len > from) {
        std::memcpy(buf, keys + e.offset + from, std::min(kHead, len - from));
    }
    e.head[0] = qFromBigEndian<std::uint64_t>(buf);
    e.head[1] = qFromBigEndian<std::uint64_t>(buf + 8);
}

template <typename T> std::size_t putBig(std::uint8_t* out, T v) {
    qToBigEndian(v, out);
    return sizeof(T);
}

// The room encodeValue() may take for a value.
std::size_t boundOf(const CellView& v, const Slot& s) {
    if (!s.variable) {
        return 8;
    }
    std::uint32_t len;
    v.bytes(s, len);
    if (isWideType(s.type)) {
        return 3 * std::size_t(len / 2) + 3;
    }
    if (isTextType(s.type)) {
        return ansi::sortKeyBound(len);
    }
    return 2 * std::size_t(len) + 2;
}

// The bytes of a field's value (after its null marker) that compare as compareCells() does; returns
// how many were written. Doubles compare as numbers, so -0 is 0; NaN, which compares with nothing,
// goes after every number.
std::size_t encodeValue(const CellView& v, const Slot& s, bool ci, std::uint8_t* out) {
    switch (s.type) {
    case ftFloat:
    case ftCurrency:
    case ftDateTime: {
        double x = v.get<double>(s);
        std::uint64_t bits =
            std::isnan(x) ? 0x7FF8000000000000ull : std::bit_cast<std::uint64_t>(x == 0 ? 0.0 : x);
        bits = bits >> 63 ? ~bits : bits | (1ull << 63);
        return putBig(out, bits);
    }
    case ftShortint:
        return putBig(out, std::uint8_t(v.get<std::int8_t>(s) ^ 0x80));
    case ftByte:
    case ftBoolean:
        return putBig(out, v.get<std::uint8_t>(s));
    case ftSmallint:
        return putBig(out, std::uint16_t(std::uint16_t(v.get<std::int16_t>(s)) ^ 0x8000u));
    case ftWord:
        return putBig(out, v.get<std::uint16_t>(s));
    case ftInteger:
    case ftAutoInc:
    case ftDate:
    case ftTime:
        return putBig(out, std::uint32_t(v.get<std::int32_t>(s)) ^ 0x80000000u);
    case ftLongWord:
        return putBig(out, v.get<std::uint32_t>(s));
    default:
        break;
    }
    if (!s.variable) {
        return putBig(out, std::uint64_t(readInteger(v, s)) ^ (1ull << 63));
    }
    std::uint32_t len;
    const char* p = v.bytes(s, len);
    if (isWideType(s.type)) {
        // Code units as compared case-sensitively, shorter first: a unit is two bytes, except
        // 0 which is 00 00 01; the end is 00 00 00.
        std::uint8_t* o = out;
        for (std::uint32_t i = 0; i + 1 < len; i += 2) {
            std::uint16_t u;
            std::memcpy(&u, p + i, 2);
            if (u == 0) {
                *o++ = 0;
                *o++ = 0;
                *o++ = 1;
            } else {
                o += putBig(o, u);
            }
        }
        *o++ = 0;
        *o++ = 0;
        *o++ = 0;
        return std::size_t(o - out);
    }
    if (isTextType(s.type)) {
        return ansi::sortKey(p, len, ci, out);
    }
    // Bytes as memcmp orders them, shorter first: 0 is 00 01, the end is 00 00.
    std::uint8_t* o = out;
    for (std::uint32_t i = 0; i < len; ++i) {
        *o++ = std::uint8_t(p[i]);
        if (p[i] == 0) {
            *o++ = 1;
        }
    }
    *o++ = 0;
    *o++ = 0;
    return std::size_t(o - out);
}

} // namespace

int RowSorter::compareCells(const CellView& a, const CellView& b, int col, const Slot& s, bool ci) {
    bool na = a.isNull(col);
    bool nb = b.isNull(col);
    if (na || nb) {
        return na == nb ? 0 : (na ? -1 : 1);
    }
    switch (s.type) {
    case ftFloat:
    case ftCurrency:
    case ftDateTime: {
        double x = a.get<double>(s);
        double y = b.get<double>(s);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    default:
        break;
    }
    if (s.variable) {
        std::uint32_t la, lb;
        const char* pa = a.bytes(s, la);
        const char* pb = b.bytes(s, lb);
        if (isWideType(s.type)) {
            return QStringView(reinterpret_cast<const QChar*>(pa), qsizetype(la / 2))
                .compare(QStringView(reinterpret_cast<const QChar*>(pb), qsizetype(lb / 2)),
                         ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
        }
        if (isTextType(s.type)) {
            return ansi::collate(pa, la, pb, lb, ci);
        }
        int c = std::memcmp(pa, pb, std::min(la, lb));
        return c != 0 ? c : (la < lb ? -1 : (la > lb ? 1 : 0));
    }
    std::int64_t x = readInteger(a, s);
    std::int64_t y = readInteger(b, s);
    return x < y ? -1 : (x > y ? 1 : 0);
}

void RowSorter::sort(const RecordStore& store, const std::vector<SortKey>& keys,
                     std::vector<std::uint32_t>& rows) {
    const std::size_t n = rows.size();
    if (n < 2 || keys.empty()) {
        return;
    }
    // The keys, one after another in storage order. A field's part is its null marker (0 null, 1
    // not), then its value's bytes; a descending field has all its bytes inverted. A key stops
    // after a cut field, so no key is the beginning of another.
    std::vector<Entry> entries(n);
    Arena buffer;
    buffer.reserve(n * 16);
    for (std::size_t i = 0; i < n; ++i) {
        const CellView v = store.view(rows[i]);
        const std::size_t start = buffer.size();
        bool cut = false;
        for (const SortKey& k : keys) {
            const Slot& s = store.columns[std::size_t(k.col)];
            const bool null = v.isNull(k.col);
            const bool wideCi = !null && isWideType(s.type) && k.caseInsensitive;
            const std::size_t at = buffer.grow(1 + (null || wideCi ? 0 : boundOf(v, s)));
            auto* out = reinterpret_cast<std::uint8_t*>(buffer.data() + at);
            out[0] = null ? 0 : 1;
            std::size_t len = 1;
            if (wideCi) {
                // Qt's case folding has no key form: such ties go to the records.
                cut = true;
            } else if (!null) {
                len += encodeValue(v, s, k.caseInsensitive, out + 1);
                if (len > 1 + kFieldKeyLimit) {
                    len = 1 + kFieldKeyLimit;
                    cut = true;
                }
            }
            if (k.descending) {
                for (std::size_t j = 0; j < len; ++j) {
                    out[j] = std::uint8_t(~out[j]);
                }
            }
            buffer.truncate(at + len);
            if (cut) {
                break;
            }
        }
        entries[i].offset = start;
        entries[i].length = std::uint32_t(buffer.size() - start) | (cut ? kCut : 0);
        entries[i].pos = std::uint32_t(i);
    }
    const char* bytes = buffer.data();
    for (Entry& e : entries) {
        loadHead(e, bytes, 0);
    }
    std::sort(entries.begin(), entries.end(), before);

    // Runs tied on their heads look at the next bytes of their keys, until the keys end.
    struct Run {
        std::size_t begin, end, depth;
    };
    std::vector<Run> ties;
    const auto findTies = [&](std::size_t begin, std::size_t end, std::size_t depth) {
        for (std::size_t i = begin; i < end;) {
            std::size_t j = i + 1;
            while (j < end && sameHead(entries[i], entries[j])) {
                ++j;
            }
            if (j - i > 1) {
                ties.push_back({i, j, depth});
            }
            i = j;
        }
    };
    const auto byRecords = [&](const Entry& a, const Entry& b) {
        const CellView x = store.view(rows[a.pos]);
        const CellView y = store.view(rows[b.pos]);
        for (const SortKey& k : keys) {
            int c = compareCells(x, y, k.col, store.columns[std::size_t(k.col)], k.caseInsensitive);
            if (c != 0) {
                return k.descending ? c > 0 : c < 0;
            }
        }
        return a.pos < b.pos;
    };
    findTies(0, n, 0);
    while (!ties.empty()) {
        const Run r = ties.back();
        ties.pop_back();
        const Entry& first = entries[r.begin];
        if ((first.length & ~kCut) <= (r.depth + 1) * kHead) {
            // Whole keys equal: already in their first order, unless they were cut.
            if (first.length & kCut) {
                std::sort(entries.begin() + std::ptrdiff_t(r.begin), entries.begin() + std::ptrdiff_t(r.end),
                          byRecords);
            }
            continue;
        }
        for (std::size_t i = r.begin; i < r.end; ++i) {
            loadHead(entries[i], bytes, r.depth + 1);
        }
        std::sort(entries.begin() + std::ptrdiff_t(r.begin), entries.begin() + std::ptrdiff_t(r.end), before);
        findTies(r.begin, r.end, r.depth + 1);
    }

    std::vector<std::uint32_t> sorted(n);
    for (std::size_t i = 0; i < n; ++i) {
        sorted[i] = rows[entries[i].pos];
    }
    rows.swap(sorted);
}

} // namespace varnelo::dataset

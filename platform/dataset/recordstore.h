#pragma once
// Compact row storage of a TClientDataSet (internal to the dataset).
//
// A record is [null bits][fixed columns][variable bytes]: one null bit per column (set = null), then
// each column's fixed slot at its offset (integers at their own width, doubles, day numbers,
// milliseconds, BCD as a scaled 64-bit integer) and, for text and binary columns, a slot of two
// u32 (offset of the bytes from the start of the record, length). Records live back to back in one
// arena; a row id indexes the table of record offsets, and a deleted row keeps its id with the
// offset kDeleted. Edited rows are written anew at the end of the arena; the old bytes are garbage
// until the arena is compacted.

#include "platform/dataset/tfieldtype.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace varnelo::dataset {

// Growable byte buffer without zero-filling.
class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() { std::free(m_data); }

    char* data() { return m_data; }
    const char* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_cap; }
    void reserve(std::size_t cap) {
        if (cap <= m_cap) {
            return;
        }
        char* p = static_cast<char*>(std::realloc(m_data, cap));
        if (!p) {
            throw std::bad_alloc();
        }
        m_data = p;
        m_cap = cap;
    }
    // Room for n more bytes; returns the offset where they start.
    std::size_t grow(std::size_t n) {
        if (m_size + n > m_cap) {
            std::size_t want = m_cap < 4096 ? 4096 : m_cap + m_cap / 2;
            reserve(want < m_size + n ? m_size + n : want);
        }
        std::size_t at = m_size;
        m_size += n;
        return at;
    }
    void truncate(std::size_t n) { m_size = n; }
    void swap(Arena& o) noexcept {
        std::swap(m_data, o.m_data);
        std::swap(m_size, o.m_size);
        std::swap(m_cap, o.m_cap);
    }
    void clear() {
        std::free(m_data);
        m_data = nullptr;
        m_size = m_cap = 0;
    }
    void shrinkToFit() {
        if (m_size && m_size < m_cap) {
            char* p = static_cast<char*>(std::realloc(m_data, m_size));
            if (p) {
                m_data = p;
                m_cap = m_size;
            }
        }
    }

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_cap = 0;
};

struct Slot {
    TFieldType type = ftUnknown;
    int offset = 0; // in the record
    int width = 0;  // bytes of the fixed slot
    bool variable = false;
};

// Where one record's bytes are: `fixed` is the record start (null bits first); variable offsets
// are relative to `varBase`.
struct CellView {
    const char* fixed = nullptr;
    const char* varBase = nullptr;

    bool isNull(int col) const { return (std::uint8_t(fixed[col >> 3]) >> (col & 7)) & 1; }
    template <typename T> T get(const Slot& s) const {
        T v;
        std::memcpy(&v, fixed + s.offset, sizeof(T));
        return v;
    }
    const char* bytes(const Slot& s, std::uint32_t& len) const {
        std::uint32_t off;
        std::memcpy(&off, fixed + s.offset, 4);
        std::memcpy(&len, fixed + s.offset + 4, 4);
        return varBase + off;
    }
};

class RecordStore {
public:
    static constexpr std::uint64_t kDeleted = ~std::uint64_t(0);

    std::vector<Slot> columns;
    int nullBytes = 0;
    int fixedSize = 0;
    Arena arena;
    std::vector<std::uint64_t> offsets; // by row id
    std::size_t live = 0;
    std::size_t garbage = 0;

    static int slotWidth(TFieldType t) {
        switch (t) {
        case ftShortint:
        case ftByte:
        case ftBoolean:
            return 1;
        case ftSmallint:
        case ftWord:
            return 2;
        case ftInteger:
        case ftAutoInc:
        case ftLongWord:
        case ftDate:
        case ftTime:
            return 4;
        default:
            return 8;
        }
    }

    void layout(const std::vector<TFieldType>& types) {
        columns.clear();
        nullBytes = int((types.size() + 7) / 8);
        int off = nullBytes;
        for (TFieldType t : types) {
            Slot s;
            s.type = t;
            s.offset = off;
            s.width = slotWidth(t);
            s.variable = isVariableType(t);
            off += s.width;
            columns.push_back(s);
        }
        fixedSize = off;
    }

    void clearRows() {
        arena.clear();
        offsets.clear();
        live = 0;
        garbage = 0;
    }

    bool isLive(std::size_t row) const { return row < offsets.size() && offsets[row] != kDeleted; }
    CellView view(std::size_t row) const {
        const char* p = arena.data() + offsets[row];
        return CellView{p, p};
    }
    std::size_t recordSize(std::size_t row) const {
        const char* p = arena.data() + offsets[row];
        std::size_t end = std::size_t(fixedSize);
        for (const Slot& s : columns) {
            if (s.variable) {
                std::uint32_t off, len;
                std::memcpy(&off, p + s.offset, 4);
                std::memcpy(&len, p + s.offset + 4, 4);
                if (off + len > end) {
                    end = off + len;
                }
            }
        }
        return end;
    }
    void remove(std::size_t row) {
        garbage += recordSize(row);
        offsets[row] = kDeleted;
        --live;
    }
};

} // namespace varnelo::dataset

namespace varnelo::dataset {

// The record being edited or inserted: same fixed layout, variable bytes in a side buffer.
struct EditBuffer {
    std::vector<char> fixed;
    std::vector<char> var;
    std::size_t varUsed = 0; // bytes of `var` still referenced

    void reset(const RecordStore& st) {
        fixed.assign(std::size_t(st.fixedSize), 0);
        std::memset(fixed.data(), 0xFF, std::size_t(st.nullBytes));
        var.clear();
        varUsed = 0;
    }
    void load(const RecordStore& st, const CellView& v) {
        fixed.assign(v.fixed, v.fixed + st.fixedSize);
        var.clear();
        varUsed = 0;
        for (const Slot& s : st.columns) {
            if (s.variable) {
                std::uint32_t len;
                const char* p = v.bytes(s, len);
                writeVar(s, p, len);
            }
        }
    }
    CellView view() const { return CellView{fixed.data(), var.data()}; }
    void setNullBit(int col, bool null) {
        auto& b = reinterpret_cast<std::uint8_t&>(fixed[std::size_t(col >> 3)]);
        if (null) {
            b = std::uint8_t(b | (1u << (col & 7)));
        } else {
            b = std::uint8_t(b & ~(1u << (col & 7)));
        }
    }
    void setNull(int col, const Slot& s) {
        setNullBit(col, true);
        if (s.variable) {
            std::uint32_t len;
            std::memcpy(&len, fixed.data() + s.offset + 4, 4);
            varUsed -= len;
        }
        std::memset(fixed.data() + s.offset, 0, std::size_t(s.width));
    }
    template <typename T> void setFixed(int col, const Slot& s, T v) {
        setNullBit(col, false);
        std::memcpy(fixed.data() + s.offset, &v, sizeof(T));
    }
    void setVar(int col, const Slot& s, const char* p, std::size_t len) {
        std::uint32_t old;
        std::memcpy(&old, fixed.data() + s.offset + 4, 4);
        bool wasNull = (std::uint8_t(fixed[std::size_t(col >> 3)]) >> (col & 7)) & 1;
        if (!wasNull) {
            varUsed -= old;
        }
        setNullBit(col, false);
        writeVar(s, p, len);
    }
    // Appends the record in compact form; returns its offset in the arena.
    std::size_t store(Arena& arena, const RecordStore& st) const {
        std::size_t total = std::size_t(st.fixedSize) + varUsed;
        std::size_t at = arena.grow(total);
        char* rec = arena.data() + at;
        std::memcpy(rec, fixed.data(), std::size_t(st.fixedSize));
        std::uint32_t pos = std::uint32_t(st.fixedSize);
        for (const Slot& s : st.columns) {
            if (!s.variable) {
                continue;
            }
            std::uint32_t off, len;
            std::memcpy(&off, fixed.data() + s.offset, 4);
            std::memcpy(&len, fixed.data() + s.offset + 4, 4);
            if (len) {
                std::memcpy(rec + pos, var.data() + off, len);
            }
            std::uint32_t newOff = len ? pos : 0;
            std::memcpy(rec + s.offset, &newOff, 4);
            pos += len;
        }
        return at;
    }

private:
    void writeVar(const Slot& s, const char* p, std::size_t len) {
        std::uint32_t off = std::uint32_t(var.size());
        std::uint32_t l = std::uint32_t(len);
        var.insert(var.end(), p, p + len);
        varUsed += len;
        std::memcpy(fixed.data() + s.offset, &off, 4);
        std::memcpy(fixed.data() + s.offset + 4, &l, 4);
    }
};

} // namespace varnelo::dataset

namespace varnelo::dataset {

// Integer-like columns (integers, booleans, BCD as unscaled) as 64 bits.
inline std::int64_t readInteger(const CellView& v, const Slot& s) {
    switch (s.type) {
    case ftShortint:
        return v.get<std::int8_t>(s);
    case ftByte:
    case ftBoolean:
        return v.get<std::uint8_t>(s);
    case ftSmallint:
        return v.get<std::int16_t>(s);
    case ftWord:
        return v.get<std::uint16_t>(s);
    case ftInteger:
    case ftAutoInc:
    case ftDate:
    case ftTime:
        return v.get<std::int32_t>(s);
    case ftLongWord:
        return v.get<std::uint32_t>(s);
    case ftLargeint:
    case ftBCD:
    case ftFMTBcd:
        return v.get<std::int64_t>(s);
    default:
        return 0;
    }
}

// Writes an integer-like value into a fixed slot of `width` bytes at p (value already range-checked).
inline void writeInteger(char* p, const Slot& s, std::int64_t v) {
    switch (s.width) {
    case 1: {
        auto x = std::int8_t(v);
        std::memcpy(p, &x, 1);
        break;
    }
    case 2: {
        auto x = std::int16_t(v);
        std::memcpy(p, &x, 2);
        break;
    }
    case 4: {
        auto x = std::int32_t(v);
        std::memcpy(p, &x, 4);
        break;
    }
    default:
        std::memcpy(p, &v, 8);
        break;
    }
}

// The range an integer slot type accepts.
inline bool integerFits(TFieldType t, std::int64_t v) {
    switch (t) {
    case ftShortint:
        return v >= -128 && v <= 127;
    case ftByte:
        return v >= 0 && v <= 255;
    case ftSmallint:
        return v >= -32768 && v <= 32767;
    case ftWord:
        return v >= 0 && v <= 65535;
    case ftInteger:
    case ftAutoInc:
        return v >= INT32_MIN && v <= INT32_MAX;
    case ftLongWord:
        return v >= 0 && v <= UINT32_MAX;
    default:
        return true;
    }
}

} // namespace varnelo::dataset

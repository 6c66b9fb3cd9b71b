/*
 * Both string kinds are passed around as a pointer to their first character, with the header just
 * before it in the same malloc block. The small helpers step back to that header, so a non-null
 * pointer must have been made in the matching layout. Host strings are shared through a count,
 * while a BSTR has no count and is freed outright.
 */
#include "platform/win/hoststring.h"

#include "platform/text/codepage.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace varnelo::win {

namespace {

constexpr std::size_t HeaderBytes = 8;

std::int32_t* header(HostStr s) {
    return reinterpret_cast<std::int32_t*>(const_cast<char*>(s) - HeaderBytes);
}

// The count is a plain integer in the block, so atomic_ref gives atomic access without changing
// the layout.
std::atomic_ref<std::int32_t> refCount(HostStr s) {
    return std::atomic_ref<std::int32_t>(header(s)[0]);
}

std::uint32_t* bstrHeader(Bstr b) {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(b) - 4);
}

} // namespace

HostStr hostStringNew(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return nullptr;
    const std::size_t n = std::size_t(bytes.size());
    // Five bytes of text take 8 + 5 + 1 = 14 bytes, the last one for the terminator.
    auto* block = static_cast<char*>(std::malloc(HeaderBytes + n + 1));
    if (!block)
        throw std::bad_alloc();
    const std::int32_t fields[2] = {1, std::int32_t(n)};
    std::memcpy(block, fields, sizeof fields);
    std::memcpy(block + HeaderBytes, bytes.constData(), n);
    block[HeaderBytes + n] = '\0';
    return block + HeaderBytes;
}

HostStr hostStringFromText(const QString& text) {
    return hostStringNew(text::CodePage::toWindows1252(text));
}

void hostStringAddRef(HostStr s) {
    if (!s || refCount(s).load() < 0)
        return;
    refCount(s).fetch_add(1);
}

void hostStringRelease(HostStr s) {
    if (!s || refCount(s).load() < 0)
        return;
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    if (refCount(s).fetch_sub(1) == 1)
        std::free(header(s));
}

std::int32_t hostStringLength(HostStr s) {
    return s ? header(s)[1] : 0;
}

std::int32_t hostStringRefCount(HostStr s) {
    return s ? header(s)[0] : 0;
}

QByteArray hostStringBytes(HostStr s) {
    if (!s)
        return {};
    return QByteArray(s, hostStringLength(s));
}

QString hostStringText(HostStr s) {
    return text::CodePage::fromWindows1252(hostStringBytes(s));
}

// Unlike hostStringNew, empty text still gets a block: 6 bytes holding length 0 and the
// terminator.
Bstr bstrAlloc(const QString& text) {
    const std::size_t units = std::size_t(text.size());
    auto* block = static_cast<char*>(std::malloc(4 + (units + 1) * 2));
    if (!block)
        throw std::bad_alloc();
    const std::uint32_t bytes = std::uint32_t(units * 2);
    std::memcpy(block, &bytes, 4);
    std::memcpy(block + 4, text.utf16(), units * 2);
    std::memset(block + 4 + units * 2, 0, 2);
    return reinterpret_cast<Bstr>(block + 4);
}

void bstrFree(Bstr b) {
    if (b)
        std::free(bstrHeader(b));
}

std::uint32_t bstrByteLength(Bstr b) {
    return b ? *bstrHeader(b) : 0;
}

QString bstrText(Bstr b) {
    if (!b)
        return {};
    return QString::fromUtf16(b, qsizetype(bstrByteLength(b) / 2));
}

void bstrAssign(Bstr* result, const QString& text) {
    if (!result)
        return;
    // Allocating before freeing leaves *result intact if the allocation throws.
    Bstr fresh = bstrAlloc(text);
    bstrFree(*result);
    *result = fresh;
}

} // namespace varnelo::win

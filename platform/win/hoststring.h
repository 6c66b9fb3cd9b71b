#pragma once
// The binary interface between the host and the plug-in: the host's reference-counted 8-bit
// strings, the BSTR results of the wide-string exports, and the signatures of the six exports and
// of the host's "SetLibOpen" call-back. One header for both sides, so the layout lives in one place.
//
// Host string layout (what a HostStr points at):
//   [-8] int32 reference count (-1: a constant that is never counted or freed)
//   [-4] int32 length in bytes
//   [ 0] the bytes, code page 1252, followed by one zero byte
// The empty string is a null pointer. Blocks are allocated with malloc, so whichever side drops the
// last reference frees them; the plug-in only takes and releases references, never writes.
//
// BSTR layout (what a Bstr points at):
//   [-4] uint32 length in bytes, without the terminator
//   [ 0] UTF-16 code units, followed by one zero code unit
// A null Bstr is the empty string. Blocks are allocated with malloc; bstrFree releases them.
//
// Calling convention: plain C on every build here. A 32-bit Windows build would put the host's
// register convention into VARNELO_HOST_CALL, and nowhere else.
//
// Errors: only allocation can fail (std::bad_alloc); a null pointer is always a valid (empty) value.

#include <QByteArray>
#include <QString>
#include <cstdint>

#if !defined(VARNELO_HOST_CALL)
#define VARNELO_HOST_CALL
#endif

// How the plug-in's exports and the host's call-back are made visible to the other side.
#if defined(_WIN32)
#define VARNELO_MODULE_EXPORT extern "C" __declspec(dllexport)
#else
#define VARNELO_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace varnelo::win {

using HostStr = const char*;
using Bstr = char16_t*;
// A window as the host hands it over: the native id (QWidget::winId) of one of its widgets, 0 for none.
using HostWindow = std::uintptr_t;

// A new host string holding `bytes`, with one reference; null for empty bytes.
HostStr hostStringNew(const QByteArray& bytes);
// The same from text, encoded in code page 1252.
HostStr hostStringFromText(const QString& text);
void hostStringAddRef(HostStr s);
// Drops one reference and frees the block at zero; constants and null are left alone.
void hostStringRelease(HostStr s);
std::int32_t hostStringLength(HostStr s);
std::int32_t hostStringRefCount(HostStr s);
QByteArray hostStringBytes(HostStr s);
QString hostStringText(HostStr s);

// Holds one reference to a host string for its lifetime (what the plug-in does with every string
// parameter: take a reference on entry, release it on exit).
class HostStringRef {
public:
    explicit HostStringRef(HostStr s) : m_s(s) { hostStringAddRef(m_s); }
    ~HostStringRef() { hostStringRelease(m_s); }
    HostStringRef(const HostStringRef&) = delete;
    HostStringRef& operator=(const HostStringRef&) = delete;

    HostStr get() const { return m_s; }
    QString text() const { return hostStringText(m_s); }

private:
    HostStr m_s;
};

// A host string owned by the host side: created with one reference, released when it goes.
class OwnedHostString {
public:
    explicit OwnedHostString(const QString& text) : m_s(hostStringFromText(text)) {}
    ~OwnedHostString() { hostStringRelease(m_s); }
    OwnedHostString(const OwnedHostString&) = delete;
    OwnedHostString& operator=(const OwnedHostString&) = delete;
    HostStr get() const { return m_s; }

private:
    HostStr m_s;
};

Bstr bstrAlloc(const QString& text);
void bstrFree(Bstr b);
std::uint32_t bstrByteLength(Bstr b);
QString bstrText(Bstr b);
// Stores a new BSTR of `text` into *result, freeing the one it held (the wide-string export result).
void bstrAssign(Bstr* result, const QString& text);

// The exports of the plug-in, as the host looks them up by name.
extern "C" {
using CallProcFn = void VARNELO_HOST_CALL (*)(HostStr caption, HostWindow parentWindow,
                                              std::uint32_t hostToken, std::uint32_t unused,
                                              HostStr databaseName, HostStr userName, HostStr password,
                                              HostStr unusedText);
using WideResultFn = void VARNELO_HOST_CALL (*)(Bstr* result);
using IntResultFn = std::int32_t VARNELO_HOST_CALL (*)();
using NewPositionFn = void VARNELO_HOST_CALL (*)();
// The host's call-back, looked up by the plug-in in the running program.
using SetLibOpenFn = void VARNELO_HOST_CALL (*)(std::uint32_t hostToken);
}

inline constexpr const char* CallProcName = "CallProc";
inline constexpr const char* DescriptionName = "Description";
inline constexpr const char* CategoryName = "Category";
inline constexpr const char* SelectIconName = "SelectIcon";
inline constexpr const char* CategoryIconName = "CategoryIcon";
inline constexpr const char* NewPositionName = "NewPosition";
inline constexpr const char* SetLibOpenName = "SetLibOpen";

} // namespace varnelo::win

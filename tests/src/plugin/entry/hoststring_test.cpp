#include "platform/win/hoststring.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace varnelo::win;

TEST(HostString, LayoutIsCountThenLengthThenBytes) {
    HostStr s = hostStringNew(QByteArray("Força", -1)); // bytes as given (UTF-8 here, 6 bytes)
    ASSERT_NE(s, nullptr);
    std::int32_t header[2];
    std::memcpy(header, s - 8, 8);
    EXPECT_EQ(header[0], 1); // reference count
    EXPECT_EQ(header[1], 6); // length
    EXPECT_EQ(s[6], '\0');
    EXPECT_EQ(hostStringBytes(s), QByteArray("Força"));
    hostStringRelease(s);

    EXPECT_EQ(hostStringNew(QByteArray()), nullptr); // empty is null
    EXPECT_EQ(hostStringLength(nullptr), 0);
    EXPECT_EQ(hostStringText(nullptr), QString());
}

TEST(HostString, TextIsCodePage1252) {
    OwnedHostString s(QStringLiteral("Força de Vendas"));
    EXPECT_EQ(hostStringLength(s.get()), 15);
    EXPECT_EQ(static_cast<unsigned char>(s.get()[3]), 0xE7); // ç in 1252
    EXPECT_EQ(hostStringText(s.get()), QStringLiteral("Força de Vendas"));
}

TEST(HostString, ReferencesAreTakenAndReleasedButConstantsAreLeftAlone) {
    HostStr s = hostStringFromText(QStringLiteral("abc"));
    {
        HostStringRef r(s);
        EXPECT_EQ(hostStringRefCount(s), 2);
        EXPECT_EQ(r.text(), QStringLiteral("abc"));
    }
    EXPECT_EQ(hostStringRefCount(s), 1);
    hostStringRelease(s); // freed here (the sanitizer build checks it)

    // A constant string as a compiler would lay it out: count -1, never counted or freed.
    alignas(4) static char constant[] = {'\xff', '\xff', '\xff', '\xff', 2, 0, 0, 0, 'o', 'k', 0};
    HostStr c = constant + 8;
    hostStringAddRef(c);
    hostStringRelease(c);
    hostStringRelease(c);
    EXPECT_EQ(hostStringRefCount(c), -1);
    EXPECT_EQ(hostStringText(c), QStringLiteral("ok"));
}

TEST(Bstr, ByteLengthThenUtf16ThenZero) {
    Bstr b = bstrAlloc(QStringLiteral("Caixa de Entrada"));
    std::uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<char*>(b) - 4, 4);
    EXPECT_EQ(bytes, 32u);
    EXPECT_EQ(b[0], u'C');
    EXPECT_EQ(b[16], u'\0');
    EXPECT_EQ(bstrText(b), QStringLiteral("Caixa de Entrada"));

    bstrAssign(&b, QStringLiteral("Força")); // replaces and frees the previous one
    EXPECT_EQ(bstrByteLength(b), 10u);
    EXPECT_EQ(bstrText(b), QStringLiteral("Força"));
    bstrFree(b);
    EXPECT_EQ(bstrText(nullptr), QString());
    bstrAssign(nullptr, QStringLiteral("x")); // no target: nothing happens
}

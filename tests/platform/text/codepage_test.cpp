/*
 * Checks the conversion between bytes and UTF-16 text for the Windows-1252 and DOS 437 pages. Two
 * tables drive it: one pairs single bytes with characters and runs both ways, the other fixes what
 * encode writes for text a page cannot hold and how many characters it counts as inexact. Sweeps
 * over all 256 bytes and over pseudo-random input then check the general promises: decoding loses
 * nothing, and encoding never yields more bytes than the text has UTF-16 units.
 */
#include "platform/text/codepage.h"
#include "tests/platform/text/qstringprinter.h"

#include <QSet>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>

using varnelo::text::CodePage;
using Id = CodePage::Id;

namespace {

// One byte and the character it stands for on a page; the name becomes part of the test's name, so
// it may hold only letters, digits and underscores and must be unique in the table.
struct ByteCase {
    const char* name;
    Id page;
    unsigned char byte;
    char32_t character;
};

class DecodeByte : public ::testing::TestWithParam<ByteCase> {};

TEST_P(DecodeByte, MapsToCharacterAndBack) {
    const ByteCase& c = GetParam();
    // The byte is kept unsigned in the table and converted here, because plain char may be signed
    // and values from 0x80 up would then turn negative.
    const char raw = static_cast<char>(c.byte);
    const QString decoded = CodePage::decode(c.page, QByteArrayView(&raw, 1));
    // Must stop the test on failure, since front() on an empty string is not allowed.
    ASSERT_EQ(decoded.size(), 1);
    EXPECT_EQ(char32_t(decoded.front().unicode()), c.character);
    // Starting from -1 shows that encode really writes the count, as an untouched variable would
    // not equal 0.
    qsizetype inexact = -1;
    EXPECT_EQ(CodePage::encode(c.page, decoded, &inexact), QByteArray(1, raw));
    EXPECT_EQ(inexact, 0);
}

// The bytes 0x81 and 0x9D have no printable character on Windows-1252 and are expected to decode
// to the code point of the same number, so that they can be written back unchanged.
INSTANTIATE_TEST_SUITE_P(Table, DecodeByte,
                         ::testing::Values(ByteCase{"w1252_ascii", Id::Windows1252, 0x41, U'A'},
                                           ByteCase{"w1252_euro", Id::Windows1252, 0x80, U'€'},
                                           ByteCase{"w1252_left_quote", Id::Windows1252, 0x93, U'“'},
                                           ByteCase{"w1252_s_caron", Id::Windows1252, 0x8A, U'Š'},
                                           ByteCase{"w1252_undefined_81", Id::Windows1252, 0x81, 0x81},
                                           ByteCase{"w1252_undefined_9d", Id::Windows1252, 0x9D, 0x9D},
                                           ByteCase{"w1252_a_tilde_upper", Id::Windows1252, 0xC3, U'Ã'},
                                           ByteCase{"w1252_c_cedilla", Id::Windows1252, 0xE7, U'ç'},
                                           ByteCase{"w1252_y_diaeresis", Id::Windows1252, 0xFF, U'ÿ'},
                                           ByteCase{"d437_top_left", Id::Dos437, 0xDA, U'┌'},
                                           ByteCase{"d437_top_right", Id::Dos437, 0xBF, U'┐'},
                                           ByteCase{"d437_bottom_left", Id::Dos437, 0xC0, U'└'},
                                           ByteCase{"d437_bottom_right", Id::Dos437, 0xD9, U'┘'},
                                           ByteCase{"d437_horizontal", Id::Dos437, 0xC4, U'─'},
                                           ByteCase{"d437_vertical", Id::Dos437, 0xB3, U'│'},
                                           ByteCase{"d437_c_cedilla_upper", Id::Dos437, 0x80, U'Ç'},
                                           ByteCase{"d437_c_cedilla", Id::Dos437, 0x87, U'ç'},
                                           ByteCase{"d437_a_acute", Id::Dos437, 0xA0, U'á'},
                                           ByteCase{"d437_sharp_s", Id::Dos437, 0xE1, U'ß'},
                                           ByteCase{"d437_degree", Id::Dos437, 0xF8, U'°'},
                                           ByteCase{"d437_nbsp", Id::Dos437, 0xFF, 0xA0}),
                         [](const auto& row) { return std::string(row.param.name); });

// All byte values in ascending order, the zero byte included, so text[b] is the character decoded
// from byte b.
QByteArray allBytes() {
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(static_cast<char>(b));
    return bytes;
}

TEST(CodePage, EveryByteSurvivesDecodeAndEncode) {
    for (Id page : {Id::Windows1252, Id::Dos437}) {
        const QByteArray bytes = allBytes();
        const QString text = CodePage::decode(page, bytes);
        ASSERT_EQ(text.size(), 256);
        qsizetype inexact = -1;
        EXPECT_EQ(CodePage::encode(page, text, &inexact), bytes);
        EXPECT_EQ(inexact, 0);
        // Each byte has its own character.
        QSet<QChar> distinct(text.begin(), text.end());
        // With 256 different characters no two bytes share one, which is what makes an exact way
        // back possible.
        EXPECT_EQ(distinct.size(), 256);
    }
}

TEST(CodePage, DatabaseFlagTextIsItsWindowsBytes) {
    // The escapes spell N, 0xC3, O. In the next line the escape may be followed directly by O
    // because that is not a hexadecimal digit.
    EXPECT_EQ(CodePage::toWindows1252(u"NÃO"), QByteArray("\x4E\xC3\x4F"));
    EXPECT_EQ(CodePage::fromWindows1252("N\xC3O"), QStringLiteral("NÃO"));
}

struct EncodeCase {
    const char* name;
    Id page;
    // Read up to its terminating zero, as are the expected bytes, so a case cannot contain a zero
    // character.
    const char16_t* text;
    const char* bytes;
    // Counts replaced characters, whether they became a base letter or a question mark. A
    // surrogate pair counts once.
    qsizetype inexact;
};

class EncodePolicy : public ::testing::TestWithParam<EncodeCase> {};

// Letters that lack a place on the page fall back to their base letter if they have one, the rest
// become '?'. On DOS 437 "NÃO ação" gives "NAO a\x87ao" with a count of 2: both tilde letters lose
// their accent, while ç exists there and is exact.
TEST_P(EncodePolicy, ReplacesWhatThePageLacks) {
    const EncodeCase& c = GetParam();
    qsizetype inexact = -1;
    EXPECT_EQ(CodePage::encode(c.page, QStringView(c.text), &inexact), QByteArray(c.bytes));
    EXPECT_EQ(inexact, c.inexact);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EncodePolicy,
    ::testing::Values(
        EncodeCase{"w1252_portuguese_exact", Id::Windows1252, u"ação É", "a\xE7\xE3o \xC9", 0},
        EncodeCase{"w1252_typographic_exact", Id::Windows1252, u"“€” — Ÿ", "\x93\x80\x94 \x97 \x9F", 0},
        EncodeCase{"w1252_macron_to_base", Id::Windows1252, u"Āő", "Ao", 2},
        EncodeCase{"w1252_box_drawing_unknown", Id::Windows1252, u"┌─┐", "???", 3},
        EncodeCase{"w1252_cjk_unknown", Id::Windows1252, u"日本", "??", 2},
        EncodeCase{"w1252_emoji_one_byte", Id::Windows1252, u"a\U0001F600b", "a?b", 1},
        EncodeCase{"w1252_lone_surrogate", Id::Windows1252,
                   u"a\xD800"
                   "b",
                   "a?b", 1},
        EncodeCase{"d437_box_exact", Id::Dos437, u"┌─┐│└┘", "\xDA\xC4\xBF\xB3\xC0\xD9", 0},
        EncodeCase{"d437_portuguese_base_letters", Id::Dos437, u"NÃO ação", "NAO a\x87\x61o", 2},
        EncodeCase{"d437_accented_capitals", Id::Dos437, u"ÁÊÍÓÚÕ", "AEIOUO", 6},
        EncodeCase{"d437_euro_unknown", Id::Dos437, u"€5", "?5", 1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CodePage, CanEncodeFollowsTheTables) {
    EXPECT_TRUE(CodePage::canEncode(Id::Windows1252, U'€'));
    EXPECT_FALSE(CodePage::canEncode(Id::Dos437, U'€'));
    EXPECT_TRUE(CodePage::canEncode(Id::Dos437, U'╬'));
    EXPECT_FALSE(CodePage::canEncode(Id::Windows1252, U'╬'));
    // Only an exact place in the table counts: encode would still write this letter as 'a', but
    // that is a replacement.
    EXPECT_FALSE(CodePage::canEncode(Id::Dos437, U'ã'));
    EXPECT_FALSE(CodePage::canEncode(Id::Windows1252, U'\U0001F600'));
}

// Arbitrary bytes of any length always decode, one character per byte, and come back unchanged;
// arbitrary UTF-16 (lone surrogates included) always encodes to at most one byte per unit.
TEST(CodePage, ArbitraryInputNeverFails) {
    // A fixed seed makes a failing round repeatable with the same standard library.
    std::mt19937 random(20130515);
    std::uniform_int_distribution<int> byte(0, 255);
    // The range takes in the surrogates, about one unit in 32, mostly without a matching partner.
    std::uniform_int_distribution<int> unit(0, 0xFFFF);
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 0 to 96 and start again, so the empty input is covered too.
        const int length = round % 97;
        // Neither buffer is initialised; the loop below writes each element before anything reads
        // it.
        QByteArray bytes(length, Qt::Uninitialized);
        QString text(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i) {
            bytes[i] = static_cast<char>(byte(random));
            text[i] = QChar(static_cast<char16_t>(unit(random)));
        }
        for (Id page : {Id::Windows1252, Id::Dos437}) {
            const QString decoded = CodePage::decode(page, bytes);
            ASSERT_EQ(decoded.size(), bytes.size());
            ASSERT_EQ(CodePage::encode(page, decoded), bytes);
            const QByteArray encoded = CodePage::encode(page, text);
            // Not an equality, because a valid surrogate pair takes two units and becomes a single
            // byte.
            ASSERT_LE(encoded.size(), text.size());
        }
    }
}

} // namespace

/*
 * Runs the form encoder, its decoder and the body builder on literal byte strings. The first test
 * uses its table in both directions, so a row must survive encoding and decoding.
 */
#include "platform/net/formencoding.h"

#include <gtest/gtest.h>

using namespace varnelo::net;

TEST(FormEncoding, EncodesReservedBytesAndBlanks) {
    struct Case {
        const char* name;
        QByteArray in;
        QByteArray out;
    };
    const Case cases[] = {
        {"plain", "abcXYZ019-._~", "abcXYZ019-._~"},        {"blank", "a b", "a+b"},
        {"plus and ampersand", "a+b&c=d", "a%2Bb%26c%3Dd"}, {"quote and percent", "'%", "%27%25"},
        {"high byte", QByteArray("N\xC3O"), "N%C3O"},       {"line end", "a\r\nb", "a%0D%0Ab"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formEncode(c.in), c.out) << c.name;
        EXPECT_EQ(formDecode(c.out), c.in) << c.name;
    }
}

// Fields leave in list order, unsorted: "z" stays ahead of "db".
TEST(FormEncoding, BodyKeepsFieldOrder) {
    const FormFields fields{{"z", "false"}, {"db", "cd1"}, {"u", "SYSDBA"}, {"p", "a&b"}, {"q", "select 1"}};
    EXPECT_EQ(formBody(fields), "z=false&db=cd1&u=SYSDBA&p=a%26b&q=select+1");
}

// A broken escape does not stop decoding: "%41%4" gives "A", then the "%4" untouched.
TEST(FormEncoding, MalformedEscapesStayAsTheyAre) {
    EXPECT_EQ(formDecode("%"), "%");
    EXPECT_EQ(formDecode("%4"), "%4");
    EXPECT_EQ(formDecode("%zz1"), "%zz1");
    EXPECT_EQ(formDecode("%41%4"), "A%4");
}

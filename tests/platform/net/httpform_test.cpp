/*
 * Feeds request bodies to HttpForm::parse and compares the decoded fields, in order, with those
 * expected. Values are raw bytes, so UTF-8 and single-byte text pass alike. A NUL or a repeated
 * name makes the parser throw instead of returning a form.
 */
#include "platform/core/error.h"
#include "platform/net/httpform.h"

#include <gtest/gtest.h>

using namespace varnelo;
using namespace varnelo::net;

TEST(HttpForm, ParsesTheStandardWay) {
    struct Row {
        const char* body;
        QList<HttpForm::Field> fields;
    };
    const Row rows[] = {
        {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        {"q=x = 1 and y=2", {{"q", "x = 1 and y=2"}}}, // split at the first "=" only
        {"q=a%3Db&r=%26", {{"q", "a=b"}, {"r", "&"}}},
        {"q=a+b%20c", {{"q", "a b c"}}},
        {"&&a=1&&", {{"a", "1"}}}, // empty pairs are skipped
        {"flag&b=", {{"flag", ""}, {"b", ""}}},
        {"q=%zz%4%", {{"q", "%zz%4%"}}}, // a broken escape stays as it is
        {"q=%C3%A9%e9", {{"q", "\xC3\xA9\xE9"}}},
        {"", {}},
    };
    for (const Row& r : rows) {
        const HttpForm f = HttpForm::parse(r.body);
        EXPECT_EQ(f.fields(), r.fields) << r.body;
    }
    const HttpForm f = HttpForm::parse("z=false&q=select 1");
    EXPECT_TRUE(f.contains("q"));
    EXPECT_FALSE(f.contains("p"));
    EXPECT_EQ(f.value("q"), "select 1");
    // An absent name reads as empty, just like a field sent without a value; only contains() tells
    // them apart.
    EXPECT_EQ(f.value("p"), "");
}

TEST(HttpForm, RefusesNulAndRepeatedNames) {
    // Names are compared after decoding: "a%3D" and "a%3d" are both "a=", hence a repeat.
    for (const char* body :
         {"q=delete from t%00 where id = 1", "q%00=1", "a=1&a=2", "a=1&b=2&a", "a%3D=1&a%3d=2"})
        EXPECT_THROW(HttpForm::parse(body), Error) << body;
    // A raw NUL byte, not only an escaped one.
    EXPECT_THROW(HttpForm::parse(QByteArrayView("q=a\0b", 5)), Error);
}

/*
 * Unquote drops a leading quote of either kind when the text is longer than one character, and a
 * trailing quote only to match it: "\"abc'" keeps its apostrophe, "a'b'" stays whole.
 */
#include "core/text_utils.h"

#include <gtest/gtest.h>

TEST(TextUtils, Unquote) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},           {"\"", "\""},    {"'", "'"},     {"\"\"", ""},     {"'abc'", "abc"},
        {"\"abc'", "abc'"}, {"'abc", "abc"}, {"abc", "abc"}, {"a'b'", "a'b'"}, {"\" x \"", " x "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Unquote(c.text), c.expected);
    }
}

TEST(TextUtils, FileBaseName) {
    // The folder and the last extension go; a name without a dot stays whole.
    EXPECT_EQ(FileBaseName("/forms/orders.fmb"), "orders");
    EXPECT_EQ(FileBaseName("orders_fmb.xml"), "orders_fmb");
    EXPECT_EQ(FileBaseName("noext"), "noext");
}

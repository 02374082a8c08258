/*
 * Checks GUID text conversion: any letter case parses, output is upper case in braces, and
 * malformed text yields an empty optional.
 */
#include "platform/guid.h"

#include <gtest/gtest.h>

TEST(Guid, ParsesAnyCaseAndFormatsUpperCase) {
    constexpr GUID g = GuidLiteral("{ade636e4-37eb-428f-9390-c2ebd9f3ef86}");
    EXPECT_EQ(GuidToString(g), "{ADE636E4-37EB-428F-9390-C2EBD9F3EF86}");
    EXPECT_EQ(ParseGuid(GuidToString(g)), g);
}

TEST(Guid, RejectsMalformedText) {
    // Missing braces, a short group, a wrong separator and a non-hex digit are each rejected.
    for (const char* text :
         {"", "ADE636E4-37EB-428F-9390-C2EBD9F3EF86", "{ADE636E4-37EB-428F-9390-C2EBD9F3EF8}",
          "{ADE636E4+37EB-428F-9390-C2EBD9F3EF86}", "{ADE636E4-37EB-428F-9390-C2EBD9F3EF8G}",
          "not a guid"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseGuid(text).has_value());
    }
}

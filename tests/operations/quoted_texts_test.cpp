// The scanner of quoted texts in PL/SQL code: literals, comments and line splitting.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations/operation_extract.h"

namespace {

// The literals of `code` as "line:text".
std::vector<std::string> Literals(const std::string& code) {
    // Collects the literals in the order the scanner reports them, each as its line number, a
    // colon and the text between the quotes, so one vector comparison checks text, line and order
    // at once.
    std::vector<std::string> found;
    ScanQuotedTexts(code, [&](int line, std::string_view text) {
        found.push_back(std::to_string(line) + ":" + std::string(text));
    });
    return found;
}

struct Case {
    const char* name;
    const char* code;
    std::vector<std::string> literals;
};

const Case kCases[] = {
    {"literals on several lines", "a := 'one';\nb := 'two' || 'three';", {"1:one", "2:two", "2:three"}},
    {"line comment hides the rest of its line only", "x('X'); -- not 'Y'\ny('Z');", {"1:X", "2:Z"}},
    {"block comment across lines", "/* 'X'\n 'Y' */ 'Z'", {"2:Z"}},
    {"line comment then a block comment over two lines",
     "-- first 'A'\n/* second 'B'\nthird 'C' */\n'D'",
     {"4:D"}},
    {"a line comment is not ended by */", "-- a */ 'X'\n'Y'", {"2:Y"}},
    {"doubled quote ends one literal and opens the next", "m('it''s')", {"1:it", "1:s"}},
    {"empty literal", "x := '';", {"1:"}},
    {"literal not closed on its line is dropped", "x := 'open\nend';", {}},
    {"comment marks inside a literal", "x := '--/*'; y := 'ok'", {"1:--/*", "1:ok"}},
    {"comment opening needs both marks on one line", "x := 1 /\n* 'A'", {"2:A"}},
    {"CR LF splits only at CR LF", "'a\nb'\r\n'c'", {"1:a\nb", "2:c"}},
    {"after the last CR LF the rest splits at LF", "'x'\r\n'y'\n'z'", {"1:x", "2:y", "3:z"}},
    {"trailing CR LF adds no line", "\r\n'a'\r\n", {"2:a"}},
    {"LF lines", "\n\n'c'\n", {"3:c"}},
    {"non-ASCII text", "msg('Größe €')", {"1:Größe €"}},
    {"nothing", "", {}},
};

TEST(ScanQuotedTexts, Cases) {
    for (const auto& c : kCases) {
        // Tags any failure with the case name, since all cases share one test.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Literals(c.code), c.literals);
    }
}

}  // namespace

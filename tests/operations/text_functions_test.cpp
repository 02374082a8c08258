/*
 * Table-driven checks of the text helpers: searching with case, whole-word and begin-of-word
 * options, replacing every match, a LIKE match where only % is a wildcard, InitCap, the case and
 * trim functions chosen by code, and small quoting and line-break helpers. Case folding in all of
 * them touches ASCII letters only, as the paired \xC3\xA9 and \xC3\x89 cases show.
 */
#include "operations/text_functions.h"

#include <gtest/gtest.h>

namespace {

struct FindCase {
    const char* name;
    const char* text;
    const char* pattern;
    bool ignoreCase, wholeWord, beginOfWord;
    size_t start;
    // -1 stands for no match; start is the byte offset the search begins at, and a start equal to
    // the text length finds nothing.
    int expected;  // -1: none
};
// Whole word rejects a match touching a word character on either side, begin of word only on the
// left, and with both set begin of word decides; $ and _ count as word characters while bytes of a
// UTF-8 sequence do not, so ITEM after \xC3\xA9 at byte 2 is a whole word.
const FindCase kFind[] = {
    {"plain", "abcabc", "bc", false, false, false, 0, 1},
    {"from start position", "abcabc", "bc", false, false, false, 2, 4},
    {"start at end", "abc", "c", false, false, false, 3, -1},
    {"empty pattern", "abc", "", false, false, false, 0, -1},
    {"empty pattern ignore case", "abc", "", true, false, false, 0, -1},
    {"case differs", "ABC", "b", false, false, false, 0, -1},
    {"ignore case", "ABC", "b", true, false, false, 0, 1},
    {"whole word skips inner match", "MY_ITEM ITEM", "ITEM", false, true, false, 0, 8},
    {"whole word prefix of word", "ITEMS", "ITEM", false, true, false, 0, -1},
    {"begin of word at text start", "ITEMS", "ITEM", false, false, true, 0, 0},
    {"begin of word wins over whole word", "ITEMS", "ITEM", false, true, true, 0, 0},
    {"dollar is a word char", "A$ITEM ITEM", "ITEM", false, false, true, 0, 7},
    {"non-ASCII is not a word char", "\xC3\xA9ITEM", "ITEM", false, true, false, 0, 2},
    {"non-ASCII bytes compare exactly", "\xC3\xA9", "\xC3\x89", true, false, false, 0, -1},
};

TEST(FindText, Cases) {
    for (const auto& c : kFind) {
        SCOPED_TRACE(c.name);
        const auto pos =
            FindText(c.text, c.pattern, c.ignoreCase, c.wholeWord, c.beginOfWord, c.start);
        // FindText answers with an optional position, mapped to -1 when empty so the table can
        // hold one int.
        EXPECT_EQ(c.expected, pos ? static_cast<int>(*pos) : -1);
    }
}

struct ReplaceCase {
    const char* name;
    const char* text;
    const char* pattern;
    const char* replacement;
    // Flag order differs from FindCase and follows ReplaceMatches' own parameters.
    bool wholeWord, beginOfWord, ignoreCase;
    const char* expected;
};
// The search resumes after each replaced match and never looks at inserted text, so "aaa" with a
// to aa gives six letters and "aaaa" with aa to b gives "bb"; an empty pattern leaves the text as
// it is.
const ReplaceCase kReplace[] = {
    {"each input match once", "aaa", "a", "aa", false, false, false, "aaaaaa"},
    {"no overlap", "aaaa", "aa", "b", false, false, false, "bb"},
    {"empty pattern", "abc", "", "x", false, false, false, "abc"},
    {"whole word only", "ITEM MY_ITEM ITEM", "ITEM", "X", true, false, false, "X MY_ITEM X"},
    {"ignore case", "Ab aB", "ab", "x", false, false, true, "x x"},
    {"contains ab", "abcab", "ab", "x", false, false, false, "xcx"},
    {"empty replacement", "abab", "ab", "", false, false, false, ""},
};

TEST(ReplaceMatches, Cases) {
    for (const auto& c : kReplace) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, ReplaceMatches(c.text, c.pattern, c.replacement, c.wholeWord,
                                             c.beginOfWord, c.ignoreCase));
    }
}

struct LikeCase {
    const char* name;
    const char* text;
    const char* pattern;
    bool match;
};
// The whole text must be covered, so a%b fails on abc because c is left over; an empty pattern
// matches anything here, and a%bcd on abcbcd needs the first bc given back to %.
const LikeCase kLike[] = {
    {"percent both ends", "abc", "%c%", true},
    {"two percents", "abc", "%%", true},
    {"no final percent", "abc", "a%b", false},
    {"empty text, percent", "", "%", true},
    {"empty pattern", "abc", "", true},
    {"identical without percent", "abc", "abc", true},
    {"prefix without percent", "abc", "ab", false},
    {"underscore is literal", "abc", "a_c", false},
    {"backtracking", "abcbcd", "a%bcd", true},
    {"case matters", "ABC", "abc", false},
};

TEST(LikeMatch, Cases) {
    for (const auto& c : kLike) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.match, LikeMatch(c.text, c.pattern));
    }
    EXPECT_TRUE(LikeMatchIgnoreCase("ABC", "a%c"));
    // These two letters differ only outside ASCII, so ignoring case does not equate them.
    EXPECT_FALSE(LikeMatchIgnoreCase("\xC3\x89", "\xC3\xA9"));
}

TEST(TextEquals, CaseRulesAreAsciiOnly) {
    EXPECT_TRUE(TextEquals("Block1", "BLOCK1", true));
    EXPECT_FALSE(TextEquals("Block1", "BLOCK1", false));
    EXPECT_FALSE(TextEquals("\xC3\xA9", "\xC3\x89", true));
    EXPECT_FALSE(TextContains("abc", "", false));
    EXPECT_TRUE(TextContains("aBc", "BC", true));
}

// A word starts after any non-letter, letters include decoded non-ASCII code points, and only
// ASCII letters change case.
TEST(InitCap, Cases) {
    EXPECT_EQ("Hello World-Foo", InitCap("hELLO wORLD-fOO"));
    // é (U+00E9) is a letter: the following ASCII letter is lower-cased.
    EXPECT_EQ("\xC3\xA9t\xC3\xA9 Abc", InitCap("\xC3\xA9T\xC3\xA9 aBC"));
    // × (U+00D7) is not a letter: the following letter starts a word.
    EXPECT_EQ(
        "A\xC3\x97"
        "B",
        InitCap("a\xC3\x97"
                "b"));
    // A code point above U+00FF (Greek alpha) is a letter.
    EXPECT_EQ(
        "\xCE\xB1"
        "bc",
        InitCap("\xCE\xB1"
                "BC"));
    // A stray continuation byte is not a letter.
    EXPECT_EQ(
        "\x80"
        "Ab",
        InitCap("\x80"
                "aB"));
    EXPECT_EQ("", InitCap(""));
}

TEST(ApplyTextFunction, Cases) {
    EXPECT_EQ("ABC \xC3\xA9", ApplyTextFunction("aBc \xC3\xA9", rfUpperCase));
    EXPECT_EQ("abc", ApplyTextFunction("aBC", rfLowerCase));
    EXPECT_EQ("Abc Def", ApplyTextFunction("aBC dEF", rfInitCap));
    // Each trim drops spaces and control characters up to \x1f from its own side only; 6 is no
    // function code and returns the text unchanged.
    EXPECT_EQ("x \t", ApplyTextFunction(" \t\r\nx \t", rfLeftTrim));
    EXPECT_EQ(" x", ApplyTextFunction(" x\t\r\n ", rfRightTrim));
    EXPECT_EQ("x", ApplyTextFunction("\x01 x \x1f", rfTrim));
    EXPECT_EQ("\xC2\xA0x", ApplyTextFunction("\xC2\xA0x", rfTrim));  // no-break space stays
    EXPECT_EQ(" aB ", ApplyTextFunction(" aB ", 6));
}

TEST(SmallTextFunctions, Cases) {
    EXPECT_EQ("'it''s'", QuoteWith("it's", '\'', "''"));
    EXPECT_EQ("''", QuoteWith("", '\'', "''"));
    EXPECT_EQ("abc", RemoveBlanks(" a\tb c "));
    // Lines of only spaces and tabs go with their line break, and no break is left at the end, so
    // "a\r\n\r\nb\r\n" becomes "a\r\nb".
    EXPECT_EQ("line 1\n  line 2", RemoveBlankLines("line 1\n \t \r\n  line 2"));
    EXPECT_EQ("a\r\nb", RemoveBlankLines("a\r\n\r\nb\r\n"));
    EXPECT_EQ("a", RemoveBlankLines("a\n\n"));
    EXPECT_EQ("", RemoveBlankLines("  \n\t"));
    EXPECT_TRUE(HasLineBreak("a\nb"));
    // Only LF counts as a line break, and CrLfToLf leaves a lone CR in place.
    EXPECT_FALSE(HasLineBreak("a\rb"));
    EXPECT_EQ("a\nb\r", CrLfToLf("a\r\nb\r"));
}

}  // namespace

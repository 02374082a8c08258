#pragma once

// Text functions of find and replace, the filter and the text tools. Texts are UTF-8: case
// rules fold only the ASCII letters and word characters are tested byte by byte, so bytes of
// other characters always compare exactly and never count as word characters.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// "$", "0"-"9", "A"-"Z", "a"-"z" and "_".
bool IsWordChar(char c);

// The text with its ASCII letters upper-cased / lower-cased.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
// Equal texts; with `ignoreCase` after upper-casing both.
bool TextEquals(std::string_view a, std::string_view b, bool ignoreCase);
// Whether `pattern` occurs in `text`; with `ignoreCase` after upper-casing both. An empty pattern
// never occurs.
bool TextContains(std::string_view text, std::string_view pattern, bool ignoreCase);

// The byte position of the first occurrence of `pattern` at or after `start` that the word rules
// accept (`beginOfWord` takes precedence over `wholeWord`), or nullopt. An empty pattern has no
// occurrence.
std::optional<size_t> FindText(std::string_view text, std::string_view pattern, bool ignoreCase,
                               bool wholeWord, bool beginOfWord, size_t start);
// The text with every accepted occurrence of `pattern` replaced; inserted text is not searched
// again and occurrences do not overlap.
std::string ReplaceMatches(std::string_view text, std::string_view pattern,
                           std::string_view replacement, bool wholeWord, bool beginOfWord,
                           bool ignoreCase);

// LIKE with "%" as the only wildcard (any sequence, also empty); an empty pattern matches every
// text.
bool LikeMatch(std::string_view text, std::string_view pattern);
bool LikeMatchIgnoreCase(std::string_view text, std::string_view pattern);

// Upper-cases a letter that starts the text or follows a non-letter and lower-cases the other
// letters. Letters are the ASCII letters, U+00C0 to U+00FF except U+00D7 and U+00F7, and every
// code point above U+00FF; only the ASCII letters change.
std::string InitCap(std::string_view text);

// Text function codes of a Calculate replacement.
enum TReplFunc : int {
    rfUpperCase = 0,
    rfLowerCase = 1,
    rfInitCap = 2,
    rfLeftTrim = 3,
    rfRightTrim = 4,
    rfTrim = 5,
};
// The text after the function `func`; trimming removes characters of code 0x20 and below. An
// unknown code leaves the text unchanged.
std::string ApplyTextFunction(std::string_view text, int func);

// `quote` + the text with every `quote` replaced by `replacement` + `quote`.
std::string QuoteWith(std::string_view text, char quote, std::string_view replacement);
// The text without blanks and tabs.
std::string RemoveBlanks(std::string_view text);
// The text without lines made only of blanks, tabs and carriage returns, and without one
// trailing CR LF (or else LF).
std::string RemoveBlankLines(std::string_view text);
bool HasLineBreak(std::string_view text);
// Every CR LF pair of the text turned into a single LF.
std::string CrLfToLf(std::string_view text);

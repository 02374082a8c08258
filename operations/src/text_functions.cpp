/*
 * Byte-level text helpers for find and replace. They cover ASCII-only case conversion and
 * comparison, searching with optional whole-word or beginning-of-word rules, replacing every
 * match, LIKE matching with "%", the text functions chosen by rf codes, and blank and line-break
 * cleanups. Case changes touch only ASCII letters. InitCap is the only function that decodes
 * UTF-8, and it does so only to decide what counts as a letter.
 */
#include "operations/text_functions.h"

#include <algorithm>
#include <cstdint>

namespace {

// Only ASCII letters change; bytes of 0x80 and above pass through, so UTF-8 sequences are never
// altered.
char UpperChar(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char LowerChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Code points 0xC0..0xFF are letters except 0xD7 and 0xF7, 0x80..0xBF are not, and everything
// above 0xFF counts as a letter. Code point 0, which DecodeAt gives for a bad byte, is not a
// letter.
bool IsCodePointLetter(uint32_t cp) {
    if (cp < 0x80)
        return IsAsciiLetter(static_cast<char>(cp));
    if (cp < 0xC0)
        return false;
    if (cp <= 0xFF)
        return cp != 0xD7 && cp != 0xF7;
    return true;
}

// Length of the well-formed UTF-8 sequence at `i` and its code point; a byte that starts no
// well-formed sequence counts as one character that is not a letter (code point 0).
size_t DecodeAt(std::string_view text, size_t i, uint32_t& cp) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    uint32_t value = 0;
    uint32_t min = 0;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, min = 0x10000;
    } else {
        cp = 0;
        return 1;
    }
    // A sequence cut short by the end of the text falls back to one non-letter byte.
    if (i + length > text.size()) {
        cp = 0;
        return 1;
    }
    for (size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            cp = 0;
            return 1;
        }
        value = (value << 6) | (b & 0x3F);
    }
    // This rejects overlong forms (C0 80 decodes to 0, below the minimum 0x80), values beyond
    // U+10FFFF and surrogates. For example, E2 82 AC gives 0x20AC with length 3.
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        cp = 0;
        return 1;
    }
    cp = value;
    return length;
}

// Space and every control byte up to 0x20 are trimmed; bytes of 0x80 and above never are.
bool IsTrimmed(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

std::string_view TrimLeft(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsTrimmed(text[i]))
        ++i;
    return text.substr(i);
}

std::string_view TrimRight(std::string_view text) {
    size_t n = text.size();
    while (n > 0 && IsTrimmed(text[n - 1]))
        --n;
    return text.substr(0, n);
}

// The caller must ensure pos + pattern.size() <= text.size(). TextEquals does this with its size
// check and FindRaw with its loop bound.
bool SameAt(std::string_view text, size_t pos, std::string_view pattern, bool ignoreCase) {
    for (size_t k = 0; k < pattern.size(); ++k) {
        const char a = text[pos + k];
        const char b = pattern[k];
        if (a != b && (!ignoreCase || UpperChar(a) != UpperChar(b)))
            return false;
    }
    return true;
}

// Answers the first match at or after `start`, or npos. Without ignoreCase this is
// std::string_view::find.
size_t FindRaw(std::string_view text, std::string_view pattern, size_t start, bool ignoreCase) {
    if (!ignoreCase)
        return text.find(pattern, start);
    if (pattern.size() > text.size())
        return std::string_view::npos;
    for (size_t pos = start; pos + pattern.size() <= text.size(); ++pos)
        if (SameAt(text, pos, pattern, true))
            return pos;
    return std::string_view::npos;
}

}  // namespace

// Digits, '$' and '_' count as word characters along with ASCII letters, so "a_b" is one word.
bool IsWordChar(char c) {
    return c == '$' || c == '_' || (c >= '0' && c <= '9') || IsAsciiLetter(c);
}

std::string UpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = UpperChar(c);
    return result;
}

std::string LowerCase(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = LowerChar(c);
    return result;
}

bool TextEquals(std::string_view a, std::string_view b, bool ignoreCase) {
    return a.size() == b.size() && SameAt(a, 0, b, ignoreCase);
}

bool TextContains(std::string_view text, std::string_view pattern, bool ignoreCase) {
    // An empty pattern is never contained, even in an empty text.
    return !pattern.empty() && FindRaw(text, pattern, 0, ignoreCase) != std::string_view::npos;
}

// A start at or past the end, or an empty pattern, finds nothing. With beginOfWord, only the left
// boundary is checked and wholeWord is ignored. After a rejected candidate the search resumes one
// byte later. For example, in "a_ab ab" with pattern "ab" and wholeWord, position 2 follows '_'
// and is rejected, so the answer is 5.
std::optional<size_t> FindText(std::string_view text, std::string_view pattern, bool ignoreCase,
                               bool wholeWord, bool beginOfWord, size_t start) {
    while (start < text.size() && !pattern.empty()) {
        const size_t pos = FindRaw(text, pattern, start, ignoreCase);
        if (pos == std::string_view::npos)
            return std::nullopt;
        const size_t end = pos + pattern.size();
        const bool startsWord = pos == 0 || !IsWordChar(text[pos - 1]);
        const bool endsWord = end == text.size() || !IsWordChar(text[end]);
        if (beginOfWord ? startsWord : (!wholeWord || (startsWord && endsWord)))
            return pos;
        start = pos + 1;
    }
    return std::nullopt;
}

std::string ReplaceMatches(std::string_view text, std::string_view pattern,
                           std::string_view replacement, bool wholeWord, bool beginOfWord,
                           bool ignoreCase) {
    std::string result(text);
    size_t pos = 0;
    // Searching resumes after the inserted replacement, so it is never matched again. Boundary
    // checks see the text with earlier replacements in it. For example, "aa" with pattern "a" and
    // replacement "aa" gives "aaaa" after two replacements.
    while (auto found = FindText(result, pattern, ignoreCase, wholeWord, beginOfWord, pos)) {
        result.replace(*found, pattern.size(), replacement);
        pos = *found + replacement.size();
    }
    return result;
}

// Only '%' is special: it matches any run, including an empty one. Every other byte, '_' included,
// matches itself case-sensitively.
bool LikeMatch(std::string_view text, std::string_view pattern) {
    if (pattern.empty())
        return true;
    // Greedy matching with one backtrack point: the last "%" seen and the text position it
    // has consumed up to.
    size_t t = 0, p = 0;
    size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '%') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p, ++t;
        } else if (starP != std::string_view::npos) {
            // A mismatch lets the last '%' absorb one more text byte and retries the rest of the
            // pattern. For example, "abc" against "a%c" fails at 'b', the '%' takes it, and 'c'
            // then matches.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Trailing '%' signs match the empty rest of the text.
    while (p < pattern.size() && pattern[p] == '%')
        ++p;
    return p == pattern.size();
}

bool LikeMatchIgnoreCase(std::string_view text, std::string_view pattern) {
    return LikeMatch(UpperCase(text), UpperCase(pattern));
}

// In each run of letters, the first is uppercased and the rest are lowercased, so "hELLO wORLD"
// becomes "Hello World". A multi-byte letter is left as it is but still counts as a letter, so the
// 'l' in "élan" stays lowercase.
std::string InitCap(std::string_view text) {
    std::string result(text);
    bool afterLetter = false;
    for (size_t i = 0; i < result.size();) {
        uint32_t cp = 0;
        const size_t length = DecodeAt(result, i, cp);
        const bool letter = IsCodePointLetter(cp);
        if (letter && length == 1)
            result[i] = afterLetter ? LowerChar(result[i]) : UpperChar(result[i]);
        afterLetter = letter;
        i += length;
    }
    return result;
}

std::string ApplyTextFunction(std::string_view text, int func) {
    switch (func) {
        case rfUpperCase:
            return UpperCase(text);
        case rfLowerCase:
            return LowerCase(text);
        case rfInitCap:
            return InitCap(text);
        case rfLeftTrim:
            return std::string(TrimLeft(text));
        case rfRightTrim:
            return std::string(TrimRight(text));
        case rfTrim:
            return std::string(TrimRight(TrimLeft(text)));
        // Unknown function codes give back the text unchanged.
        default:
            return std::string(text);
    }
}

// Each quote inside the text becomes `replacement`. For example, quote '\'' with "''" turns it's
// into 'it''s'.
std::string QuoteWith(std::string_view text, char quote, std::string_view replacement) {
    std::string result(1, quote);
    for (char c : text) {
        if (c == quote)
            result += replacement;
        else
            result += c;
    }
    result += quote;
    return result;
}

// Only spaces and tabs are removed; line breaks stay.
std::string RemoveBlanks(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t')
            result += c;
    return result;
}

// Each line is taken with its terminator and dropped whole when it holds only spaces, tabs and CR.
// For example, "a\n \n\nb\n" becomes "a\nb".
std::string RemoveBlankLines(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(begin, end - begin);
        const bool blank = std::all_of(line.begin(), line.end(), [](char c) {
            return c == ' ' || c == '\t' || c == '\r' || c == '\n';
        });
        if (!blank)
            result += line;
        begin = end;
    }
    // The final line break of what is kept, CRLF or LF, is removed.
    if (result.ends_with("\r\n"))
        result.resize(result.size() - 2);
    if (result.ends_with('\n'))
        result.pop_back();
    return result;
}

bool HasLineBreak(std::string_view text) {
    return text.find('\n') != std::string_view::npos;
}

// Only a CR directly before an LF is dropped; a lone CR stays.
std::string CrLfToLf(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        result += text[i];
    }
    return result;
}

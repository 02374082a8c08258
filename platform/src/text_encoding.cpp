/*
 * Converts text between UTF-8 and Windows-1252 and offers small ASCII helpers. DecodeUtf8 is the
 * single validator: IsValidUtf8, Utf8SequenceLength and Utf8ToCp1252 all walk text through it.
 * Cp1252ToUtf8 builds its output with AppendUtf8 and the table of the 0x80 to 0x9F bytes, and
 * Utf8ToCp1252 searches that same table in reverse. DecodeFileText picks between the two encodings
 * by whether the whole input validates as UTF-8.
 */
#include "text_encoding.h"

#include <cstdint>

namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  //
};

// Writes one to three bytes, so it covers code points below 0x10000; every value passed here,
// whether a plain byte or a table entry, is below that.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Length of the valid UTF-8 sequence at `i` with its code point, or 0 when it is not valid.
size_t DecodeUtf8(std::string_view text, size_t i, char32_t* c) {
    // Callers must pass i < text.size(), because the lead byte is read without a bounds check.
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t b0 = byte(i);
    if (b0 < 0x80) {
        *c = b0;
        return 1;
    }
    // The lead byte gives the length, its payload bits and the least code point of that length
    // (longer forms of smaller code points are not valid).
    size_t length = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        min = 0x80;
        *c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        min = 0x800;
        *c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        min = 0x10000;
        *c = b0 & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    // Each continuation byte must have the form 10xxxxxx and adds six bits. For C3 A9 the lead
    // gives 0x03, and 0x03 << 6 | 0x29 yields 0xE9.
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        *c = *c << 6 | (byte(i + k) & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below its minimum of 0x80), values past the
    // Unicode range, and UTF-16 surrogates.
    if (*c < min || *c > 0x10FFFF || (*c >= 0xD800 && *c <= 0xDFFF))
        return 0;
    return length;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    char32_t c;
    for (size_t i = 0; i < text.size();) {
        const size_t n = DecodeUtf8(text, i, &c);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

size_t Utf8SequenceLength(std::string_view text, size_t i) {
    char32_t c;
    return DecodeUtf8(text, i, &c);
}

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    // Bytes from 0x80 upward widen to two or three bytes, so an eighth more room is reserved up
    // front.
    out.reserve(text.size() + text.size() / 8);
    for (const char ch : text) {
        const auto b = static_cast<uint8_t>(ch);
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char32_t{b});
    }
    return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char32_t c;
    for (size_t i = 0; i < text.size();) {
        const size_t n = DecodeUtf8(text, i, &c);
        if (n == 0)
            return std::nullopt;
        i += n;
        // ASCII and 0xA0 to 0xFF keep their own byte value in the code page.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        // Any other code point must appear in the table. Index k is written back as byte 0x80 + k,
        // so index 3 becomes 0x83, and a code point absent from the table fails the whole
        // conversion.
        size_t k = 0;
        while (k < 32 && kHighControls[k] != c)
            ++k;
        if (k == 32)
            return std::nullopt;
        out += static_cast<char>(0x80 + k);
    }
    return out;
}

std::string DecodeFileText(std::string_view bytes, bool* wasCp1252) {
    // Pure ASCII is valid UTF-8, so it is returned unchanged and reported as not Windows-1252.
    // wasCp1252 may be null.
    const bool utf8 = IsValidUtf8(bytes);
    if (wasCp1252)
        *wasCp1252 = !utf8;
    return utf8 ? std::string(bytes) : Cp1252ToUtf8(bytes);
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Only spaces and tabs are removed; newlines and carriage returns stay, and an all-blank view ends
// up empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

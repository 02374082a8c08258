/*
 * Decodes and encodes attribute values in the converter's escaping, and checks values and texts
 * before they are used. DecodeValueAppend resolves references in one pass with ReferenceLength and
 * AppendUtf8. Only if that pass wrote an '&' does it compact each "&#10;" in the appended part to
 * a newline in place. DecodeValueInto and DecodeValue wrap it, and EncodeValue writes what it
 * turns back. IsValidRawValue applies the same reference rules, and IsWritableText relies on
 * FindInvalidUtf8.
 */
#include "xml_text.h"

#include <cstdint>
#include <cstring>

namespace {

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Length of the reference starting at raw[pos] (which is '&'), 0 when malformed; the code
// point or character it stands for goes to `code`.
size_t ReferenceLength(std::string_view raw, size_t pos, uint32_t* code) {
    static const struct {
        std::string_view name;
        char ch;
    } kNamed[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string_view rest = raw.substr(pos);
    for (const auto& n : kNamed)
        if (rest.starts_with(n.name)) {
            *code = static_cast<unsigned char>(n.ch);
            return n.name.size();
        }
    if (!rest.starts_with("&#"))
        return 0;
    size_t i = 2;
    // Only a lower-case 'x' marks a hexadecimal reference, so "&#X41;" fails because 'X' is not a
    // decimal digit.
    bool hex = i < rest.size() && rest[i] == 'x';
    if (hex)
        ++i;
    uint32_t value = 0;
    size_t digits = 0;
    for (; i < rest.size() && rest[i] != ';'; ++i, ++digits) {
        char c = rest[i];
        if (hex ? !IsHex(c) : !(c >= '0' && c <= '9'))
            return 0;
        // OR-ing 0x20 lower-cases a letter, so 'A'..'F' and 'a'..'f' both give 10..15.
        uint32_t d = (c <= '9') ? static_cast<uint32_t>(c - '0')
                                : static_cast<uint32_t>((c | 0x20) - 'a' + 10);
        value = value * (hex ? 16 : 10) + d;
        // The check runs after each digit, so before it the value is at most 0x10FFFF*16+15 and
        // cannot overflow uint32_t.
        if (value > 0x10FFFF)
            return 0;
    }
    // Rejects a missing ';', a reference with no digits ("&#;", "&#x;") and "&#0;". Example:
    // "&#65;" stops with i at 4 on ';', returns 5 and code 65.
    if (i == rest.size() || digits == 0 || value == 0)
        return 0;
    *code = value;
    return i + 1;
}

// Example: 0xE9 becomes 0xC3 0xA9, and 0x20AC becomes 0xE2 0x82 0xAC.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

bool IsValidRawValue(std::string_view raw) {
    if (raw.find('<') != std::string_view::npos)
        return false;
    for (size_t i = raw.find('&'); i != std::string_view::npos; i = raw.find('&', i + 1)) {
        uint32_t code = 0;
        const size_t len = ReferenceLength(raw, i, &code);
        if (len == 0)
            return false;
        // Moves i onto the reference's ';' so the next search starts after it; "&amp;&lt;" checks
        // both references without rereading "amp;".
        i += len - 1;
    }
    return true;
}

void DecodeValueAppend(std::string_view raw, std::string& out) {
    size_t amp = raw.find('&');
    // Most values hold no reference at all.
    if (amp == std::string_view::npos) {
        out.append(raw);
        return;
    }
    const size_t start = out.size();
    out.reserve(start + raw.size());
    // Whether an '&' was written that may start a "&#10;" of the second step.
    bool ampersand = false;
    size_t from = 0;
    for (; amp != std::string_view::npos; amp = raw.find('&', from)) {
        out.append(raw.substr(from, amp - from));
        // The converter's newline: the reference and then "&#10;" make it a newline.
        if (raw.compare(amp, 9, "&amp;#10;") == 0) {
            out += '\n';
            from = amp + 9;
            continue;
        }
        uint32_t code = '&';
        const size_t len = ReferenceLength(raw, amp, &code);
        // A malformed reference keeps its '&' as plain text, and decoding goes on at the next
        // byte.
        if (len == 0)
            code = '&';
        AppendUtf8(out, code);
        ampersand = ampersand || code == '&';
        from = amp + (len == 0 ? 1 : len);
    }
    out.append(raw.substr(from));
    // The converter turned each newline into the text "&#10;" before escaping.
    if (!ampersand)
        return;
    // The search starts at `start`, so text that `out` held before the call is never rewritten.
    // `write` never passes `read`, so compaction in place is sound.
    size_t write = out.find("&#10;", start);
    if (write == std::string::npos)
        return;
    for (size_t read = write; read < out.size();) {
        if (out.compare(read, 5, "&#10;") == 0) {
            out[write++] = '\n';
            read += 5;
        } else {
            out[write++] = out[read++];
        }
    }
    out.resize(write);
}

void DecodeValueInto(std::string_view raw, std::string& out) {
    out.clear();
    DecodeValueAppend(raw, out);
}

std::string DecodeValue(std::string_view raw) {
    std::string text;
    DecodeValueInto(raw, text);
    return text;
}

std::string EncodeValue(std::string_view text) {
    std::string out;
    // Reserves about an eighth extra for the escapes.
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        switch (c) {
            case '\n':
                // A newline is double-escaped; DecodeValueAppend turns "&amp;#10;" back into '\n'
                // in its first pass.
                out += "&amp;#10;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\t':
                out += "&#x9;";
                break;
            case '\r':
                out += "&#xD;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Offset of the first byte that is not UTF-8, or npos.
size_t FindInvalidUtf8(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        // Eight bytes without a high bit are all ASCII and are skipped at once.
        if (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, s.data() + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Bytes below 0xC2 (continuation bytes and overlong two-byte leads) give 0 and fail.
        // 0xC2..0xDF lead two bytes, and 0xF0..0xF4 lead four.
        size_t len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
        if (len == 0 || i + len > n)
            return i;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return i;
        unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
        // Refuses overlong forms (E0 80..9F, F0 80..8F), surrogates (ED A0..BF) and code points
        // above 0x10FFFF (F4 90 and up).
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) ||
            (c == 0xF4 && c1 > 0x8F))
            return i;
        i += len;
    }
    return std::string_view::npos;
}

bool IsWritableText(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return false;
    return FindInvalidUtf8(text) == std::string_view::npos;
}

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A class, interface or library identifier, laid out as on Windows.
struct GUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};

    friend constexpr bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;
using CLSID = GUID;

inline constexpr GUID GUID_NULL{};

namespace guid_detail {
constexpr int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}  // namespace guid_detail

// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (any letter case); nullopt when malformed.
constexpr std::optional<GUID> ParseGuid(std::string_view text) {
    constexpr std::string_view kShape = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    if (text.size() != kShape.size())
        return std::nullopt;
    uint8_t bytes[16] = {};
    int nibble = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (kShape[i] != 'X') {
            if (text[i] != kShape[i])
                return std::nullopt;
            continue;
        }
        const int digit = guid_detail::HexDigit(text[i]);
        if (digit < 0)
            return std::nullopt;
        bytes[nibble / 2] = static_cast<uint8_t>(bytes[nibble / 2] << 4 | digit);
        ++nibble;
    }
    GUID g;
    g.Data1 =
        uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
    g.Data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    g.Data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = bytes[8 + i];
    return g;
}

// A GUID from a literal in braced form; a malformed literal does not compile.
consteval GUID GuidLiteral(std::string_view text) {
    const auto g = ParseGuid(text);
    if (!g)
        throw "malformed GUID literal";
    return *g;
}

// Braced upper-case text form, as the registry stores it.
std::string GuidToString(const GUID& g);

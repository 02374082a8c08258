#pragma once

// Text helpers of the platform's file formats: the two encodings a text file of ours may be in
// (UTF-8, or the Windows-1252 code page of files written on Windows), ASCII case folding and
// blank trimming.

#include <optional>
#include <string>
#include <string_view>

bool IsValidUtf8(std::string_view text);
// Length of the valid UTF-8 sequence that begins at byte `i`, or 0 when none begins there.
size_t Utf8SequenceLength(std::string_view text, size_t i);
// Decodes Windows-1252 bytes to UTF-8. The five bytes the code page leaves undefined map to
// the control characters of the same number, so every byte survives the round trip.
std::string Cp1252ToUtf8(std::string_view text);
// Encodes UTF-8 text in Windows-1252; nullopt when a character has no place in the code page.
std::optional<std::string> Utf8ToCp1252(std::string_view text);
// Text from a file: as it is when valid UTF-8, else decoded from Windows-1252.
std::string DecodeFileText(std::string_view bytes, bool* wasCp1252 = nullptr);

// ASCII-only case folding, as names in hives and INI files are compared.
char LowerAscii(char c);
bool EqualNoCase(std::string_view a, std::string_view b);
// Blanks are spaces and tabs.
bool IsBlank(char c);
std::string_view Trim(std::string_view s);

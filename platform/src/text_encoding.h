#pragma once

// The two encodings a text file of ours may be in: UTF-8, or the Windows-1252 code page of
// files written on Windows.

#include <optional>
#include <string>
#include <string_view>

bool IsValidUtf8(std::string_view text);
// Decodes Windows-1252 bytes to UTF-8. The five bytes the code page leaves undefined map to
// the control characters of the same number, so every byte survives the round trip.
std::string Cp1252ToUtf8(std::string_view text);
// Encodes UTF-8 text in Windows-1252; nullopt when a character has no place in the code page.
std::optional<std::string> Utf8ToCp1252(std::string_view text);
// Text from a file: as it is when valid UTF-8, else decoded from Windows-1252.
std::string DecodeFileText(std::string_view bytes, bool* wasCp1252 = nullptr);

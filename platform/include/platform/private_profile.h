#pragma once

// Private-profile (INI) file functions with the behaviour documents rely on: sections and keys
// match without regard to letter case, blanks around keys and values are not part of them,
// writing a key replaces it in place or appends it at the end of its section (the section at
// the end of the file), and nothing is ever removed. Lines that are neither sections nor
// entries are kept as they are. A file that is not valid UTF-8 is read as Windows-1252; a
// rewritten file keeps its line ends (CR LF or LF; new files get LF). Writes are atomic and
// locked against other processes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The raw value text of a key (trimmed, quotes kept), or nullopt when the file, the section or
// the key is missing. The first occurrence of a duplicated key wins.
std::optional<std::string> ProfileReadRaw(const std::string& fileName, std::string_view section,
                                          std::string_view key);
// Like the Windows function: the value with one pair of matching outer quotes (" or ')
// removed, or `def` when missing; at most 32768 characters.
std::string GetPrivateProfileString(const std::string& fileName, std::string_view section,
                                    std::string_view key, std::string_view def);
// Writes the value unchanged; false when the file cannot be written.
bool WritePrivateProfileString(const std::string& fileName, std::string_view section,
                               std::string_view key, std::string_view value);
// Names of the sections in file order; empty when the file is missing.
std::vector<std::string> GetPrivateProfileSectionNames(const std::string& fileName);
// Keys of a section in file order; empty when the file or section is missing.
std::vector<std::string> GetPrivateProfileKeys(const std::string& fileName,
                                               std::string_view section);

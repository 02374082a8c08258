#pragma once

// Private-profile (INI) file functions with the behaviour documents rely on: sections and keys
// match without regard to letter case, blanks around keys and values are not part of them,
// writing a key replaces it in place or appends it at the end of its section (the section at
// the end of the file), and nothing is ever removed. Lines that are neither sections nor
// entries are kept as they are; lines beginning with ';' are comments. A section name may
// appear twice: only its first occurrence is read and written. A new key goes after the last
// entry of its section, so blank lines and comments before the next section stay in place.
//
// A file that is not valid UTF-8 is read as Windows-1252, and written back in Windows-1252 as
// long as every character fits that code page; otherwise the whole file is rewritten as UTF-8.
// A rewritten file keeps its line ends (CR LF or LF; new files get LF) and its byte order mark.
// Writes lock the file, re-read it and replace it atomically, so two processes writing the
// same file keep each other's entries.

#include <memory>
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
// Writes the value unchanged, up to its first line break (a value cannot span lines). Answers
// false when the file cannot be written (its folder must exist) or when the section or key
// cannot be written as such (empty, a line break, ']' in a section, '=' in a key, a key that
// begins with '[' or ';').
bool WritePrivateProfileString(const std::string& fileName, std::string_view section,
                               std::string_view key, std::string_view value);
// Names of the sections in file order; empty when the file is missing.
std::vector<std::string> GetPrivateProfileSectionNames(const std::string& fileName);
// Keys of a section in file order; empty when the file or section is missing.
std::vector<std::string> GetPrivateProfileKeys(const std::string& fileName,
                                               std::string_view section);

// An INI file read once for many reads and written once for many writes, with the answers of
// the functions above. Reads come from memory as long as the file on disk keeps its identity
// (device, inode, size, modification time; checked at each read, so changes by others are
// seen). Writes are kept, and seen by this object's reads, until Flush writes them all in one
// locked update of the file.
class TProfileFile {
  public:
    explicit TProfileFile(std::string fileName);
    ~TProfileFile();
    TProfileFile(const TProfileFile&) = delete;
    TProfileFile& operator=(const TProfileFile&) = delete;

    const std::string& FileName() const;
    std::optional<std::string> ReadRaw(std::string_view section, std::string_view key);
    std::string ReadString(std::string_view section, std::string_view key, std::string_view def);
    std::vector<std::string> SectionNames();
    std::vector<std::string> Keys(std::string_view section);
    // Keeps the write for Flush; false when the section or key cannot be written.
    bool Write(std::string_view section, std::string_view key, std::string_view value);
    // Writes the kept values into the file, re-read under its lock so that others' entries
    // stay; false when the file cannot be written. True when nothing was kept.
    bool Flush();

  private:
    struct TState;
    std::unique_ptr<TState> state_;
};

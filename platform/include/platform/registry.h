#pragma once

// The registry stand-in: a hierarchical store of keys with string and 32-bit values, one text
// file per hive. Key paths keep their Windows spelling ("Software\Norvane\Quillet",
// "CLSID\{...}"); key and value names match without regard to letter case. The empty value
// name is a key's default value.
//
// The hive files live in $QUILLET_HOME when set, else in $XDG_CONFIG_HOME/quillet, else in
// ~/.config/quillet. Every call reads the file as it is now; every change rewrites it
// atomically under a file lock, so two processes never lose each other's values. A missing,
// empty or damaged hive reads as far as it can and never makes a call crash.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class THive { CurrentUser, ClassesRoot };

// One hive's keys and values in memory, for reading several values or changing several keys
// in one step (see RegUpdate).
class TRegKeyTree;

// The folder that holds the hive files (created on the first write).
std::string RegStoreDirectory();
// Path of a hive's file.
std::string RegHivePath(THive hive);

bool RegKeyExists(THive hive, std::string_view key);
// The string value, or nullopt when the key or value is missing or is not a string.
std::optional<std::string> RegReadString(THive hive, std::string_view key, std::string_view name);
// The 32-bit value, or nullopt when the key or value is missing or is not a number.
std::optional<uint32_t> RegReadDword(THive hive, std::string_view key, std::string_view name);
// Names of the direct subkeys of a key, in the order they were created; empty when missing.
std::vector<std::string> RegSubKeys(THive hive, std::string_view key);

// Writes create the key and its missing parents. They return false when the hive file
// cannot be written.
bool RegCreateKey(THive hive, std::string_view key);
bool RegWriteString(THive hive, std::string_view key, std::string_view name,
                    std::string_view value);
bool RegWriteDword(THive hive, std::string_view key, std::string_view name, uint32_t value);
// Deletes the key with all its subkeys and values; true also when it did not exist.
bool RegDeleteKey(THive hive, std::string_view key);
// Deletes one value; true also when it did not exist.
bool RegDeleteValue(THive hive, std::string_view key, std::string_view name);

// The hive as it is now, for reading several values from one state of it.
TRegKeyTree RegReadHive(THive hive);

// Runs `change` on the hive's current contents under the lock and writes the result back
// atomically; false when the file cannot be written.
bool RegUpdate(THive hive, const std::function<void(TRegKeyTree&)>& change);

class TRegKeyTree {
  public:
    TRegKeyTree();
    ~TRegKeyTree();
    TRegKeyTree(TRegKeyTree&&) noexcept;
    TRegKeyTree& operator=(TRegKeyTree&&) noexcept;

    bool KeyExists(std::string_view key) const;
    std::optional<std::string> ReadString(std::string_view key, std::string_view name) const;
    std::optional<uint32_t> ReadDword(std::string_view key, std::string_view name) const;
    std::vector<std::string> SubKeys(std::string_view key) const;
    void CreateKey(std::string_view key);
    void WriteString(std::string_view key, std::string_view name, std::string_view value);
    void WriteDword(std::string_view key, std::string_view name, uint32_t value);
    void DeleteKey(std::string_view key);
    void DeleteValue(std::string_view key, std::string_view name);

    // Text form of the hive file, and the parse of it (lines it cannot read are skipped).
    std::string Serialize() const;
    static TRegKeyTree Parse(std::string_view text);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

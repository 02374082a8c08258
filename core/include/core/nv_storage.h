#pragma once

// Document storage: a storage names a file, a section a group of keys in it. Nothing is ever
// removed from a file.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TProfileFile;

class TNvStorageSection {
  public:
    virtual ~TNvStorageSection() = default;
    virtual void WriteInteger(const std::string& key, int value) = 0;
    // Writes the text unchanged; callers quote texts with outer blanks or empty texts themselves.
    virtual void WriteString(const std::string& key, const std::string& value) = 0;
    virtual void WriteBool(const std::string& key, bool value) = 0;
    // The leading signed decimal number of the value (0 when there is none), or `def` when the
    // key is missing or empty.
    virtual int ReadInteger(const std::string& key, int def) = 0;
    // The value without one pair of matching outer quotes, or `def` when the key is missing.
    virtual std::string ReadString(const std::string& key, const std::string& def) = 0;
    virtual bool ReadBool(const std::string& key, bool def) = 0;
    // The keys of the section in file order (those written but not yet flushed included).
    virtual std::vector<std::string> Keys() = 0;
};

class TNvStorage {
  public:
    virtual ~TNvStorage() = default;
    // A new section object for `name`; the caller owns it.
    virtual std::unique_ptr<TNvStorageSection> Section(const std::string& name) = 0;
    // The names of the sections in file order.
    virtual std::vector<std::string> SectionNames() = 0;
    // Ends a save: writes what the storage still holds; false when the file cannot be written.
    virtual bool Flush() { return true; }

    // What readers noticed about the document and its reader should be told (for example a
    // count that goes beyond the entries present).
    std::vector<std::string> Notes;
};

// How many of `count` numbered entries (named `prefix` + 0, 1, ...) are worth reading: `count`,
// or fewer when the last name present among `names` comes before it, since every entry after
// that reads as its default. Prefixes match without regard to letter case.
int CountPresent(int count, const std::vector<std::string>& names, std::string_view prefix);

// CountPresent for a list whose `Count` key is in `section`: the keys of the section or the
// section names of the storage (`prefix` given). When the count goes beyond what is present, a
// note says so.
int ReadListCount(TNvStorage& storage, const std::string& section, int count,
                  const std::string& prefix = {});

// An INI document. The file is read once for all reads, and read again only when it changed on
// disk (so a storage sees others' writes). Writes are kept in memory, where reads of this
// storage see them, and go to the file in one atomic, locked update at Flush or when the
// storage is destroyed: a document saved through one storage is written once.
class TNvIniStorage : public TNvStorage {
  public:
    explicit TNvIniStorage(std::string fileName);
    ~TNvIniStorage() override;
    std::unique_ptr<TNvStorageSection> Section(const std::string& name) override;
    std::vector<std::string> SectionNames() override;
    bool Flush() override;

    const std::string FileName;
    TProfileFile& File() { return *file_; }

  private:
    std::unique_ptr<TProfileFile> file_;
};

class TNvIniStorageSection : public TNvStorageSection {
  public:
    TNvIniStorageSection(std::string name, TNvIniStorage* storage)
        : Name(std::move(name)), Storage(storage) {}

    void WriteInteger(const std::string& key, int value) override;
    void WriteString(const std::string& key, const std::string& value) override;
    void WriteBool(const std::string& key, bool value) override;
    int ReadInteger(const std::string& key, int def) override;
    std::string ReadString(const std::string& key, const std::string& def) override;
    bool ReadBool(const std::string& key, bool def) override;
    std::vector<std::string> Keys() override;

    const std::string Name;
    TNvIniStorage* const Storage;
};

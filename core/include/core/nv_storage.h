#pragma once

// Document storage: a storage names a file, a section a group of keys in it. Every read and
// write goes to the file at the time of the call; nothing is cached and nothing is removed.

#include <memory>
#include <string>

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
};

class TNvStorage {
  public:
    virtual ~TNvStorage() = default;
    // A new section object for `name`; the caller owns it.
    virtual std::unique_ptr<TNvStorageSection> Section(const std::string& name) = 0;
};

class TNvIniStorage : public TNvStorage {
  public:
    explicit TNvIniStorage(std::string fileName) : FileName(std::move(fileName)) {}
    std::unique_ptr<TNvStorageSection> Section(const std::string& name) override;

    const std::string FileName;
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

    const std::string Name;
    TNvIniStorage* const Storage;
};

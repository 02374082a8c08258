// INI documents: every entry listed can be read, and writing one entry changes that entry only.

#include <map>

#include "fuzz_support.h"
#include "platform/private_profile.h"

namespace {

using TEntries = std::map<std::pair<std::string, std::string>, std::optional<std::string>>;

TEntries ReadAll(const std::string& path) {
    TProfileFile file(path);
    TEntries entries;
    for (const std::string& section : file.SectionNames())
        for (const std::string& key : file.Keys(section)) {
            const auto value = file.ReadRaw(section, key);
            FUZZ_CHECK(value.has_value());
            entries[{section, key}] = value;
        }
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = FuzzDir() + "/doc.ini";
    WriteBytes(path, data, size);
    const TEntries before = ReadAll(path);

    // The entry to write: the first key of the first section, else a new one.
    std::string section = "Fuzz", key = "Key";
    if (!before.empty()) {
        section = before.begin()->first.first;
        key = before.begin()->first.second;
    }
    TProfileFile writer(path);
    if (!writer.Write(section, key, "written") || !writer.Flush())
        return 0;
    FUZZ_CHECK(TProfileFile(path).ReadRaw(section, key) == std::optional<std::string>("written"));
    TProfileFile reader(path);
    for (const auto& [entry, value] : before) {
        if (!(entry.first == section && entry.second == key))
            FUZZ_CHECK(reader.ReadRaw(entry.first, entry.second) == value);
    }
    return 0;
}

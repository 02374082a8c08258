#include "platform/private_profile.h"

#include <sys/stat.h>

#include <unordered_map>

#include "atomic_file.h"
#include "text_encoding.h"

namespace {

constexpr size_t kMaxValueChars = 32768;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct TLine {
    std::string text;  // UTF-8, without the line end
    std::string end;   // "\r\n", "\n" or "" for a last line without one
};

enum class TLineKind { Other, Section, Entry };

// What a line is; `name` receives the section name or the key, `value` the entry's value.
TLineKind Classify(std::string_view text, std::string_view* name, std::string_view* value) {
    const std::string_view line = Trim(text);
    if (line.starts_with('[')) {
        const size_t close = line.find(']');
        if (close == std::string_view::npos)
            return TLineKind::Other;
        *name = Trim(line.substr(1, close - 1));
        return TLineKind::Section;
    }
    if (line.starts_with(';'))
        return TLineKind::Other;  // a comment
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0)
        return TLineKind::Other;
    *name = Trim(line.substr(0, eq));
    *value = Trim(line.substr(eq + 1));
    return TLineKind::Entry;
}

// An INI file as lines of UTF-8 text, with what is needed to write it back as it came.
struct TIniText {
    std::vector<TLine> lines;
    std::string newLineEnd = "\n";  // the file's convention, for lines added to it
    bool cp1252 = false;
    bool bom = false;

    static TIniText Parse(std::string_view bytes) {
        TIniText ini;
        if (bytes.starts_with(kBom)) {
            ini.bom = true;
            bytes.remove_prefix(kBom.size());
        }
        const std::string text = DecodeFileText(bytes, &ini.cp1252);
        bool endSeen = false;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            TLine line;
            if (end == std::string::npos) {
                line.text = text.substr(start);
                start = text.size();
            } else {
                std::string_view ending = "\n";
                if (end > start && text[end - 1] == '\r') {
                    ending = "\r\n";
                    --end;
                }
                line.end = ending;
                line.text = text.substr(start, end - start);
                start = end + (line.end.size() == 2 ? 2 : 1);
                if (!endSeen)
                    ini.newLineEnd = line.end;
                endSeen = true;
            }
            ini.lines.push_back(std::move(line));
        }
        return ini;
    }

    std::string Serialize() const {
        std::string text;
        for (const auto& line : lines)
            text += line.text + line.end;
        if (cp1252) {
            // Kept in its code page for the programs that wrote it, unless the new text holds
            // characters the code page lacks, or its bytes in the code page would be valid
            // UTF-8 (a file is taken as Windows-1252 only when it is not): then the whole file
            // becomes UTF-8, so that it reads back as it was meant.
            auto encoded = Utf8ToCp1252(text);
            if (encoded && (*encoded == text || !IsValidUtf8(*encoded)))
                text = std::move(*encoded);
        }
        return bom ? std::string(kBom) + text : text;
    }

    // Index of the header line of the first section of that name, or npos.
    size_t FindSection(std::string_view section) const {
        std::string_view name, value;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (Classify(lines[i].text, &name, &value) == TLineKind::Section &&
                EqualNoCase(name, section)) {
                return i;
            }
        }
        return std::string::npos;
    }

    // Index one past the last line of the section whose header is at `header`.
    size_t SectionEnd(size_t header) const {
        std::string_view name, value;
        size_t i = header + 1;
        while (i < lines.size() && Classify(lines[i].text, &name, &value) != TLineKind::Section)
            ++i;
        return i;
    }

    // Calls `visit(index, key, value)` for each entry of the section until it answers false.
    template <class Visit>
    void ForEachEntry(std::string_view section, Visit visit) const {
        const size_t header = FindSection(section);
        if (header == std::string::npos)
            return;
        const size_t end = SectionEnd(header);
        std::string_view key, value;
        for (size_t i = header + 1; i < end; ++i) {
            if (Classify(lines[i].text, &key, &value) == TLineKind::Entry &&
                !visit(i, key, value)) {
                return;
            }
        }
    }
};

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// Text that is not valid UTF-8 is taken as Windows-1252, so the file stays in one encoding.
std::string AsUtf8(std::string_view s) {
    return IsValidUtf8(s) ? std::string(s) : Cp1252ToUtf8(s);
}

// Cuts a UTF-8 text after `count` characters.
std::string CutChars(std::string text, size_t count) {
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == count) {
            text.resize(i);
            break;
        }
    }
    return text;
}

// The index key of an entry: section and key folded to lower case (neither holds a line break).
std::string EntryKey(std::string_view section, std::string_view key) {
    std::string k;
    k.reserve(section.size() + key.size() + 1);
    for (char c : section)
        k += LowerAscii(c);
    k += '\n';
    for (char c : key)
        k += LowerAscii(c);
    return k;
}

// Whether a section and a key can be written as such (see WritePrivateProfileString).
bool IsWritableName(const std::string& section, const std::string& key) {
    return !section.empty() && !HasLineBreak(section) && section.find(']') == std::string::npos &&
           !key.empty() && !HasLineBreak(key) && key.find('=') == std::string::npos &&
           !key.starts_with('[') && !key.starts_with(';');
}

struct TFileIdentity {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};

    static TFileIdentity Of(const std::string& fileName) {
        struct stat st {};
        if (::stat(fileName.c_str(), &st) != 0)
            return {};
        return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    }
    bool operator==(const TFileIdentity& o) const {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
               mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

struct TPendingWrite {
    std::string section;
    std::string key;
    std::string value;
};

// Applies writes to a text in one pass: a key that exists is replaced in place; new keys go
// after the last entry of their section in the order written; new sections go at the end.
// The result is the same as writing them one by one.
void ApplyWrites(TIniText& ini, const std::vector<TPendingWrite>& writes) {
    struct TSectionAdds {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;  // key, value
        std::unordered_map<std::string, size_t> byKey;
    };
    std::unordered_map<std::string, size_t> existing;  // entry key -> line
    std::unordered_map<std::string, size_t> headers;   // folded section -> header line
    std::unordered_map<std::string, size_t>
        lastEntry;  // folded section -> line after its last entry
    std::string_view name, value;
    std::string current;
    bool reading = false;
    for (size_t i = 0; i < ini.lines.size(); ++i) {
        switch (Classify(ini.lines[i].text, &name, &value)) {
            case TLineKind::Section:
                current = EntryKey(name, "");
                reading = headers.emplace(current, i).second;
                if (reading)
                    lastEntry[current] = i + 1;
                break;
            case TLineKind::Entry:
                if (reading) {
                    existing.emplace(current + std::string(EntryKey("", name)).substr(1), i);
                    lastEntry[current] = i + 1;
                }
                break;
            case TLineKind::Other:
                break;
        }
    }
    std::vector<TSectionAdds> adds;
    std::unordered_map<std::string, size_t> addsBySection;
    for (const auto& w : writes) {
        const std::string entry = EntryKey(w.section, w.key);
        if (auto it = existing.find(entry); it != existing.end()) {
            TLine& line = ini.lines[it->second];
            Classify(line.text, &name, &value);
            line.text = std::string(name) + "=" + w.value;
            continue;
        }
        const std::string section = EntryKey(w.section, "");
        auto [at, added] = addsBySection.emplace(section, adds.size());
        if (added)
            adds.push_back({w.section, {}, {}});
        TSectionAdds& a = adds[at->second];
        auto [k, fresh] = a.byKey.emplace(entry, a.entries.size());
        if (fresh)
            a.entries.emplace_back(w.key, w.value);
        else
            a.entries[k->second].second = w.value;
    }
    if (adds.empty())
        return;
    // Lines to insert before each existing line index; new sections at the end.
    std::unordered_map<size_t, std::vector<TLine>> inserts;
    std::vector<TLine> tail;
    for (const auto& a : adds) {
        const std::string section = EntryKey(a.name, "");
        std::vector<TLine>* into = &tail;
        if (auto it = lastEntry.find(section); it != lastEntry.end()) {
            into = &inserts[it->second];
        } else {
            tail.push_back({"[" + a.name + "]", ini.newLineEnd});
        }
        for (const auto& [key, v] : a.entries)
            into->push_back({key + "=" + v, ini.newLineEnd});
    }
    std::vector<TLine> lines;
    lines.reserve(ini.lines.size() + writes.size() + adds.size());
    for (size_t i = 0; i <= ini.lines.size(); ++i) {
        if (auto it = inserts.find(i); it != inserts.end()) {
            if (!lines.empty() && lines.back().end.empty())
                lines.back().end = ini.newLineEnd;
            for (auto& l : it->second)
                lines.push_back(std::move(l));
        }
        if (i < ini.lines.size())
            lines.push_back(std::move(ini.lines[i]));
    }
    if (!tail.empty() && !lines.empty() && lines.back().end.empty())
        lines.back().end = ini.newLineEnd;
    for (auto& l : tail)
        lines.push_back(std::move(l));
    ini.lines = std::move(lines);
}

}  // namespace

struct TProfileFile::TState {
    std::string fileName;
    TFileIdentity identity;
    bool loaded = false;
    TIniText text;
    // The first value of each entry of the first section of each name, by EntryKey.
    std::unordered_map<std::string, std::string> values;
    std::vector<TPendingWrite> pending;
    std::unordered_map<std::string, std::string> pendingValues;  // by EntryKey

    void Refresh() {
        TFileIdentity now = TFileIdentity::Of(fileName);
        if (loaded && now == identity)
            return;
        const auto bytes = ReadWholeFile(fileName);
        text = bytes ? TIniText::Parse(*bytes) : TIniText();
        identity = now;
        loaded = true;
        values.clear();
        std::unordered_map<std::string, bool> seen;
        std::string_view name, value;
        std::string current;
        bool reading = false;
        for (const auto& line : text.lines) {
            switch (Classify(line.text, &name, &value)) {
                case TLineKind::Section:
                    current = EntryKey(name, "");
                    reading = seen.emplace(current, true).second;
                    break;
                case TLineKind::Entry:
                    if (reading)
                        values.emplace(current + EntryKey("", name).substr(1), std::string(value));
                    break;
                case TLineKind::Other:
                    break;
            }
        }
    }
};

TProfileFile::TProfileFile(std::string fileName) : state_(std::make_unique<TState>()) {
    state_->fileName = std::move(fileName);
}

TProfileFile::~TProfileFile() = default;

const std::string& TProfileFile::FileName() const {
    return state_->fileName;
}

std::optional<std::string> TProfileFile::ReadRaw(std::string_view section, std::string_view key) {
    const std::string entry = EntryKey(AsUtf8(Trim(section)), AsUtf8(Trim(key)));
    if (auto it = state_->pendingValues.find(entry); it != state_->pendingValues.end())
        return it->second;
    state_->Refresh();
    if (auto it = state_->values.find(entry); it != state_->values.end())
        return it->second;
    return std::nullopt;
}

std::string TProfileFile::ReadString(std::string_view section, std::string_view key,
                                     std::string_view def) {
    const auto raw = ReadRaw(section, key);
    std::string_view value = raw ? std::string_view(*raw) : def;
    if (raw && value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return CutChars(std::string(value), kMaxValueChars);
}

std::vector<std::string> TProfileFile::SectionNames() {
    state_->Refresh();
    std::vector<std::string> names;
    std::unordered_map<std::string, bool> seen;
    std::string_view name, value;
    for (const auto& line : state_->text.lines)
        if (Classify(line.text, &name, &value) == TLineKind::Section &&
            seen.emplace(EntryKey(name, ""), true).second)
            names.emplace_back(name);
    for (const auto& w : state_->pending)
        if (seen.emplace(EntryKey(w.section, ""), true).second)
            names.push_back(w.section);
    return names;
}

std::vector<std::string> TProfileFile::Keys(std::string_view section) {
    state_->Refresh();
    const std::string sectionName = AsUtf8(Trim(section));
    std::vector<std::string> keys;
    std::unordered_map<std::string, bool> seen;
    state_->text.ForEachEntry(sectionName, [&](size_t, std::string_view k, std::string_view) {
        if (seen.emplace(EntryKey("", k), true).second)
            keys.emplace_back(k);
        return true;
    });
    const std::string folded = EntryKey(sectionName, "");
    for (const auto& w : state_->pending)
        if (EntryKey(w.section, "") == folded && seen.emplace(EntryKey("", w.key), true).second)
            keys.push_back(w.key);
    return keys;
}

bool TProfileFile::Write(std::string_view section, std::string_view key, std::string_view value) {
    std::string sectionName = AsUtf8(Trim(section));
    std::string keyName = AsUtf8(Trim(key));
    if (!IsWritableName(sectionName, keyName))
        return false;
    // A value cannot span lines: what follows a line break is not written.
    std::string text = AsUtf8(value.substr(0, value.find_first_of("\r\n")));
    state_->pendingValues[EntryKey(sectionName, keyName)] = std::string(Trim(text));
    state_->pending.push_back({std::move(sectionName), std::move(keyName), std::move(text)});
    return true;
}

bool TProfileFile::Flush() {
    if (state_->pending.empty())
        return true;
    const bool written =
        UpdateFileLocked(state_->fileName, [&](const std::optional<std::string>& current) {
            TIniText ini = current ? TIniText::Parse(*current) : TIniText();
            ApplyWrites(ini, state_->pending);
            return std::optional<std::string>(ini.Serialize());
        });
    state_->pending.clear();
    state_->pendingValues.clear();
    state_->loaded = false;
    return written;
}

std::optional<std::string> ProfileReadRaw(const std::string& fileName, std::string_view section,
                                          std::string_view key) {
    return TProfileFile(fileName).ReadRaw(section, key);
}

std::string GetPrivateProfileString(const std::string& fileName, std::string_view section,
                                    std::string_view key, std::string_view def) {
    return TProfileFile(fileName).ReadString(section, key, def);
}

bool WritePrivateProfileString(const std::string& fileName, std::string_view section,
                               std::string_view key, std::string_view value) {
    TProfileFile file(fileName);
    return file.Write(section, key, value) && file.Flush();
}

std::vector<std::string> GetPrivateProfileSectionNames(const std::string& fileName) {
    return TProfileFile(fileName).SectionNames();
}

std::vector<std::string> GetPrivateProfileKeys(const std::string& fileName,
                                               std::string_view section) {
    return TProfileFile(fileName).Keys(section);
}

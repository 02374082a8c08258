#include "platform/private_profile.h"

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
            // characters the code page lacks: then the whole file becomes UTF-8.
            if (auto encoded = Utf8ToCp1252(text))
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

    void Write(std::string_view section, std::string_view key, std::string_view value) {
        const size_t header = FindSection(section);
        if (header == std::string::npos) {
            if (!lines.empty() && lines.back().end.empty())
                lines.back().end = newLineEnd;
            lines.push_back({"[" + std::string(section) + "]", newLineEnd});
            lines.push_back({std::string(key) + "=" + std::string(value), newLineEnd});
            return;
        }
        bool replaced = false;
        size_t insertAt = header + 1;
        ForEachEntry(section, [&](size_t i, std::string_view k, std::string_view) {
            if (EqualNoCase(k, key)) {
                lines[i].text = std::string(k) + "=" + std::string(value);
                replaced = true;
                return false;
            }
            insertAt = i + 1;
            return true;
        });
        if (replaced)
            return;
        // After the section's last entry, so blank lines and comments before the next section
        // stay where they are.
        if (lines[insertAt - 1].end.empty())
            lines[insertAt - 1].end = newLineEnd;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                     {std::string(key) + "=" + std::string(value), newLineEnd});
    }
};

TIniText ReadIni(const std::string& fileName) {
    const auto bytes = ReadWholeFile(fileName);
    return bytes ? TIniText::Parse(*bytes) : TIniText();
}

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

}  // namespace

std::optional<std::string> ProfileReadRaw(const std::string& fileName, std::string_view section,
                                          std::string_view key) {
    std::optional<std::string> result;
    const std::string sectionName = AsUtf8(Trim(section));
    const std::string keyName = AsUtf8(Trim(key));
    ReadIni(fileName).ForEachEntry(sectionName,
                                   [&](size_t, std::string_view k, std::string_view v) {
                                       if (!EqualNoCase(k, keyName))
                                           return true;
                                       result = std::string(v);
                                       return false;
                                   });
    return result;
}

std::string GetPrivateProfileString(const std::string& fileName, std::string_view section,
                                    std::string_view key, std::string_view def) {
    const auto raw = ProfileReadRaw(fileName, section, key);
    std::string_view value = raw ? std::string_view(*raw) : def;
    if (raw && value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return CutChars(std::string(value), kMaxValueChars);
}

bool WritePrivateProfileString(const std::string& fileName, std::string_view section,
                               std::string_view key, std::string_view value) {
    const std::string sectionName = AsUtf8(Trim(section));
    const std::string keyName = AsUtf8(Trim(key));
    if (sectionName.empty() || HasLineBreak(sectionName) ||
        sectionName.find(']') != std::string::npos || keyName.empty() || HasLineBreak(keyName) ||
        keyName.find('=') != std::string::npos || keyName.starts_with('[') ||
        keyName.starts_with(';')) {
        return false;
    }
    // A value cannot span lines: what follows a line break is not written.
    std::string text = AsUtf8(value.substr(0, value.find_first_of("\r\n")));
    return UpdateFileLocked(fileName, [&](const std::optional<std::string>& current) {
        TIniText ini = current ? TIniText::Parse(*current) : TIniText();
        ini.Write(sectionName, keyName, text);
        return std::optional<std::string>(ini.Serialize());
    });
}

std::vector<std::string> GetPrivateProfileSectionNames(const std::string& fileName) {
    std::vector<std::string> names;
    std::string_view name, value;
    for (const auto& line : ReadIni(fileName).lines) {
        if (Classify(line.text, &name, &value) != TLineKind::Section)
            continue;
        bool known = false;
        for (const auto& n : names)
            known = known || EqualNoCase(n, name);
        if (!known)
            names.emplace_back(name);
    }
    return names;
}

std::vector<std::string> GetPrivateProfileKeys(const std::string& fileName,
                                               std::string_view section) {
    std::vector<std::string> keys;
    ReadIni(fileName).ForEachEntry(AsUtf8(Trim(section)),
                                   [&](size_t, std::string_view k, std::string_view) {
                                       bool known = false;
                                       for (const auto& n : keys)
                                           known = known || EqualNoCase(n, k);
                                       if (!known)
                                           keys.emplace_back(k);
                                       return true;
                                   });
    return keys;
}

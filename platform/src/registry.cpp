/*
 * Keeps a tree of keys and named values in one text hive file per hive, stored under a per-user
 * directory. TRegKeyTree wraps an in-memory tree of TRegKey nodes: Parse builds it from hive text
 * and Serialize writes it back. The read functions parse the whole hive file again on every call.
 * Each write function passes one change through RegUpdate, which parses the current file inside
 * UpdateFileLocked, applies the change and returns the new text. Key and value names match without
 * regard to case, and the spelling stored first is kept.
 */
#include "platform/registry.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "atomic_file.h"
#include "platform/guid.h"
#include "text_encoding.h"

namespace {

// One named value: isDword chooses whether dword or text holds it, and an empty name is the key's
// default value, written as @.
struct TRegValue {
    std::string name;
    bool isDword = false;
    std::string text;
    uint32_t dword = 0;
};

// A key node that owns its children; values and children stay in insertion order, which is also
// the order Serialize writes them in.
struct TRegKey {
    std::string name;
    std::vector<TRegValue> values;
    std::vector<std::unique_ptr<TRegKey>> children;
};

// The names of a key path; empty names (doubled or outer backslashes) are skipped, control
// characters, which the hive file cannot hold in a key line, become '_', and a name that is
// not UTF-8 is taken as Windows-1252, so that the hive file stays UTF-8.
std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string part(path.substr(start, end - start));
        // Done before the encoding check; bytes below 0x20 are single bytes in both encodings, so
        // replacing them never splits a multibyte sequence.
        for (char& c : part) {
            if (static_cast<unsigned char>(c) < 0x20)
                c = '_';
        }
        if (!IsValidUtf8(part))
            part = Cp1252ToUtf8(part);
        if (!part.empty())
            parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

// Returns the first child whose name matches without regard to case; CreatePath never adds a
// second child with such a name.
TRegKey* FindChild(const TRegKey& key, std::string_view name) {
    for (const auto& child : key.children) {
        if (EqualNoCase(child->name, name))
            return child.get();
    }
    return nullptr;
}

// An empty path, or one of backslashes only, yields the root itself; a missing name anywhere along
// the way gives nullptr.
TRegKey* FindKey(const TRegKey& root, std::string_view path) {
    const TRegKey* key = &root;
    for (const auto& part : SplitPath(path)) {
        key = FindChild(*key, part);
        if (!key)
            return nullptr;
    }
    return const_cast<TRegKey*>(key);
}

// Walks the path like FindKey but adds each missing key, so every key on the path exists
// afterwards; keys that already exist keep their spelling.
TRegKey& CreatePath(TRegKey& root, std::string_view path) {
    TRegKey* key = &root;
    for (auto& part : SplitPath(path)) {
        TRegKey* child = FindChild(*key, part);
        if (!child) {
            key->children.push_back(std::make_unique<TRegKey>());
            child = key->children.back().get();
            child->name = std::move(part);
        }
        key = child;
    }
    return *key;
}

TRegValue* FindValue(TRegKey& key, std::string_view name) {
    for (auto& value : key.values) {
        if (EqualNoCase(value.name, name))
            return &value;
    }
    return nullptr;
}

// Returns the existing value of that name, matched without regard to case, or appends an empty
// one; the caller sets its type and content.
TRegValue& SetValue(TRegKey& key, std::string_view name) {
    if (TRegValue* value = FindValue(key, name))
        return *value;
    TRegValue& value = key.values.emplace_back();
    value.name = name;
    return value;
}

// Bytes that are not UTF-8 are written as \xHH: they come back unchanged, and the file stays
// UTF-8, so that reading it never takes it for Windows-1252 and changes the other values.
void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A sequence that Utf8SequenceLength accepts is copied whole; any other byte, such as a
        // lone 0xE9, becomes the four characters \xE9, which ReadQuoted turns back into that byte.
        if (static_cast<unsigned char>(c) >= 0x80) {
            if (const size_t n = Utf8SequenceLength(text, i)) {
                out += text.substr(i, n);
                i += n - 1;
            } else {
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
                out += escaped;
            }
            continue;
        }
        // Backslashes and quotes are escaped so that ReadQuoted finds the real closing quote; line
        // breaks are escaped so that the value stays on one line of the hive file.
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    out += '"';
}

// Reads a quoted text at `pos`, leaving `pos` after the closing quote; false when the line
// ends first.
bool ReadQuoted(std::string_view line, size_t& pos, std::string* text) {
    if (pos >= line.size() || line[pos] != '"')
        return false;
    text->clear();
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\' && pos + 1 < line.size()) {
            c = line[++pos];
            if (c == 'n')
                c = '\n';
            if (c == 'r')
                c = '\r';
            // Needs two hex digits: \xE9 gives byte 0xE9, while \xZ9 leaves c as x, and Z9 is then
            // read as ordinary text.
            if (c == 'x' && pos + 2 < line.size()) {
                const int high = guid_detail::HexDigit(line[pos + 1]);
                const int low = guid_detail::HexDigit(line[pos + 2]);
                if (high >= 0 && low >= 0) {
                    c = static_cast<char>(high << 4 | low);
                    pos += 2;
                }
            }
        }
        *text += c;
    }
    return false;
}

// Parses one value line: @="text", "name"="text" or "name"=dword:0000002a.
bool ParseValueLine(std::string_view line, TRegValue* value) {
    size_t pos = 0;
    if (line.starts_with('@')) {
        value->name.clear();
        pos = 1;
    } else if (!ReadQuoted(line, pos, &value->name)) {
        return false;
    }
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    if (pos >= line.size() || line[pos] != '=')
        return false;
    ++pos;
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    const std::string_view rest = line.substr(pos);
    if (rest.starts_with("dword:")) {
        const std::string_view digits = Trim(rest.substr(6));
        // At most eight hex digits fit in 32 bits, so the shifts lose nothing; dword:0000002a and
        // dword:2A both give 42, and any non-hex character rejects the line.
        if (digits.empty() || digits.size() > 8)
            return false;
        uint32_t n = 0;
        for (const char c : digits) {
            const int d = guid_detail::HexDigit(c);
            if (d < 0)
                return false;
            n = n << 4 | static_cast<uint32_t>(d);
        }
        value->isDword = true;
        value->dword = n;
        return true;
    }
    value->isDword = false;
    // A text value must have its closing quote and only blanks after it; anything else makes the
    // line invalid.
    return ReadQuoted(line, pos, &value->text) && Trim(line.substr(pos)).empty();
}

void SerializeKey(const TRegKey& key, const std::string& path, std::string& out) {
    // A key without values still gets a header line, so empty keys survive a round trip; the root
    // gets a [] header only when it holds values, and Parse maps [] back to the root.
    if (!path.empty() || !key.values.empty()) {
        out += "\n[" + path + "]\n";
        for (const auto& value : key.values) {
            if (value.name.empty()) {
                out += '@';
            } else {
                AppendQuoted(out, value.name);
            }
            out += '=';
            if (value.isDword) {
                char digits[9];
                // Written as eight lower-case hex digits, so 42 becomes 0000002a.
                std::snprintf(digits, sizeof digits, "%08x", value.dword);
                out += "dword:";
                out += digits;
            } else {
                AppendQuoted(out, value.text);
            }
            out += '\n';
        }
    }
    for (const auto& child : key.children) {
        // Child paths join names with backslashes; children of the root have no leading backslash.
        SerializeKey(*child, path.empty() ? child->name : path + '\\' + child->name, out);
    }
}

const char* HiveFileName(THive hive) {
    // THive::CurrentUser maps to HKCU.reg, and every other hive maps to HKCR.reg.
    return hive == THive::CurrentUser ? "HKCU.reg" : "HKCR.reg";
}

}  // namespace

struct TRegKeyTree::Impl {
    TRegKey root;
};

TRegKeyTree::TRegKeyTree() : impl_(std::make_unique<Impl>()) {}
TRegKeyTree::~TRegKeyTree() = default;
TRegKeyTree::TRegKeyTree(TRegKeyTree&&) noexcept = default;
TRegKeyTree& TRegKeyTree::operator=(TRegKeyTree&&) noexcept = default;

bool TRegKeyTree::KeyExists(std::string_view key) const {
    return FindKey(impl_->root, key) != nullptr;
}

std::optional<std::string> TRegKeyTree::ReadString(std::string_view key,
                                                   std::string_view name) const {
    TRegKey* k = FindKey(impl_->root, key);
    const TRegValue* value = k ? FindValue(*k, name) : nullptr;
    if (!value || value->isDword)
        return std::nullopt;
    return value->text;
}

std::optional<uint32_t> TRegKeyTree::ReadDword(std::string_view key, std::string_view name) const {
    TRegKey* k = FindKey(impl_->root, key);
    const TRegValue* value = k ? FindValue(*k, name) : nullptr;
    if (!value || !value->isDword)
        return std::nullopt;
    return value->dword;
}

// Names come in insertion order, with the spelling each key was first stored under; a missing key
// gives an empty list.
std::vector<std::string> TRegKeyTree::SubKeys(std::string_view key) const {
    std::vector<std::string> names;
    if (const TRegKey* k = FindKey(impl_->root, key)) {
        for (const auto& child : k->children)
            names.push_back(child->name);
    }
    return names;
}

void TRegKeyTree::CreateKey(std::string_view key) {
    CreatePath(impl_->root, key);
}

// Creates the key path if it is missing; an existing value of that name, of either type, is
// overwritten and becomes a text value.
void TRegKeyTree::WriteString(std::string_view key, std::string_view name, std::string_view value) {
    TRegValue& v = SetValue(CreatePath(impl_->root, key), name);
    v.isDword = false;
    v.text = value;
}

void TRegKeyTree::WriteDword(std::string_view key, std::string_view name, uint32_t value) {
    TRegValue& v = SetValue(CreatePath(impl_->root, key), name);
    v.isDword = true;
    // The old text is cleared so that no string stays behind a dword value.
    v.text.clear();
    v.dword = value;
}

void TRegKeyTree::DeleteKey(std::string_view key) {
    auto parts = SplitPath(key);
    // An empty path returns here, so the root can never be removed; erasing a child drops its
    // whole subtree, since each key owns its children.
    if (parts.empty())
        return;
    const std::string last = parts.back();
    parts.pop_back();
    TRegKey* parent = &impl_->root;
    for (const auto& part : parts) {
        parent = FindChild(*parent, part);
        if (!parent)
            return;
    }
    std::erase_if(parent->children,
                  [&](const auto& child) { return EqualNoCase(child->name, last); });
}

void TRegKeyTree::DeleteValue(std::string_view key, std::string_view name) {
    if (TRegKey* k = FindKey(impl_->root, key)) {
        std::erase_if(k->values, [&](const TRegValue& v) { return EqualNoCase(v.name, name); });
    }
}

std::string TRegKeyTree::Serialize() const {
    // The header line is skipped by Parse, because no key line comes before it.
    std::string out = "; Quillet registry hive\n";
    SerializeKey(impl_->root, "", out);
    return out;
}

TRegKeyTree TRegKeyTree::Parse(std::string_view text) {
    TRegKeyTree tree;
    TRegKey* current = nullptr;  // values before the first key line have no key
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Accepts both \n and \r\n line ends, as well as a last line with no line end.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        line = Trim(line);
        // A bracketed line creates its key path at once, so a key that appears only as a header
        // still exists after parsing.
        if (line.starts_with('[') && line.ends_with(']')) {
            current = &CreatePath(tree.impl_->root, line.substr(1, line.size() - 2));
            continue;
        }
        TRegValue value;
        // A damaged line is skipped; the first of two values with one name wins.
        if (current && ParseValueLine(line, &value) && !FindValue(*current, value.name)) {
            current->values.push_back(std::move(value));
        }
    }
    return tree;
}

std::string RegStoreDirectory() {
    // Tried in order: the program's own home variable if set and non-empty, then a subdirectory of
    // XDG_CONFIG_HOME only if that is an absolute path, then .config under HOME, where the
    // password database entry and finally /tmp stand in for an unset HOME.
    const char* home = std::getenv("QUILLET_HOME");
    if (home && *home)
        return home;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/')
        return std::string(config) + "/quillet";
    const char* user = std::getenv("HOME");
    if (!user || !*user) {
        const passwd* pw = ::getpwuid(::getuid());
        user = pw ? pw->pw_dir : "/tmp";
    }
    return std::string(user) + "/.config/quillet";
}

std::string RegHivePath(THive hive) {
    return RegStoreDirectory() + "/" + HiveFileName(hive);
}

TRegKeyTree RegReadHive(THive hive) {
    const auto bytes = ReadWholeFile(RegHivePath(hive));
    // When ReadWholeFile gives nothing, the tree is empty, so every read reports its key or value
    // as absent.
    return bytes ? TRegKeyTree::Parse(DecodeFileText(*bytes)) : TRegKeyTree();
}

bool RegKeyExists(THive hive, std::string_view key) {
    // Each of these reads parses the hive file again, so consecutive reads can see different file
    // contents.
    return RegReadHive(hive).KeyExists(key);
}

std::optional<std::string> RegReadString(THive hive, std::string_view key, std::string_view name) {
    return RegReadHive(hive).ReadString(key, name);
}

std::optional<uint32_t> RegReadDword(THive hive, std::string_view key, std::string_view name) {
    return RegReadHive(hive).ReadDword(key, name);
}

std::vector<std::string> RegSubKeys(THive hive, std::string_view key) {
    return RegReadHive(hive).SubKeys(key);
}

bool RegUpdate(THive hive, const std::function<void(TRegKeyTree&)>& change) {
    // The store directory is created first; if that fails, false is returned and the change never
    // runs.
    if (!MakeDirectories(RegStoreDirectory()))
        return false;
    return UpdateFileLocked(
        RegHivePath(hive),
        [&](const std::optional<std::string>& current) -> std::optional<std::string> {
            TRegKeyTree tree =
                current ? TRegKeyTree::Parse(DecodeFileText(*current)) : TRegKeyTree();
            // Comparing the serialized forms, not the raw file text, means a change that alters
            // nothing returns no text, however the file happens to be formatted.
            const std::string before = tree.Serialize();
            change(tree);
            std::string after = tree.Serialize();
            if (after == before)
                return std::nullopt;
            return after;
        });
}

bool RegCreateKey(THive hive, std::string_view key) {
    // Each writer wraps one tree change in RegUpdate, so reading, changing and writing the hive
    // all happen inside one UpdateFileLocked call.
    return RegUpdate(hive, [&](TRegKeyTree& tree) { tree.CreateKey(key); });
}

bool RegWriteString(THive hive, std::string_view key, std::string_view name,
                    std::string_view value) {
    return RegUpdate(hive, [&](TRegKeyTree& tree) { tree.WriteString(key, name, value); });
}

bool RegWriteDword(THive hive, std::string_view key, std::string_view name, uint32_t value) {
    return RegUpdate(hive, [&](TRegKeyTree& tree) { tree.WriteDword(key, name, value); });
}

bool RegDeleteKey(THive hive, std::string_view key) {
    return RegUpdate(hive, [&](TRegKeyTree& tree) { tree.DeleteKey(key); });
}

bool RegDeleteValue(THive hive, std::string_view key, std::string_view name) {
    return RegUpdate(hive, [&](TRegKeyTree& tree) { tree.DeleteValue(key, name); });
}

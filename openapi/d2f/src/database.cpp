/*
 * Opens the database that a connect string names, and rewrites queries so that the SQLite and
 * PostgreSQL backends can prepare them. OpenDatabase splits the string into user, password and
 * target, resolves a bare word through the alias lines of databases.conf in the settings folder,
 * and then picks the backend by the form of the target. PortableQuery copies the query in one
 * left-to-right pass, dropping or replacing the tokens it recognises; SplitRelationName splits a
 * dotted, possibly quoted name. Trim strips only spaces, tabs, CR and LF.
 */
#include "database.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "openapi/ascii_case.h"

namespace fs = std::filesystem;

namespace {

std::string Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

bool IsPostgresAddress(std::string_view target) {
    return target.starts_with("postgresql://") || target.starts_with("postgres://");
}

// The settings folder: $QUILLET_HOME, else $XDG_CONFIG_HOME/quillet, else ~/.config/quillet
// (where the program keeps its other settings).
fs::path SettingsFolder() {
    // The first of the three variables that is set and non-empty wins; an empty path means there
    // is no settings folder, and AliasTarget then finds no alias.
    if (const char* home = std::getenv("QUILLET_HOME"); home && *home)
        return home;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return fs::path(xdg) / "quillet";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".config" / "quillet";
    return {};
}

// The target of an alias in databases.conf: lines "NAME = target", '#' starts a comment line,
// names compared without regard to case.
std::optional<std::string> AliasTarget(std::string_view alias) {
    const fs::path folder = SettingsFolder();
    if (folder.empty())
        return std::nullopt;
    // A missing or unreadable file makes the first getline fail, so the result is nullopt and the
    // target is used as written.
    std::ifstream in(folder / "databases.conf");
    const std::string wanted = AsciiUpper(Trim(alias));
    for (std::string line; std::getline(in, line);) {
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        const size_t eq = trimmed.find('=');
        // Only the name left of the first '=' is compared, so the target may itself contain '=';
        // the first matching line wins.
        if (eq != std::string::npos && AsciiUpper(Trim(trimmed.substr(0, eq))) == wanted)
            return Trim(trimmed.substr(eq + 1));
    }
    return std::nullopt;
}

bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#';
}

}  // namespace

TDbConnection OpenDatabase(std::string_view connect) {
    const std::string text = Trim(connect);
    // The password runs to the last "@", as the masked form of the string shows it.
    const size_t at = text.rfind('@');
    // Without '@', or with nothing after it, there is no target. E.g. app/p@ss@orders gives login
    // app/p@ss and target orders.
    if (at == std::string::npos || at + 1 == text.size())
        return {nullptr, "no database given (user/password@database)"};
    const std::string login = text.substr(0, at);
    std::string target = Trim(text.substr(at + 1));
    const size_t slash = login.find('/');
    const std::string user = login.substr(0, slash);
    // With no slash the whole login is the user and the password is empty.
    const std::string password = slash == std::string::npos ? "" : login.substr(slash + 1);
    if (!IsPostgresAddress(target)) {
        // Only a bare word can be an alias; anything with '/' or '.' is taken as a file path, and
        // a word with no alias line is also used unchanged as a SQLite path.
        const bool mayBeAlias = target.find_first_of("/.") == std::string::npos;
        if (const auto aliased = mayBeAlias ? AliasTarget(target) : std::nullopt) {
            if (aliased->empty())
                return {nullptr, "the alias " + target + " in databases.conf names no database"};
            target = *aliased;
        }
    }
    // Tested again because an alias may name a PostgreSQL address; aliases are resolved once, not
    // chained.
    if (IsPostgresAddress(target))
        return OpenPostgresDatabase(target, user, password);
    return OpenSqliteDatabase(target);
}

// i only moves forward; lastWord is cleared by any non-space output, so FROM and dual match only
// across whitespace or block comments.
std::string PortableQuery(std::string_view query) {
    std::string out;
    const size_t n = query.size();
    size_t i = 0;
    // The last word written, upper case, and where it starts in `out`: "FROM" before "dual".
    std::string lastWord;
    size_t lastWordAt = 0;
    while (i < n) {
        const char c = query[i];
        if (c == '\'' || c == '"') {
            size_t end = i + 1;
            // A doubled quote inside a literal is stepped over as an escape, so 'it''s' is copied
            // whole; an unclosed literal runs to the end of the text.
            while (end < n && !(query[end] == c && !(end + 1 < n && query[end + 1] == c)))
                end += query[end] == c ? 2 : 1;
            end = std::min(end + 1, n);
            out.append(query.substr(i, end - i));
            i = end;
            lastWord.clear();
        } else if (c == '-' && i + 1 < n && query[i + 1] == '-') {
            // The newline itself is then copied by the last branch; a block comment becomes one
            // space so the tokens around it stay apart.
            const size_t end = query.find('\n', i);
            i = end == std::string_view::npos ? n : end;
        } else if (c == '/' && i + 1 < n && query[i + 1] == '*') {
            const size_t end = query.find("*/", i + 2);
            i = end == std::string_view::npos ? n : end + 2;
            out += ' ';
        } else if (c == ':' && i + 1 < n && (IsWordChar(query[i + 1]) || query[i + 1] == '"')) {
            // A bind reference :block.item, :item or :global.name.
            ++i;
            while (i < n && (IsWordChar(query[i]) || query[i] == '.'))
                ++i;
            out += "NULL";
            lastWord.clear();
        } else if (c == '(' && query.substr(i).starts_with("(+)")) {
            i += 3;  // outer join marker
        } else if (IsWordChar(c) && !(i > 0 && IsWordChar(query[i - 1]))) {
            size_t end = i;
            while (end < n && IsWordChar(query[end]))
                ++end;
            const std::string word = AsciiUpper(query.substr(i, end - i));
            const bool qualified = i > 0 && query[i - 1] == '.';
            size_t next = end;
            while (next < n && std::isspace(static_cast<unsigned char>(query[next])))
                ++next;
            // isCall keeps a name that is followed by '(' from being rewritten as a pseudo-column;
            // only NVL is renamed, and only when called.
            const bool isCall = next < n && query[next] == '(';
            if (qualified && (word == "NEXTVAL" || word == "CURRVAL")) {
                // seq.NEXTVAL: the sequence name already written is replaced by a number.
                size_t start = out.size() - 1;
                while (start > 0 && (IsWordChar(out[start - 1]) || out[start - 1] == '.'))
                    --start;
                out.replace(start, std::string::npos, "1");
            } else if (!qualified && word == "DUAL" && lastWord == "FROM") {
                out.resize(lastWordAt);
            } else if (!qualified && !isCall && (word == "SYSDATE" || word == "SYSTIMESTAMP")) {
                out += "CURRENT_TIMESTAMP";
            } else if (!qualified && !isCall && (word == "ROWNUM" || word == "LEVEL")) {
                out += "1";
            } else if (!qualified && !isCall && (word == "USER" || word == "UID")) {
                out += "'" + word + "'";
            } else if (!qualified && isCall && word == "NVL") {
                out += "COALESCE";
            } else {
                // Ordinary words are copied in their own case, and their start is remembered in
                // case a following dual removes them.
                lastWordAt = out.size();
                out.append(query.substr(i, end - i));
                lastWord = word;
                i = end;
                continue;
            }
            lastWord.clear();
            i = end;
        } else {
            out += c;
            if (!std::isspace(static_cast<unsigned char>(c)))
                lastWord.clear();
            ++i;
        }
    }
    return out;
}

TRelationName SplitRelationName(std::string_view relation) {
    // Splits at the dots outside double quotes; "" inside quotes is one quote.
    std::vector<std::string> parts(1);
    std::vector<bool> quoted(1, false);
    bool inQuotes = false;
    const std::string text = Trim(relation);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' && inQuotes && i + 1 < text.size() && text[i + 1] == '"') {
            parts.back() += '"';
            ++i;
        } else if (c == '"') {
            inQuotes = !inQuotes;
            // A part counts as quoted if any quote appears in it; it then keeps its case and its
            // inner spaces.
            quoted.back() = true;
        } else if (c == '.' && !inQuotes) {
            parts.emplace_back();
            quoted.push_back(false);
        } else {
            parts.back() += c;
        }
    }
    // E.g. hr."Emp" gives owner HR, name Emp and quoted true; with three parts only the last two
    // are kept, and empty input gives an empty name.
    for (size_t i = 0; i < parts.size(); ++i)
        if (!quoted[i])
            parts[i] = AsciiUpper(Trim(parts[i]));
    TRelationName name;
    name.name = parts.back();
    name.quoted = quoted.back();
    if (parts.size() > 1)
        name.owner = parts[parts.size() - 2];
    return name;
}

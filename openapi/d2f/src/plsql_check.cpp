#include "plsql_check.h"

#include <cctype>

namespace {

struct TToken {
    std::string word;  // upper case
    int line;
    bool afterDot;  // part of a qualified name (":block.end"), never a keyword
};

bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#';
}

char Closing(char open) {
    switch (open) {
        case '[':
            return ']';
        case '{':
            return '}';
        case '(':
            return ')';
        case '<':
            return '>';
        default:
            return open;
    }
}

// Splits the text into words, skipping quoted texts, quoted names and comments; reports those
// that are not closed.
std::vector<TToken> Tokenize(std::string_view text, std::vector<TPlsqlError>& errors) {
    std::vector<TToken> tokens;
    int line = 1;
    size_t i = 0;
    const size_t n = text.size();
    auto advanceTo = [&](size_t end) {
        for (; i < end && i < n; ++i)
            if (text[i] == '\n')
                ++line;
    };
    while (i < n) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
            const size_t end = text.find('\n', i);
            i = end == std::string_view::npos ? n : end;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const int start = line;
            const size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos) {
                errors.push_back({start, "comment not closed"});
                advanceTo(n);
            } else {
                advanceTo(end + 2);
            }
        } else if ((c == 'q' || c == 'Q') && i + 2 < n && text[i + 1] == '\'' &&
                   (i == 0 || !IsWordChar(text[i - 1]))) {
            // q'[...]' with any delimiter; brackets close with their partner.
            const int start = line;
            const char close = Closing(text[i + 2]);
            size_t end = i + 3;
            while (end + 1 < n && !(text[end] == close && text[end + 1] == '\''))
                ++end;
            if (end + 1 >= n) {
                errors.push_back({start, "quoted text not closed"});
                advanceTo(n);
            } else {
                advanceTo(end + 2);
            }
        } else if (c == '\'' || c == '"') {
            const int start = line;
            size_t end = i + 1;
            for (;;) {
                end = text.find(c, end);
                if (end == std::string_view::npos)
                    break;
                if (c == '\'' && end + 1 < n && text[end + 1] == '\'') {
                    end += 2;  // a doubled quote inside the text
                    continue;
                }
                break;
            }
            if (end == std::string_view::npos) {
                errors.push_back(
                    {start, c == '\'' ? "quoted text not closed" : "quoted name not closed"});
                advanceTo(n);
            } else {
                advanceTo(end + 1);
            }
        } else if (IsWordChar(c)) {
            const bool afterDot = i > 0 && text[i - 1] == '.';
            std::string word;
            while (i < n && IsWordChar(text[i]))
                word += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
            tokens.push_back({std::move(word), line, afterDot});
        } else {
            if (c == ';')
                tokens.push_back({";", line, false});
            ++i;
        }
    }
    return tokens;
}

bool IsKeyword(const TToken& t, std::string_view word) {
    return !t.afterDot && t.word == word;
}

// A PROCEDURE or FUNCTION at `i` that has a body: IS or AS comes before the next ';'.
bool HasBody(const std::vector<TToken>& tokens, size_t i) {
    for (size_t j = i + 1; j < tokens.size(); ++j) {
        if (tokens[j].word == ";")
            return false;
        if (IsKeyword(tokens[j], "IS") || IsKeyword(tokens[j], "AS"))
            return true;
    }
    return false;
}

}  // namespace

std::vector<TPlsqlError> CheckPlsql(std::string_view text) {
    std::vector<TPlsqlError> errors;
    const std::vector<TToken> tokens = Tokenize(text, errors);
    // Units with a declaration part (PACKAGE, a subprogram, DECLARE) take the BEGIN that
    // follows them as their own; a BEGIN without one opens a block of its own.
    struct TOpen {
        std::string kind;
        int line;
        bool begun;
    };
    std::vector<TOpen> open;
    auto hasDeclarations = [](const TOpen& o) {
        return !o.begun && (o.kind == "PACKAGE" || o.kind == "PROCEDURE" || o.kind == "FUNCTION" ||
                            o.kind == "DECLARE");
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const TToken& t = tokens[i];
        if (t.afterDot || t.word == ";")
            continue;
        const bool afterEnd = i > 0 && IsKeyword(tokens[i - 1], "END");
        if (t.word == "BEGIN") {
            if (!open.empty() && hasDeclarations(open.back()))
                open.back().begun = true;
            else
                open.push_back({t.word, t.line, true});
        } else if (t.word == "PACKAGE" || t.word == "DECLARE") {
            open.push_back({t.word, t.line, false});
        } else if ((t.word == "PROCEDURE" || t.word == "FUNCTION") && HasBody(tokens, i)) {
            open.push_back({t.word, t.line, false});
        } else if ((t.word == "IF" || t.word == "LOOP" || t.word == "CASE") && !afterEnd) {
            open.push_back({t.word, t.line, true});
        } else if (t.word == "END") {
            const bool closesKind = i + 1 < tokens.size() && (IsKeyword(tokens[i + 1], "IF") ||
                                                              IsKeyword(tokens[i + 1], "LOOP") ||
                                                              IsKeyword(tokens[i + 1], "CASE"));
            const std::string kind = closesKind ? tokens[i + 1].word : "";
            if (open.empty()) {
                errors.push_back({t.line, "END" + (kind.empty() ? "" : " " + kind) +
                                              " without a matching " +
                                              (kind.empty() ? "BEGIN" : kind)});
                continue;
            }
            const TOpen& top = open.back();
            if (!kind.empty() && top.kind != kind) {
                errors.push_back({t.line, "END " + kind + " closes the " + top.kind + " of line " +
                                              std::to_string(top.line)});
            } else if (kind.empty() && (top.kind == "IF" || top.kind == "LOOP")) {
                errors.push_back({t.line, "END closes the " + top.kind + " of line " +
                                              std::to_string(top.line) + " (END " + top.kind +
                                              " expected)"});
            } else if (kind.empty() &&
                       (top.kind == "PROCEDURE" || top.kind == "FUNCTION" ||
                        top.kind == "DECLARE") &&
                       !top.begun) {
                errors.push_back({t.line, "END of the " + top.kind + " of line " +
                                              std::to_string(top.line) + " without BEGIN"});
            }
            open.pop_back();
        }
    }
    for (const TOpen& o : open) {
        const bool needsKind = o.kind == "IF" || o.kind == "LOOP" || o.kind == "CASE";
        errors.push_back(
            {o.line, o.kind + " without a matching END" + (needsKind ? " " + o.kind : "")});
    }
    return errors;
}

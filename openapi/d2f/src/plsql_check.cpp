/*
 * Checks the syntax of one PL/SQL text and collects its bind references. TLexer turns the text
 * into tokens and records each :name bind as it goes. The token list ends with an End token, or
 * with a LexError token when a quote or comment is not closed. TParser then walks the tokens by
 * recursive descent and throws a TParseFailure at the first thing that does not fit. CheckPlsql
 * runs both steps and turns either failure into the single error of the result. Only shape is
 * checked: SQL statements, declarations and bracketed lists are skipped as balanced runs of
 * tokens.
 */
#include "plsql_check.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include "openapi/ascii_case.h"

namespace {

enum class TTok { Word, Number, Text, Bind, Symbol, End, LexError };

struct TToken {
    TTok kind;
    std::string text;   // as written
    std::string upper;  // words: upper case; symbols: the symbol
    int line;
    int column;
};

// Any byte at or above 0x80 counts as a letter, so a UTF-8 name is read as one word.
bool IsWordStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || (static_cast<unsigned char>(c) >= 0x80);
}
bool IsWordChar(char c) {
    return IsWordStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '_' || c == '$' ||
           c == '#';
}

// Gives the closing delimiter of a q'...' text. The four bracket pairs close with their partner;
// any other delimiter closes with itself, so q'!x!' ends at "!'".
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

// Splits a text into tokens. A quoted text or comment that is not closed ends the list with a
// LexError token at its start; otherwise the list ends with an End token.
class TLexer {
  public:
    explicit TLexer(std::string_view text) : text_(text) {}

    // Reads the text in one pass. Each branch moves i_ only through Advance, so line_ and
    // lineStart_ stay in step. push takes the token text from `from` to the new i_, with the line
    // and column read before the token.
    std::vector<TToken> Run(std::vector<TBindReference>& binds) {
        std::vector<TToken> tokens;
        const size_t n = text_.size();
        while (i_ < n) {
            const char c = text_[i_];
            const int line = line_, column = Column();
            auto push = [&](TTok kind, size_t from, std::string upper) {
                tokens.push_back(
                    {kind, std::string(text_.substr(from, i_ - from)), std::move(upper), line, column});
            };
            if (c == '\n' || std::isspace(static_cast<unsigned char>(c))) {
                Advance(i_ + 1);
            } else if (text_.substr(i_, 2) == "--") {
                const size_t end = text_.find('\n', i_);
                Advance(end == std::string_view::npos ? n : end);
            } else if (text_.substr(i_, 2) == "/*") {
                const size_t end = text_.find("*/", i_ + 2);
                if (end == std::string_view::npos)
                    return Fail(tokens, line, column, "comment not closed");
                Advance(end + 2);
            } else if ((c == 'q' || c == 'Q' || c == 'n' || c == 'N') && i_ + 1 < n &&
                       text_[i_ + 1] == '\'' && (c == 'n' || c == 'N' || i_ + 2 < n)) {
                const size_t from = i_;
                if (c == 'n' || c == 'N') {  // N'national text'
                    Advance(i_ + 1);
                    if (!QuotedText())
                        return Fail(tokens, line, column, "quoted text not closed");
                } else {  // q'[...]' with any delimiter; brackets close with their partner
                    // Scanning starts after the delimiter. For q'[a]' at position 0: close is ']',
                    // end starts at 3 on 'a' and stops at 4 where "]'" stands, and the token
                    // covers positions 0 to 5. q'[]' stops at once and is empty.
                    const char close = Closing(text_[i_ + 2]);
                    size_t end = i_ + 3;
                    while (end + 1 < n && !(text_[end] == close && text_[end + 1] == '\''))
                        ++end;
                    if (end + 1 >= n)
                        return Fail(tokens, line, column, "quoted text not closed");
                    Advance(end + 2);
                }
                push(TTok::Text, from, "");
            } else if (c == '\'') {
                const size_t from = i_;
                if (!QuotedText())
                    return Fail(tokens, line, column, "quoted text not closed");
                push(TTok::Text, from, "");
            } else if (c == '"') {
                // A quoted name becomes a Word whose upper field holds the name inside the quotes
                // in its own case. So only a quoted name written in capitals can match a keyword.
                const size_t end = text_.find('"', i_ + 1);
                if (end == std::string_view::npos)
                    return Fail(tokens, line, column, "quoted name not closed");
                const size_t from = i_;
                Advance(end + 1);
                push(TTok::Word, from, std::string(text_.substr(from + 1, end - from - 1)));
            } else if (IsWordStart(c)) {
                const size_t from = i_;
                size_t end = i_;
                while (end < n && IsWordChar(text_[end]))
                    ++end;
                Advance(end);
                push(TTok::Word, from, AsciiUpper(text_.substr(from, end - from)));
            } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                       (c == '.' && i_ + 1 < n && std::isdigit(static_cast<unsigned char>(text_[i_ + 1])))) {
                const size_t from = i_;
                size_t end = i_;
                while (end < n && (std::isalnum(static_cast<unsigned char>(text_[end])) ||
                                   (text_[end] == '.' && text_.substr(end, 2) != "..")))
                    ++end;
                Advance(end);
                push(TTok::Number, from, "");
            } else if (c == ':' && i_ + 1 < n && (IsWordStart(text_[i_ + 1]) || text_[i_ + 1] == '"')) {
                // :block.item, :item, :system.name
                const size_t from = i_;
                size_t end = i_ + 1;
                while (end < n && (IsWordChar(text_[end]) || text_[end] == '"' ||
                                   (text_[end] == '.' && end + 1 < n && IsWordStart(text_[end + 1]))))
                    ++end;
                Advance(end);
                std::string name = AsciiUpper(text_.substr(from + 1, end - from - 1));
                name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
                binds.push_back({name, line, column});
                push(TTok::Bind, from, name);
            } else {
                // The two-character symbols are matched first. Anything else, including a lone ':'
                // or a stray byte, becomes a one-character Symbol, so the lexer never rejects a
                // character.
                static const char* kSymbols[] = {":=", "=>", "..", "||", "<=", ">=", "<>", "!=",
                                                 "^=", "~=", "**", "<<", ">>"};
                std::string symbol(1, c);
                for (const char* s : kSymbols)
                    if (text_.substr(i_, 2) == s)
                        symbol = s;
                const size_t from = i_;
                Advance(i_ + symbol.size());
                push(TTok::Symbol, from, symbol);
            }
        }
        // The End token is placed just after the last character, so an error of "found the end of
        // the text" points there.
        tokens.push_back({TTok::End, "", "", line_, Column()});
        return tokens;
    }

  private:
    // From a quote: the text with doubled quotes inside; false when it is not closed.
    bool QuotedText() {
        size_t end = i_ + 1;
        for (;;) {
            end = text_.find('\'', end);
            if (end == std::string_view::npos)
                return false;
            if (end + 1 < text_.size() && text_[end + 1] == '\'') {
                end += 2;
                continue;
            }
            Advance(end + 1);
            return true;
        }
    }
    // Moves i_ to `to`, never past the end of the text, and counts each newline crossed so that
    // Column can measure from lineStart_.
    void Advance(size_t to) {
        for (; i_ < to && i_ < text_.size(); ++i_)
            if (text_[i_] == '\n') {
                ++line_;
                lineStart_ = i_ + 1;
            }
    }
    // Characters, not bytes: UTF-8 continuation bytes do not count.
    int Column() const {
        // Recounted from the line start on each call. For example, é is two bytes but one column.
        int column = 1;
        for (size_t k = lineStart_; k < i_; ++k)
            if ((static_cast<unsigned char>(text_[k]) & 0xC0) != 0x80)
                ++column;
        return column;
    }
    // The message travels in the token's upper field. The tokens before it are kept, so the parser
    // still reports a syntax fault that lies earlier in the text first.
    std::vector<TToken> Fail(std::vector<TToken>& tokens, int line, int column, std::string why) {
        tokens.push_back({TTok::LexError, "", std::move(why), line, column});
        return std::move(tokens);
    }

    std::string_view text_;
    size_t i_ = 0;
    size_t lineStart_ = 0;
    int line_ = 1;
};

// Thrown to unwind the whole recursive descent at the first fault; CheckPlsql catches it.
struct TParseFailure {
    TPlsqlError error;
};

// Words that end or open a construct and so never begin an expression or a statement.
bool IsReserved(const std::string& w) {
    // These words are rejected wherever a name, a type or a loop index is required.
    static const char* kReserved[] = {
        "BEGIN", "END",  "DECLARE", "EXCEPTION", "THEN", "ELSE",  "ELSIF",     "LOOP",
        "WHEN",  "IS",   "AS",      "IN",        "OF",   "OR",    "AND",       "FROM",
        "WHERE", "INTO", "BY",      "DO",        "IF",   "USING", "PROCEDURE", "FUNCTION",
        "PACKAGE", "CURSOR", "WHILE", "FOR",     "RETURN", "LIKE", "BETWEEN",  "EXIT"};
    return std::find(std::begin(kReserved), std::end(kReserved), w) != std::end(kReserved);
}

// A statement starting with one of these words is skipped as a run of tokens up to ';'. Statement
// reads the word as a name instead when := or ( follows, so SET := 1 is an assignment.
bool IsSqlStart(const std::string& w) {
    static const char* kSql[] = {"SELECT", "INSERT", "UPDATE",  "DELETE",  "MERGE",  "COMMIT",
                                 "ROLLBACK", "SAVEPOINT", "LOCK", "OPEN",  "FETCH",  "CLOSE",
                                 "EXECUTE",  "SET",       "WITH", "FORALL", "PIPE"};
    return std::find(std::begin(kSql), std::end(kSql), w) != std::end(kSql);
}

// Recursive descent over the token list with a single cursor, pos_. Each method starts on the
// first token of its construct and leaves pos_ on the first token after it.
class TParser {
  public:
    explicit TParser(std::vector<TToken> tokens) : t_(std::move(tokens)) {}

    // Accepts a package, or a single subprogram after an optional CREATE [OR REPLACE]; either must
    // be followed by nothing. Any other text is read as a list of statements, which may be empty,
    // so an empty or comment-only text passes.
    void Unit() {
        if (IsWord("CREATE")) {
            Next();
            if (IsWord("OR")) {
                Next();
                ExpectWord("REPLACE");
            }
        }
        if (IsWord("PACKAGE")) {
            Package();
            AtEnd();
        } else if (IsWord("PROCEDURE") || IsWord("FUNCTION")) {
            Subprogram();
            AtEnd();
        } else {
            while (!IsEnd())
                Statement();
        }
    }

  private:
    const TToken& Cur() const { return t_[pos_]; }
    // Clamped to the last token, so looking past the end sees the closing End or LexError token.
    const TToken& Peek(size_t ahead = 1) const { return t_[std::min(pos_ + ahead, t_.size() - 1)]; }
    // Never moves past End, so repeated calls at the end leave IsEnd true.
    void Next() {
        if (Cur().kind == TTok::LexError)
            throw TParseFailure{{Cur().line, Cur().column, Cur().upper}};
        if (Cur().kind != TTok::End)
            ++pos_;
        // A lexical fault stops the parse where it lies.
        if (Cur().kind == TTok::LexError)
            throw TParseFailure{{Cur().line, Cur().column, Cur().upper}};
    }
    bool IsWord(const char* w) const { return Cur().kind == TTok::Word && Cur().upper == w; }
    bool IsSymbol(const char* s) const { return Cur().kind == TTok::Symbol && Cur().upper == s; }
    bool IsEnd() const { return Cur().kind == TTok::End; }

    std::string Found() const {
        if (Cur().kind == TTok::End)
            return "the end of the text";
        return "\"" + Cur().text + "\"";
    }
    // Builds messages such as "THEN expected, found "LOOP"". When the current token is a LexError,
    // its own message is reported instead, because the fault lies in the text rather than in the
    // grammar.
    [[noreturn]] void Fail(const std::string& expected) const {
        if (Cur().kind == TTok::LexError)
            throw TParseFailure{{Cur().line, Cur().column, Cur().upper}};
        throw TParseFailure{{Cur().line, Cur().column, expected + " expected, found " + Found()}};
    }
    void ExpectWord(const char* w) {
        if (!IsWord(w))
            Fail(w);
        Next();
    }
    void ExpectSymbol(const char* s) {
        if (!IsSymbol(s))
            Fail(std::string("'") + s + "'");
        Next();
    }
    void AtEnd() {
        if (!IsEnd())
            Fail("the end of the unit");
    }
    // An optional label or unit name after END.
    void OptionalName() {
        if (Cur().kind == TTok::Word && !IsReserved(Cur().upper))
            Next();
    }
    // END <word>, naming what the END closes, with the place it was opened.
    void EndOf(const char* what, const TToken& opened) {
        const std::string expected = std::string("END ") + what + " (for the " + what +
                                     " of line " + std::to_string(opened.line) + ")";
        if (!IsWord("END"))
            Fail(expected);
        Next();
        if (!IsWord(what))
            Fail(expected);
        Next();
    }

    // Reads a package spec or body: its name, IS or AS, the declarations (including a body's
    // subprograms), an optional BEGIN section, and then END.
    void Package() {
        const TToken opened = Cur();
        Next();
        if (IsWord("BODY"))
            Next();
        Name();
        if (!IsWord("IS") && !IsWord("AS"))
            Fail("IS");
        Next();
        Declarations();
        if (IsWord("BEGIN")) {
            Next();
            Statements();
        }
        BlockEnd(opened);
    }

    // After the header comes either ';', for a forward declaration or a spec entry, or IS/AS with
    // declarations and a body that must begin with BEGIN. The parameter list is skipped by
    // Parenthesized without checking its contents.
    void Subprogram() {
        const TToken opened = Cur();
        const bool isFunction = IsWord("FUNCTION");
        Next();
        if (Cur().kind != TTok::Word || IsReserved(Cur().upper))
            Fail("a name");
        Next();
        if (IsSymbol("("))
            Parenthesized();
        if (isFunction) {
            ExpectWord("RETURN");
            TypeName();
        }
        if (IsSymbol(";")) {  // a declaration only
            Next();
            return;
        }
        if (!IsWord("IS") && !IsWord("AS"))
            Fail("IS");
        Next();
        Declarations();
        ExpectWord("BEGIN");
        Body(opened);
    }

    // Accepts dotted and %-attributed parts such as emp.sal%TYPE, then an optional size such as
    // VARCHAR2(30).
    void TypeName() {
        if (Cur().kind != TTok::Word || IsReserved(Cur().upper))
            Fail("a type");
        while (Cur().kind == TTok::Word && !IsReserved(Cur().upper)) {
            Next();
            if (IsSymbol(".") || IsSymbol("%")) {
                Next();
                continue;
            }
            break;
        }
        if (IsSymbol("("))
            Parenthesized();
    }

    // Runs until BEGIN, END or the end of the text. Any other declaration led by a word is skipped
    // to its ';' by Sql(true), so only its bracket and block-word balance is checked. A reserved
    // word such as IF fails here.
    void Declarations() {
        while (!IsWord("BEGIN") && !IsWord("END") && !IsEnd()) {
            if (IsWord("PROCEDURE") || IsWord("FUNCTION")) {
                Subprogram();
            } else if (Cur().kind == TTok::Word && !IsReserved(Cur().upper)) {
                Sql(true);  // a variable, constant, exception, type, subtype or pragma
            } else if (IsWord("CURSOR")) {
                Sql();
            } else {
                Fail("a declaration or BEGIN");
            }
        }
    }

    // After BEGIN: statements, handlers, END [name] ;
    void Body(const TToken& opened) {
        // The EXCEPTION section needs at least one WHEN. Each handler names one or more exceptions
        // joined by OR. Its statements stop at the next WHEN, because EndsStatements ends a list
        // there.
        Statements();
        if (IsWord("EXCEPTION")) {
            Next();
            if (!IsWord("WHEN"))
                Fail("WHEN");
            while (IsWord("WHEN")) {
                Next();
                Name();
                while (IsWord("OR")) {
                    Next();
                    Name();
                }
                ExpectWord("THEN");
                Statements();
            }
        }
        BlockEnd(opened);
    }

    void BlockEnd(const TToken& opened) {
        if (!IsWord("END"))
            Fail("END (for the " + opened.upper + " of line " + std::to_string(opened.line) + ")");
        Next();
        OptionalName();
        ExpectSymbol(";");
    }

    // One or more statements, up to a word that ends the list.
    void Statements() {
        // An empty list fails, so BEGIN END; needs at least NULL; in between.
        if (EndsStatements())
            Fail("a statement");
        while (!EndsStatements())
            Statement();
    }
    bool EndsStatements() const {
        // WHEN ends a list both for exception handlers and for CASE branches.
        return IsEnd() || IsWord("END") || IsWord("ELSE") || IsWord("ELSIF") ||
               IsWord("EXCEPTION") || IsWord("WHEN");
    }

    void Statement() {
        // Any number of <<label>>s may come before the statement. `opened` is kept so that END
        // messages name the line where the construct began.
        while (IsSymbol("<<")) {  // labels
            Next();
            if (Cur().kind != TTok::Word)
                Fail("a label");
            Next();
            ExpectSymbol(">>");
        }
        const TToken opened = Cur();
        // A statement that begins with a bind can only be an assignment, such as :emp.sal := 0;.
        if (Cur().kind == TTok::Bind) {
            Name();
            ExpectSymbol(":=");
            Expression();
            ExpectSymbol(";");
            return;
        }
        if (Cur().kind != TTok::Word)
            Fail("a statement");
        const std::string& w = Cur().upper;
        if (w == "BEGIN") {
            Next();
            Body(opened);
        } else if (w == "DECLARE") {
            Next();
            Declarations();
            ExpectWord("BEGIN");
            Body(opened);
        } else if (w == "IF") {
            Next();
            Expression();
            ExpectWord("THEN");
            Statements();
            while (IsWord("ELSIF")) {
                Next();
                Expression();
                ExpectWord("THEN");
                Statements();
            }
            if (IsWord("ELSE")) {
                Next();
                Statements();
            }
            EndOf("IF", opened);
            ExpectSymbol(";");
        } else if (w == "CASE") {
            // A CASE with a selector reads the selector first; a searched CASE goes straight to
            // WHEN.
            Next();
            if (!IsWord("WHEN"))
                Expression();
            if (!IsWord("WHEN"))
                Fail("WHEN");
            while (IsWord("WHEN")) {
                Next();
                Expression();
                ExpectWord("THEN");
                Statements();
            }
            if (IsWord("ELSE")) {
                Next();
                Statements();
            }
            EndOf("CASE", opened);
            OptionalName();
            ExpectSymbol(";");
        } else if (w == "LOOP" || w == "WHILE" || w == "FOR") {
            Loop();
        } else if (w == "NULL") {
            Next();
            ExpectSymbol(";");
        } else if (w == "RETURN") {
            Next();
            if (!IsSymbol(";"))
                Expression();
            ExpectSymbol(";");
        } else if (w == "EXIT" || w == "CONTINUE") {
            Next();
            OptionalName();
            if (IsWord("WHEN")) {
                Next();
                Expression();
            }
            ExpectSymbol(";");
        } else if (w == "GOTO" || w == "RAISE") {
            Next();
            if (!IsSymbol(";"))
                Name();
            ExpectSymbol(";");
        } else if (IsSqlStart(w) && !(Peek().kind == TTok::Symbol &&
                                      (Peek().upper == ":=" || Peek().upper == "("))) {
            Sql();
        } else if (IsReserved(w)) {
            Fail("a statement");
        } else {
            // A call or an assignment.
            Name();
            // A call is just the Name with its bracketed arguments. Anything before ';' other than
            // := fails with "';' expected".
            if (IsSymbol(":=")) {
                Next();
                Expression();
            }
            if (!IsSymbol(";"))
                Fail("';'");
            Next();
        }
    }

    // Reads the WHILE condition or the FOR header, then LOOP ... END LOOP. The END LOOP message
    // points at the LOOP word, not at WHILE or FOR.
    void Loop() {
        const TToken opened = Cur();
        if (IsWord("WHILE")) {
            Next();
            Expression();
        } else if (IsWord("FOR")) {
            Next();
            if (Cur().kind != TTok::Word || IsReserved(Cur().upper))
                Fail("a loop index");
            Next();
            ExpectWord("IN");
            if (IsWord("REVERSE"))
                Next();
            // A cursor FOR loop over a subquery is skipped as a bracketed run. Otherwise the
            // bounds are an expression or a low..high range such as 1..10; a cursor name with
            // arguments is read as one name.
            if (IsSymbol("(") && Peek().kind == TTok::Word &&
                (Peek().upper == "SELECT" || Peek().upper == "WITH")) {
                Parenthesized();
            } else {
                Expression();
                if (IsSymbol("..")) {
                    Next();
                    Expression();
                }
            }
        }
        const TToken loop = Cur();
        ExpectWord("LOOP");
        Statements();
        EndOf("LOOP", loop);
        OptionalName();
        ExpectSymbol(";");
        (void)opened;
    }

    // A SQL statement or a declaration: tokens up to ';', with brackets and CASE...END
    // balanced. A word that can only begin or end a PL/SQL block means the ';' is missing.
    void Sql(bool declaration = false) {
        // cases counts open CASEs so that the END and ELSE of a CASE expression do not end the
        // statement. In v NUMBER := CASE WHEN a THEN 1 ELSE 2 END; the count is 1 at CASE, ELSE
        // passes, END brings it back to 0, and the ';' then ends the declaration.
        int cases = 0;
        // The first token (the SQL word, CURSOR or the declared name) is taken without a check.
        Next();
        // EXCEPTION is accepted once directly after a declared name. Anywhere else it is one of
        // the words that signal a missing ';'.
        if (declaration && IsWord("EXCEPTION"))  // NAME EXCEPTION;
            Next();
        for (;;) {
            if (IsEnd())
                Fail("';'");
            if (IsSymbol(";") && cases == 0) {
                Next();
                return;
            }
            if (IsSymbol("(")) {
                Parenthesized();
                continue;
            }
            // Brackets are consumed whole by Parenthesized, so a ')' reached here has no '(' and
            // is reported as a missing ';'.
            if (IsSymbol(")"))
                Fail("';'");
            if (Cur().kind == TTok::Word) {
                const std::string& w = Cur().upper;
                if (w == "CASE") {
                    ++cases;
                } else if (w == "END" && cases > 0) {
                    --cases;
                } else if (w == "BEGIN" || w == "END" || w == "DECLARE" || w == "EXCEPTION" ||
                           w == "ELSIF" || w == "IF" || (w == "ELSE" && cases == 0) ||
                           w == "PROCEDURE" || w == "FUNCTION") {
                    Fail("';'");
                }
            }
            Next();
        }
    }

    // From "(" to its ")", anything balanced in between (an argument list that SQL functions
    // give their own shape, a parameter list, a subquery).
    void Parenthesized() {
        const TToken open = Cur();
        ExpectSymbol("(");
        int depth = 1;
        for (;;) {
            // Stops at ';' and at block words that cannot sit inside brackets. A missing ')' is
            // then reported near the place it is missing, with the position of its '(', rather
            // than at the end of the text.
            if (IsEnd() || IsSymbol(";") || IsWord("BEGIN") || IsWord("THEN") || IsWord("LOOP"))
                Fail("')' (for the '(' of line " + std::to_string(open.line) + ", column " +
                     std::to_string(open.column) + ")");
            if (IsSymbol("("))
                ++depth;
            else if (IsSymbol(")") && --depth == 0) {
                Next();
                return;
            }
            Next();
        }
    }

    // A name with its parts: a.b.c, calls f(...), attributes c%NOTFOUND, bind references.
    void Name() {
        if (Cur().kind == TTok::Bind) {
            Next();
        } else {
            if (Cur().kind != TTok::Word || IsReserved(Cur().upper))
                Fail("a name");
            Next();
        }
        // Parts may repeat in any order, so f(x).y(z)%ROWCOUNT is one name. After '.' or '%' any
        // word is accepted, even a reserved one.
        for (;;) {
            if (IsSymbol("(")) {
                Parenthesized();
            } else if (IsSymbol(".") || IsSymbol("%")) {
                Next();
                if (Cur().kind != TTok::Word)
                    Fail("a name");
                Next();
            } else {
                return;
            }
        }
    }

    // Reads operands joined by binary operators, IN (...), BETWEEN a AND b, NOT before
    // IN/LIKE/BETWEEN, and IS [NOT] NULL; precedence is not checked. Any other token ends the
    // expression and is left for the caller, for example THEN after an IF condition.
    void Expression() {
        Operand();
        for (;;) {
            if (Cur().kind == TTok::Symbol) {
                static const char* kOperators[] = {"+",  "-",  "*",  "/",  "||", "=",  "<>", "!=",
                                                   "^=", "~=", "<",  ">",  "<=", ">=", "**"};
                const std::string& s = Cur().upper;
                if (std::find(std::begin(kOperators), std::end(kOperators), s) ==
                    std::end(kOperators))
                    return;
                Next();
                Operand();
            } else if (IsWord("AND") || IsWord("OR") || IsWord("LIKE") || IsWord("MOD")) {
                Next();
                Operand();
            } else if (IsWord("NOT") && Peek().kind == TTok::Word &&
                       (Peek().upper == "IN" || Peek().upper == "LIKE" ||
                        Peek().upper == "BETWEEN")) {
                // Only the NOT is consumed here; the IN, LIKE or BETWEEN after it is handled by
                // the next turn of the loop.
                Next();
            } else if (IsWord("IN")) {
                Next();
                Parenthesized();
            } else if (IsWord("BETWEEN")) {
                Next();
                Operand();
                // The AND of a BETWEEN is consumed here, so it is not read as a logical AND.
                ExpectWord("AND");
                Operand();
            } else if (IsWord("IS")) {
                Next();
                if (IsWord("NOT"))
                    Next();
                ExpectWord("NULL");
            } else {
                return;
            }
        }
    }

    void Operand() {
        // Prefix NOT, signs and PRIOR may repeat before the operand itself.
        while (IsWord("NOT") || IsSymbol("-") || IsSymbol("+") || IsWord("PRIOR"))
            Next();
        switch (Cur().kind) {
            case TTok::Number:
            case TTok::Text:
                Next();
                return;
            case TTok::Bind:
                Name();
                return;
            case TTok::Symbol:
                if (IsSymbol("(")) {
                    Parenthesized();
                    return;
                }
                // Fail never returns, so control cannot fall through into the Word case.
                Fail("an expression");
            case TTok::Word:
                if (IsWord("CASE")) {
                    CaseExpression();
                    return;
                }
                // DATE, TIMESTAMP or INTERVAL counts as a typed literal only when a quoted text
                // follows; otherwise the word is read as a name.
                if ((IsWord("DATE") || IsWord("TIMESTAMP") || IsWord("INTERVAL")) &&
                    Peek().kind == TTok::Text) {
                    Next();
                    Next();
                    return;
                }
                Name();
                return;
            default:
                Fail("an expression");
        }
    }

    // Has the same shape as the CASE statement, but each branch is a single expression and the
    // whole ends with a bare END, without CASE or ';'.
    void CaseExpression() {
        Next();
        if (!IsWord("WHEN"))
            Expression();
        if (!IsWord("WHEN"))
            Fail("WHEN");
        while (IsWord("WHEN")) {
            Next();
            Expression();
            ExpectWord("THEN");
            Expression();
        }
        if (IsWord("ELSE")) {
            Next();
            Expression();
        }
        ExpectWord("END");
    }

    // Always ends with an End or LexError token, which keeps Peek and Next within range.
    std::vector<TToken> t_;
    size_t pos_ = 0;
};

}  // namespace

// The lexer runs to completion before the parser starts. result.binds therefore holds every bind
// in the text even when parsing fails early; after a lexical fault it holds only the binds found
// before it.
TPlsqlCheck CheckPlsql(std::string_view text) {
    TPlsqlCheck result;
    std::vector<TToken> tokens = TLexer(text).Run(result.binds);
    // A text that fails on its very first token is reported directly, without running the parser.
    // A later LexError is raised by the parser when it reaches that token.
    if (tokens.front().kind == TTok::LexError) {
        result.error = TPlsqlError{tokens.front().line, tokens.front().column, tokens.front().upper};
        return result;
    }
    try {
        TParser(std::move(tokens)).Unit();
    } catch (const TParseFailure& failure) {
        result.error = failure.error;
    }
    return result;
}

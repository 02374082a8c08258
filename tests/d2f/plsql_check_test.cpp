// The PL/SQL checks of compiling: what is a fault and what is not.

#include <gtest/gtest.h>

#include "plsql_check.h"

namespace {

struct TCase {
    const char* name;
    const char* text;
    int line;             // line of the first fault, 0 for none
    const char* message;  // first fault
};

const TCase kCases[] = {
    {"plain statements", "go_block('ORD');\nexecute_query;", 0, ""},
    {"doubled quote inside a text", "message('It''s done');", 0, ""},
    {"quote inside a comment", "-- don't\nnull;", 0, ""},
    {"comment marker inside a text", "message('/* not a comment');", 0, ""},
    {"end inside a qualified name", ":blk.end := 1;\n:system.begin := 2;", 0, ""},
    {"q-quoted text", "message(q'[it's ok]');", 0, ""},
    {"nested blocks",
     "BEGIN\n  IF x THEN\n    FOR r IN c LOOP\n      null;\n    END LOOP;\n  END IF;\nEND;", 0, ""},
    {"case expression and statement",
     "BEGIN\n  x := CASE WHEN a THEN 1 ELSE 2 END;\n  CASE y WHEN 1 THEN null; END CASE;\nEND;", 0,
     ""},
    {"declare block",
     "DECLARE\n  n NUMBER;\nBEGIN\n  null;\nEXCEPTION\n  WHEN others THEN null;\nEND;", 0, ""},
    {"package body with subprograms and initialisation",
     "PACKAGE BODY p IS\n  PROCEDURE a IS\n  BEGIN\n    null;\n  END a;\n  FUNCTION b RETURN "
     "NUMBER IS\n"
     "  BEGIN\n    RETURN 1;\n  END;\nBEGIN\n  null;\nEND p;",
     0, ""},
    {"package spec",
     "PACKAGE p IS\n  PROCEDURE a (x IN NUMBER);\n  FUNCTION b RETURN NUMBER;\nEND p;", 0, ""},
    {"unclosed text", "message('Hello);\nnull;", 1, "quoted text not closed"},
    {"unclosed quoted name", "x := \"abc;", 1, "quoted name not closed"},
    {"unclosed comment", "null;\n/* start\nof a comment", 2, "comment not closed"},
    {"begin without end", "BEGIN\n  null;\n", 1, "BEGIN without a matching END"},
    {"end without begin", "null;\nEND;", 2, "END without a matching BEGIN"},
    {"if without end if", "BEGIN\n  IF x THEN\n    null;\nEND;", 4,
     "END closes the IF of line 2 (END IF expected)"},
    {"end loop closing an if", "IF x THEN\n  null;\nEND LOOP;", 3,
     "END LOOP closes the IF of line 1"},
    {"lower case keywords", "begin\n  if x then null; end if;\n", 1,
     "BEGIN without a matching END"},
};

TEST(PlsqlCheck, Cases) {
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<TPlsqlError> errors = CheckPlsql(c.text);
        if (c.line == 0) {
            EXPECT_TRUE(errors.empty()) << errors.front().message;
            continue;
        }
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front().line, c.line);
        EXPECT_EQ(errors.front().message, c.message);
    }
}

}  // namespace

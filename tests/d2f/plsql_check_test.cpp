// The PL/SQL check of compiling: what is a fault, where it is reported, and what is not one.

#include <gtest/gtest.h>

#include "plsql_check.h"

namespace {

// One PL/SQL text and its expected first fault; line and column count from 1.
struct TCase {
    const char* name;
    const char* text;
    int line;  // of the first fault, 0 for none
    int column;
    const char* message;
};

const TCase kCases[] = {
    {"plain statements", "go_block('ORD');\nexecute_query;", 0, 0, ""},
    {"doubled quote inside a text", "message('It''s done');", 0, 0, ""},
    {"quote inside a comment", "-- don't\nnull;", 0, 0, ""},
    {"comment marker inside a text", "message('/* not a comment');", 0, 0, ""},
    {"end inside a qualified name", ":blk.end := 1;\n:system.begin := 2;", 0, 0, ""},
    {"q-quoted text", "message(q'[it's ok]');", 0, 0, ""},
    {"nested blocks",
     "BEGIN\n  IF x THEN\n    FOR r IN c LOOP\n      null;\n    END LOOP;\n  END IF;\nEND;", 0, 0,
     ""},
    {"loops of every kind",
     "<<outer>>\nFOR i IN REVERSE 1..n LOOP\n  WHILE x < i LOOP x := x + 1; EXIT WHEN x > 9; "
     "END LOOP;\nEND LOOP outer;\nFOR r IN (SELECT a FROM t WHERE b = :blk.c) LOOP null; END "
     "LOOP;\nLOOP EXIT; END LOOP;",
     0, 0, ""},
    {"case expression and statement",
     "BEGIN\n  x := CASE WHEN a THEN 1 ELSE 2 END;\n  CASE y WHEN 1 THEN null; END CASE;\nEND;", 0,
     0, ""},
    {"declare block with handlers",
     "DECLARE\n  n NUMBER := 0;\n  e_bad EXCEPTION;\n  CURSOR c (p NUMBER) IS SELECT a FROM t "
     "WHERE b = p;\nBEGIN\n  null;\nEXCEPTION\n  WHEN no_data_found OR e_bad THEN null;\n  WHEN "
     "others THEN raise;\nEND;",
     0, 0, ""},
    {"sql statements",
     "SELECT name INTO :ord.cust_name FROM customers WHERE cust_no = :ord.cust_no;\nUPDATE t SET "
     "a = CASE WHEN b IS NULL THEN 1 ELSE 2 END WHERE c IN (1, 2);\nCOMMIT;",
     0, 0, ""},
    {"package body with subprograms and initialisation",
     "PACKAGE BODY p IS\n  PROCEDURE a IS\n  BEGIN\n    null;\n  END a;\n  FUNCTION b RETURN "
     "NUMBER IS\n  BEGIN\n    RETURN 1;\n  END;\nBEGIN\n  null;\nEND p;",
     0, 0, ""},
    {"package spec",
     "PACKAGE p IS\n  PROCEDURE a (x IN NUMBER);\n  FUNCTION b RETURN NUMBER;\nEND p;", 0, 0, ""},
    {"function with attributes and named arguments",
     "FUNCTION f (p t.c%TYPE) RETURN BOOLEAN IS\n  r t%ROWTYPE;\nBEGIN\n  g(a => 1, b => "
     "'x' || to_char(SYSDATE, 'YYYY'));\n  RETURN c%NOTFOUND AND NOT p BETWEEN 1 AND 2;\nEND f;",
     0, 0, ""},
    {"missing semicolon before END", "BEGIN\n  :blk.a := upper(:blk.a)\nEND;", 3, 1,
     "';' expected, found \"END\""},
    {"missing semicolon between calls", "go_block('LINES')\nexecute_query;", 2, 1,
     "';' expected, found \"execute_query\""},
    {"missing semicolon after a query", "SELECT 1 INTO n FROM dual\nIF n THEN null; END IF;", 2,
     1, "';' expected, found \"IF\""},
    {"missing semicolon in a declaration", "DECLARE\n  n NUMBER\nBEGIN\n  null;\nEND;", 3, 1,
     "';' expected, found \"BEGIN\""},
    {"assignment written as a comparison", "x = 1;", 1, 3, "';' expected, found \"=\""},
    {"unclosed text", "message('Hello);\nnull;", 1, 9, "quoted text not closed"},
    {"unclosed quoted name", "x := \"abc;", 1, 6, "quoted name not closed"},
    {"unclosed comment", "null;\n  /* start\nof a comment", 2, 3, "comment not closed"},
    {"an earlier fault wins over a later unclosed text", "x = 1;\nmessage('a);", 1, 3,
     "';' expected, found \"=\""},
    {"begin without end", "BEGIN\n  null;\n", 3, 1,
     "END (for the BEGIN of line 1) expected, found the end of the text"},
    {"end without begin", "null;\nEND;", 2, 1, "a statement expected, found \"END\""},
    {"if closed by a plain end", "BEGIN\n  IF x THEN\n    null;\nEND;", 4, 4,
     "END IF (for the IF of line 2) expected, found \";\""},
    {"end loop closing an if", "IF x THEN\n  null;\nEND LOOP;", 3, 5,
     "END IF (for the IF of line 1) expected, found \"LOOP\""},
    {"empty then branch", "IF x THEN\nEND IF;", 2, 1, "a statement expected, found \"END\""},
    {"unbalanced bracket", "message(upper('a');", 1, 19,
     "')' (for the '(' of line 1, column 8) expected, found \";\""},
    {"column counts characters, not bytes", "message('äö') x;", 1, 15,
     "';' expected, found \"x\""},
};

// Each case is traced by its name, and only the first fault is compared.
TEST(PlsqlCheck, Cases) {
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const TPlsqlCheck check = CheckPlsql(c.text);
        if (c.line == 0) {
            // The streamed position is only built when this expectation fails, which is when error
            // holds a value.
            EXPECT_FALSE(check.error) << check.error->line << ":" << check.error->column << " "
                                      << check.error->message;
            continue;
        }
        // ASSERT stops this case before the dereferences below when no fault was reported.
        ASSERT_TRUE(check.error);
        EXPECT_EQ(check.error->line, c.line);
        EXPECT_EQ(check.error->column, c.column);
        EXPECT_EQ(check.error->message, c.message);
    }
}

// Binds are upper-cased with their block prefix and listed in text order, with the line and column
// of their colon. Binds inside comments and quoted text are not counted. For example,
// ":ord.status" follows "IF " and so starts at column 4, and ":Qty" starts at column 3 after two
// spaces.
TEST(PlsqlCheck, BindReferencesWithTheirPlaces) {
    const TPlsqlCheck check =
        CheckPlsql("IF :ord.status = 'C' THEN -- :not.this\n  :Qty := :SYSTEM.trigger_item;\n"
                   "  message(':nor.this');\nEND IF;");
    EXPECT_FALSE(check.error);
    ASSERT_EQ(check.binds.size(), 3u);
    EXPECT_EQ(check.binds[0].name, "ORD.STATUS");
    EXPECT_EQ(check.binds[0].line, 1);
    EXPECT_EQ(check.binds[0].column, 4);
    EXPECT_EQ(check.binds[1].name, "QTY");
    EXPECT_EQ(check.binds[1].column, 3);
    EXPECT_EQ(check.binds[2].name, "SYSTEM.TRIGGER_ITEM");
}

}  // namespace

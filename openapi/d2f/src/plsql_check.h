#pragma once

// The PL/SQL check of compiling: a parse of the block structure and the statements of one
// PL/SQL text (a trigger, a program unit, a menu item command). It reads declarations, blocks,
// IF/LOOP/CASE nesting, statement terminators, expressions, quoted texts and comments; SQL
// statements are read up to their ';' with their brackets and CASE...END balanced. It does not
// resolve names, types or the columns of SQL statements.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TPlsqlError {
    int line;    // from 1
    int column;  // from 1, in characters
    std::string message;
};

// A bind reference (:BLOCK.ITEM, :ITEM, :SYSTEM.NAME), upper case and without the colon.
struct TBindReference {
    std::string name;
    int line;
    int column;
};

struct TPlsqlCheck {
    std::optional<TPlsqlError> error;  // the first fault of the text
    std::vector<TBindReference> binds;  // in text order, also those after the fault
};

TPlsqlCheck CheckPlsql(std::string_view text);

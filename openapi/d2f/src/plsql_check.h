#pragma once

// The checks that compiling a module makes on each PL/SQL text: quoted texts, quoted names
// and comments that are not closed, and blocks whose BEGIN, IF, LOOP, CASE or PACKAGE is not
// matched by its END (or the other way round).

#include <string>
#include <string_view>
#include <vector>

struct TPlsqlError {
    int line;  // from 1
    std::string message;
};

// The faults of one PL/SQL text, in the order they occur; empty when it has none.
std::vector<TPlsqlError> CheckPlsql(std::string_view text);

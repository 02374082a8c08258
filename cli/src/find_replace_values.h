#pragma once

// What the value options of find and replace do to the operation. Each answers an empty text,
// or the message of the parameter error; `option` is the option as typed, for the message.

#include <cstdint>
#include <string>
#include <vector>

#include "operations/operation_find_replace.h"

// Whether `text` (blanks around it allowed, "+" before it) is a whole 32-bit number.
bool ParseInt(const std::string& text, int32_t& value);

// The find value by the operation's data type: text (Contains, or Like with "%"), a number
// with an optional comparison (=, <, <=, >, >=) before it, or true/false.
std::string ApplyFindExpression(TOperationFindReplace& op, const std::string& option,
                                const std::string& expr);
// The value that Replace or Set writes: text (Replace Match / Literal), a number, true/false.
std::string ApplyNewValue(TOperationFindReplace& op, const std::string& option,
                          const std::string& expr);
// Selects the named properties (comma-separated catalogue names, any case, blanks optional)
// for all object types. `types` receives the data type of each. Several errors come one per
// line.
std::string SelectProperties(TOperationFindReplace& op, const std::string& names,
                             std::vector<int32_t>& types);
// Restricts the operation to objects of the named type (display or constant name, any case).
std::string RestrictToType(TOperationFindReplace& op, const std::string& name);

// The candidates that are close to `name` (letter case and blanks ignored): containing it, or
// a few edits away; nearest first, at most `max`.
std::vector<std::string> CloseMatches(const std::string& name,
                                      const std::vector<std::string>& candidates, size_t max = 8);

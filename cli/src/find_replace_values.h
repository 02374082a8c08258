#pragma once

// What the value options of find and replace do to the operation. Each answers an empty text,
// or the message of the parameter error; `option` is the option as typed, for the message.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "operations/operation_find_replace.h"

// Whether `text` (blanks around it allowed, "+" before it) is a whole 32-bit number.
bool ParseInt(const std::string& text, int32_t& value);

// The find value by the operation's data type: text (Contains, or Like with "%"), a number
// with an optional comparison (=, <, <=, >, >=) before it, or true/false. A number may be given
// by a value name of one of `props` (enumerated properties such as Bevel or Item Type).
std::string ApplyFindExpression(TOperationFindReplace& op, const std::string& option,
                                const std::string& expr, const std::vector<int32_t>& props);
// The value that Replace or Set writes: text (Replace Match / Literal), a number or a value
// name of one of `props`, true/false.
std::string ApplyNewValue(TOperationFindReplace& op, const std::string& option,
                          const std::string& expr, const std::vector<int32_t>& props);
// Selects the named properties (comma-separated catalogue names, any case, blanks optional)
// for all object types; `props` receives their numbers. Several errors come one per line.
std::string SelectProperties(TOperationFindReplace& op, const std::string& names,
                             std::vector<int32_t>& props);
// The number of the named object type (display or constant name, any case), or the error.
std::string TypeNumber(const std::string& name, int32_t& type);
// Restricts the operation to objects of the named type.
std::string RestrictToType(TOperationFindReplace& op, const std::string& name);
// The value of property `prop` that `name` names (letter case and blanks ignored).
std::optional<int32_t> ValueOfName(int32_t prop, const std::string& name);
// The value names of property `prop`, in the order of their numbers; empty for a property
// that is not enumerated.
std::vector<std::string> ValueNames(int32_t prop);
// The number of the catalogue property of that name (as SelectProperties compares names).
std::optional<int32_t> PropertyNumber(const std::string& name);

// The candidates that are close to `name` (letter case and blanks ignored): containing it, or
// a few edits away; nearest first, at most `max`.
std::vector<std::string> CloseMatches(const std::string& name,
                                      const std::vector<std::string>& candidates, size_t max = 8);

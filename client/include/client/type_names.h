#pragma once

#include <string>
#include <string_view>

// The display name of an object type's constant name ("ALERT" -> "Alert"), compared exactly;
// nullptr when the name is not one of the 42 known constant names.
const char* TypeDisplayName(std::string_view constName);

// The constant name of an object type's display name ("Alert" -> "ALERT"), compared exactly;
// nullptr when it is none of the 42 display names.
const char* TypeConstName(std::string_view displayName);

// Display names of the property type codes 0 to 4 ("Unknown" ... "Object"); "Unknown" outside.
const char* PropTypeName(int typeCode);
// "True" or "False".
const char* BoolName(bool value);

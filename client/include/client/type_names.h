#pragma once

#include <string>
#include <string_view>

// The display name of an object type's constant name ("ALERT" -> "Alert"), compared exactly;
// nullptr when the name is not one of the 42 known constant names.
const char* TypeDisplayName(std::string_view constName);

// Display names of the property type codes 0 to 4 ("Unknown" ... "Object"); "Unknown" outside.
const char* PropTypeName(int typeCode);
// "True" or "False".
const char* BoolName(bool value);

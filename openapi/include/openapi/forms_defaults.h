#pragma once

// What an absent attribute means: the value Forms gives a property that was never set, per
// element and, where Forms differs, per item type. The same for every Forms generation.

#include <span>
#include <string_view>

#include "openapi/object_type.h"
#include "openapi/property_def.h"

enum class TDefaultOrigin : unsigned char {
    Observed,  // written as the default by the converter (DUMP=ALL output)
    Forms,     // not seen marked as a default in converter output: Forms' own default
    SameAs,    // the value of the attribute named in `value`, of the same object
};

struct TFormsDefault {
    const char* element;    // "Item"
    const char* itemType;   // "*" for every item type, else an ItemType value ("Text Item")
    const char* attribute;  // "Bevel"
    const char* value;      // as the converter writes it: "Lowered"
    TDefaultOrigin origin;
};

// Every row, in table order.
std::span<const TFormsDefault> FormsDefaults();

// The default of a property of an object of `type`; `itemType` is the ItemType value of an item
// ("Text Item" when it has none) and ignored for other types. Null when there is no row: the
// property then reads as false, 0 or an empty text.
const TFormsDefault* FindFormsDefault(TObjectType type, std::string_view itemType, TPropId prop);

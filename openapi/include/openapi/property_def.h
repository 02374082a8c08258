#pragma once

// The properties of the object model, independent of any Forms generation: each by the name
// that the Forms Builder property palette shows, with its data type, the XML attribute that
// holds it in module files and, for enumerations, the English names of its values.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "openapi/object_type.h"

// Data types, numbered as the adapter contract numbers them.
enum class TPropType : uint8_t { Unknown = 0, Boolean = 1, Number = 2, Text = 3, Object = 4 };

enum class TPropKind : uint8_t {
    Attribute,   // a value in an XML attribute
    Children,    // the first owned child of one type; the others follow through Next
    Reference,   // an object owned elsewhere, named by a text attribute of this object
    Navigation,  // Next, Previous, Owner, Module or Source
    Derived,     // computed from the module (counts, lists the model does not expose)
};

enum class TNavigation : uint8_t { None, Next, Previous, Owner, Module, Source };

struct TValueName {
    int32_t value;
    const char* name;
};

struct TPropertyDef {
    const char* name;  // palette name, unique: "Alert Message"
    const char* xml;   // attribute name: "AlertMessage"; "" for properties without one
    TPropType type;
    TPropKind kind;
    TObjectType target;  // Children, Reference: the type of the objects reached
    const char* via;     // Reference: the text attribute naming the object; Children: the
                         // value that the child's Type attribute must have, or ""
    TNavigation navigation;
    std::span<const TValueName> values;  // enumerations only
};

using TPropId = uint16_t;

// Every property of the model, in the order of their ids.
std::span<const TPropertyDef> Properties();
const TPropertyDef& Property(TPropId id);
// The id of a palette name, compared exactly; nullopt when there is none.
std::optional<TPropId> FindProperty(std::string_view name);

// The English name of an enumeration value, or the name of a value read with ValueOfName;
// empty when the property has no such value.
std::string_view ValueName(const TPropertyDef& prop, int32_t value);
// The value of an English name, compared without regard to case; nullopt when unknown.
std::optional<int32_t> ValueFromName(const TPropertyDef& prop, std::string_view name);
// The value of a name as ValueFromName finds it; for an enumeration, a name it does not know
// gets a number of its own (the same for the same name), above those of the known names, so
// that the value can still be read and written back. nullopt for an empty name or a property
// without value names.
std::optional<int32_t> ValueOfName(const TPropertyDef& prop, std::string_view name);
// The first of the numbers that ValueOfName gives to names it does not know.
inline constexpr int32_t kFirstUnlistedValue = 0x10000;

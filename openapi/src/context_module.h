#pragma once

// A module as a TContext holds it (private to the context's sources).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "module_document.h"
#include "openapi/module_context.h"

// Heterogeneous hashing, so that a name can be looked up by view.
struct TNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
using TNameIndex = std::unordered_map<std::string, int32_t, TNameHash, std::equal_to<>>;

struct TContext::TModule {
    std::string path;
    std::unique_ptr<IModuleFileHold> hold;  // the lock on the file and its identity when read
    TModuleDocument doc;
    int32_t moduleNode = kNone;
    bool dumpAll = false;
    std::string prefix;  // upper-cased module name: the prefix base of DUMP=ALL attributes
    // Per object type, the first attached element (in node order) of each decoded name, as
    // of the document's NamesRevision `namesRevision`; rebuilt when that changed.
    mutable std::vector<TNameIndex> names;
    mutable uint64_t namesRevision = UINT64_MAX;
};

// How ReadValues reads a list of properties of objects of one type (and, for items, item
// type): the value each property has when its attribute is absent, where that is the same for
// every such object, and which property each attribute name sets.
struct TContext::TValuePlan {
    enum TAbsent : uint8_t {
        kConstant,       // `absent` below
        kSameAs,         // the value of the attribute `sameAs` of the object
        kDerived,        // computed from the object's children
        kElementLabels,  // a list item's Label, read by GetText, set or not
    };
    // How a slot reads the raw value of an attribute that the object holds.
    enum TPresent : uint8_t {
        kReadText,
        kReadBool,
        kReadNumber,
        kReadNamed,  // a number with value names: through `lastRaw`
        kReadOther,  // no property, a list item's Label, or a type without a getter
    };
    struct TSlot {
        const TPropertyDef* def = nullptr;  // null for an id that names no property
        TAbsent how = kConstant;
        TPresent read = kReadOther;
        std::string_view sameAs;
        TValueRead absent;
        // For a number with value names: the last raw value read and what it means, which
        // depends on the raw value alone while the attribute is present. Objects of one kind
        // mostly repeat a few names; the empty value means 0.
        std::string lastRaw;
        int32_t lastNumber = 0;
        TStatus lastStatus = TStatus::Success;
        // The value of element `n` whose attribute holds `rawValue`, by `read`; false (`out`
        // untouched) for kReadOther. With `texts`, a text goes there as ReadValueChanges says.
        bool ReadPresent(const TModuleDocument& doc, int32_t n, std::string_view rawValue,
                         TValueRead& out, std::string* texts = nullptr);
    };

    uint32_t number = 0;  // never reused within the context
    int16_t type = -1;
    std::string itemType;
    std::vector<TPropId> props;
    std::vector<TSlot> slots;
    // Per slot, the next slot of the same attribute name; -1 for none.
    std::vector<int32_t> nextSameXml;
    // One bit per slot, 64 to a word: the slots whose value, with the attribute absent, is not
    // the same for every object (anything but kConstant).
    std::vector<uint64_t> varying;
    // Attribute name -> first slot it sets, for the names of the slots and the two that tie an
    // object to a subclass parent: a table open-addressed by a hash of a few words of the name
    // and at most a quarter full, so that a name costs one hash and mostly one comparison.
    struct TName {
        std::string_view name;  // empty for a free entry
        int32_t slot = -1;      // -1 for none
        bool links = false;     // the name ties the object to a subclass parent
    };
    std::vector<TName> names;
    // The entry of `local`; a free one when it sets no slot and is no link.
    const TName& FindName(std::string_view local) const;
    // Per attribute position, the name last read there and its entry's slot and links.
    // Objects of one kind mostly list their attributes in one order, so one comparison
    // usually replaces the look-up in `names`.
    struct TSeen {
        std::string name;
        int32_t slot = -1;
        bool links = false;
    };
    std::vector<TSeen> seen;
    // Per object read: the raw value of each slot's attribute, and one bit per slot (as in
    // `varying`) that tells whether it was found. Bits give the slots in slot order for free.
    std::vector<std::string_view> raw;
    std::vector<uint64_t> present;
    bool IsPresent(size_t i) const { return (present[i >> 6] >> (i & 63)) & 1; }
};

// A raw value as a Boolean: empty or "false" is false, "true" true (any letter case);
// UnknownValue for anything else.
TStatus BoolOfRaw(std::string_view raw, bool* value);
// A number of one to nine digits (no sign) into `value`, as ParseInt reads it; false, with
// `value` unchanged, for anything else. Most numbers in modules are such.
inline bool ReadDigits(std::string_view raw, int32_t* value) {
    if (raw.empty() || raw.size() > 9)
        return false;
    int32_t v = 0;
    for (const char c : raw) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    *value = v;
    return true;
}

// A raw value of property `def` of element `n` as a number (`present`: the element holds the
// attribute; without it a derived count is computed); UnknownValue for a name that is neither
// a number nor a value name.
TStatus NumberOfRaw(const TModuleDocument& doc, int32_t n, const TPropertyDef& def,
                    std::string_view raw, bool present, int32_t* value);

// The attribute that names objects of a type: DSCName for data source columns, else Name.
inline std::string_view NameAttrOf(TObjectType type) {
    return type == TObjectType::DataSourceColumn ? "DSCName" : "Name";
}

// The attributes that tie an object to its subclass parent or mark it as a library object; an
// object never inherits them.
inline constexpr std::string_view kSubclassLinks[] = {
    "ParentModule",        "ParentModuleType",  "ParentName",
    "ParentType",          "ParentFilename",    "ParentModuleStorage",
    "SubclassObjectGroup", "SubclassSubObject", "SmartClass"};

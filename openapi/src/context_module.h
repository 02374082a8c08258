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

#pragma once

// A module as a TContext holds it (private to the context's sources).

#include <string>

#include "module_document.h"
#include "openapi/module_context.h"

struct TContext::TModule {
    std::string path;
    TModuleDocument doc;
    int32_t moduleNode = kNone;
    bool dumpAll = false;
    std::string prefix;  // upper-cased module name: the prefix base of DUMP=ALL attributes
};

// The attribute that names objects of a type: DSCName for data source columns, else Name.
inline std::string_view NameAttrOf(TObjectType type) {
    return type == TObjectType::DataSourceColumn ? "DSCName" : "Name";
}

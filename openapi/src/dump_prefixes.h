#pragma once

// The namespace prefixes of DUMP=ALL module files, where every attribute but a few carries a
// prefix that says whether its value is a default (MOD_default), set locally (MOD_overridden,
// MOD_inherited_overridden on subclassed objects) or inherited (ORIGIN_inherited). MOD is the
// upper-cased module name.

#include <string>
#include <string_view>

#include "module_document.h"

struct TDumpMode {
    bool all = false;
    std::string module;  // upper-cased module name: the base of the module's own prefixes
};

// True when DUMP=ALL output writes this attribute of this element without a prefix.
bool IsNeverPrefixed(std::string_view element, std::string_view local);
// True when the element is a subclassed object or a child of one.
bool IsSubclassed(const TModuleDocument& doc, int32_t n);
// The prefix that a value set locally on the element takes in module `module`.
std::string OverriddenPrefix(const TModuleDocument& doc, int32_t n, std::string_view module);
// Declares xmlns:prefix on the root element (before the default namespace) unless it is there.
void DeclarePrefix(TModuleDocument& doc, std::string_view prefix);
// Rewrites the attributes of a subtree copied from a module of mode `from` into a module of mode
// `to`: prefixes renamed to the target module, added (the values of a default-mode file are all
// set locally) or removed (with the default and inherited values a default-mode file omits).
void AdaptPrefixes(TModuleDocument& doc, int32_t n, const TDumpMode& from, const TDumpMode& to);
// Gives a new element of a DUMP=ALL module the default values that an element of its kind
// carries (one outside the new subtree `root`), as the converter writes every property of every
// object there.
void AddSiblingDefaults(TModuleDocument& doc, int32_t n, std::string_view module, int32_t root);

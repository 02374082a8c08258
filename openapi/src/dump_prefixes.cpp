/*
 * Moves module XML between two modes. In default mode attributes carry no prefix; in DUMP=ALL mode
 * the prefix marks each value as a default, a local setting or an inherited value. IsSubclassed
 * and IsNeverPrefixed decide which prefix an attribute takes, and DeclarePrefix puts the matching
 * xmlns declaration on the root before SetAttr writes a prefixed name. AdaptPrefixes rewrites a
 * copied subtree recursively. AddSiblingDefaults then gives a new element the default-prefixed
 * values of an existing element of the same kind.
 */
#include "dump_prefixes.h"

#include <utility>
#include <vector>

namespace {

constexpr std::string_view kFormsNamespace = "http://xmlns.oracle.com/Forms";

// Attributes that tell objects of one element apart in kind, and so in the set of properties
// the converter writes for them.
constexpr std::string_view kKindAttrs[] = {"ItemType", "GraphicsType", "CanvasType", "MenuItemType",
                                           "ProgramUnitType"};

// Follows parents to the top and is true only when that top is the document root, so a node in a
// subtree not linked under the root counts as detached.
bool IsAttached(const TModuleDocument& doc, int32_t n) {
    while (doc.Node(n).parent != kNone)
        n = doc.Node(n).parent;
    return n == doc.Root();
}

std::string Join(std::string_view a, std::string_view b) {
    std::string s(a);
    s += b;
    return s;
}

}  // namespace

// Covers every attribute of Module, Coordinate and ListItemElement, any namespace declaration, the
// Type of data source columns and object group children, and a property class's name and parent
// links.
bool IsNeverPrefixed(std::string_view element, std::string_view local) {
    if (element == "Module" || element == "Coordinate" || element == "ListItemElement" ||
        local.starts_with("xmlns"))
        return true;
    if (local == "Type" && (element == "DataSourceColumn" || element == "ObjectGroupChild"))
        return true;
    if (element == "PropertyClass")
        for (std::string_view a : {"Name", "ParentType", "ParentName", "ParentModule",
                                   "ParentFilename", "ParentModuleType", "SubclassObjectGroup"})
            if (local == a)
                return true;
    return false;
}

// Subclassed when any attribute has an inherited prefix (ORIGIN_inherited or
// MOD_inherited_overridden), a non-empty ParentModule or ParentName, or SubclassSubObject written
// exactly as "true" (so "TRUE" does not count).
bool IsSubclassed(const TModuleDocument& doc, int32_t n) {
    for (const TXmlAttr& a : doc.Attrs(n)) {
        std::string_view prefix = doc.AttrPrefix(a);
        std::string_view local = doc.AttrLocal(a);
        if (prefix.ends_with("_inherited") || prefix.ends_with("_inherited_overridden"))
            return true;
        if ((local == "ParentModule" || local == "ParentName") && !doc.RawValue(a).empty())
            return true;
        if (local == "SubclassSubObject" && doc.RawValue(a) == "true")
            return true;
    }
    return false;
}

std::string OverriddenPrefix(const TModuleDocument& doc, int32_t n, std::string_view module) {
    // For module EMP this gives EMP_inherited_overridden on a subclassed element and
    // EMP_overridden on any other.
    return Join(module, IsSubclassed(doc, n) ? "_inherited_overridden" : "_overridden");
}

void DeclarePrefix(TModuleDocument& doc, std::string_view prefix) {
    int32_t root = doc.Root();
    // An empty prefix needs no declaration; the declaration xmlns:P is found by its local name P,
    // so a repeated call adds nothing.
    if (prefix.empty() || doc.FindAttr(root, prefix))
        return;
    doc.InsertAttrBefore(root, "xmlns", Join("xmlns:", prefix), kFormsNamespace);
}

void AdaptPrefixes(TModuleDocument& doc, int32_t n, const TDumpMode& from, const TDumpMode& to) {
    // Between two default-mode files no attribute carries a module prefix, so the subtree is left
    // as it is.
    if (!from.all && !to.all)
        return;
    std::string_view element = doc.LocalName(n);
    // A non-negative node type marks an object; only objects get local-setting prefixes when going
    // to DUMP=ALL.
    bool isObject = doc.Node(n).type >= 0;
    // Computed once from the original attributes, before any of them is renamed.
    bool subclassed = IsSubclassed(doc, n);
    // Taken as copies: renaming appends to the attribute table.
    std::vector<std::pair<std::string, std::string>> attrs;  // qualified name, raw value
    for (const TXmlAttr& a : doc.Attrs(n))
        attrs.emplace_back(doc.Text(a.name), doc.RawValue(a));
    for (const auto& [qname, raw] : attrs) {
        std::string_view q = qname;
        size_t colon = q.find(':');
        std::string_view prefix = colon == std::string_view::npos ? "" : q.substr(0, colon);
        std::string_view local = colon == std::string_view::npos ? q : q.substr(colon + 1);
        // Namespace declarations are never rewritten, whether written as xmlns or xmlns:P.
        if (local.starts_with("xmlns") || q.starts_with("xmlns"))
            continue;
        // DUMP=ALL to DUMP=ALL: only the module's own three prefixes move, e.g. EMP_default:Name
        // becomes DEPT_default:Name for modules EMP and DEPT; the comparison is exact, so each
        // prefix matches its own suffix only.
        if (from.all && to.all) {
            if (prefix.empty())
                continue;
            std::string target(prefix);
            for (std::string_view suffix : {"_default", "_overridden", "_inherited_overridden"})
                if (prefix == Join(from.module, suffix))
                    target = Join(to.module, suffix);
            // ORIGIN_inherited names the module that really sets the value: it stays.
            DeclarePrefix(doc, target);
            if (target != prefix)
                doc.SetAttr(n, local, target + ":" + std::string(local), raw);
        } else if (from.all) {
            if (prefix.empty())
                continue;
            // A default-mode file holds only the values set locally.
            if (prefix.ends_with("_default") || prefix.ends_with("_inherited") ||
                local == "PersistentClientInfoLength")
                doc.RemoveAttr(n, local);
            else
                doc.SetAttr(n, local, local, raw);
        } else {
            // Default to DUMP=ALL: every bare attribute of an object is a local setting;
            // non-objects and never-prefixed attributes stay bare.
            if (!prefix.empty() || !isObject || IsNeverPrefixed(element, local))
                continue;
            std::string target =
                Join(to.module, subclassed ? "_inherited_overridden" : "_overridden");
            DeclarePrefix(doc, target);
            doc.SetAttr(n, local, target + ":" + std::string(local), raw);
        }
    }
    // Children are adapted the same way, so the recursion depth follows the element nesting.
    for (int32_t c = doc.Node(n).firstChild; c != kNone; c = doc.Node(c).next)
        AdaptPrefixes(doc, c, from, to);
}

void AddSiblingDefaults(TModuleDocument& doc, int32_t n, std::string_view module, int32_t root) {
    std::string defaultPrefix = Join(module, "_default");
    std::string_view element = doc.LocalName(n);
    // The kind as set explicitly: absent and default-prefixed both read as empty, so an item whose
    // ItemType is only a default matches one without ItemType.
    auto kindOf = [&](int32_t e, std::string_view kind) {
        const TXmlAttr* a = doc.FindAttr(e, kind);
        return !a || doc.AttrPrefix(*a) == defaultPrefix ? std::string_view() : doc.RawValue(*a);
    };
    // A sibling of the same kind (item type, graphics type, ...), set explicitly or not alike.
    auto isSameKind = [&](int32_t s) {
        for (std::string_view kind : kKindAttrs)
            if (kindOf(s, kind) != kindOf(n, kind))
                return false;
        return true;
    };
    // Elements of the new subtree are excluded, so the new element never takes defaults from
    // itself or from its own copied neighbours.
    auto isInside = [&](int32_t s) {
        for (; s != kNone; s = doc.Node(s).parent)
            if (s == root)
                return true;
        return false;
    };
    int32_t sibling = kNone;
    // Takes the first match in node index order. Each candidate costs a walk to the root, so one
    // call scans the whole document.
    for (size_t i = 0; i < doc.NodeCount() && sibling == kNone; ++i) {
        int32_t s = static_cast<int32_t>(i);
        if (s != n && doc.LocalName(s) == element && IsAttached(doc, s) && !isInside(s) &&
            !IsSubclassed(doc, s) && isSameKind(s))
            sibling = s;
    }
    if (sibling == kNone)
        return;
    std::vector<std::pair<std::string, std::string>> defaults;  // local name, raw value
    // Only local names that the new element lacks are gathered, so a value it already holds, local
    // or default, is never replaced.
    for (const TXmlAttr& a : doc.Attrs(sibling))
        if (doc.AttrPrefix(a) == defaultPrefix && !doc.FindAttr(n, doc.AttrLocal(a)))
            defaults.emplace_back(doc.AttrLocal(a), doc.RawValue(a));
    for (const auto& [local, raw] : defaults)
        doc.SetAttr(n, local, defaultPrefix + ":" + local, raw);
}

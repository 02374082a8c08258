// What subclassed objects inherit: the parent of an element, the values read through it, and
// subclassing that keeps only the local differences.

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <unordered_map>

#include "context_module.h"
#include "dump_prefixes.h"
#include "openapi/ascii_case.h"
#include "openapi/forms_defaults.h"
#include "openapi/generation.h"
#include "xml_text.h"

namespace {

// Parent chains longer than this are taken as a loop.
constexpr int kMaxParentDepth = 16;

// Linear search of kSubclassLinks; InheritedAttr and DropInherited use it to keep the link
// attributes out of inheritance and comparison, since they identify an object rather than describe
// it.
bool IsLink(std::string_view local) {
    return std::find(std::begin(kSubclassLinks), std::end(kSubclassLinks), local) !=
           std::end(kSubclassLinks);
}

// An absent attribute and an empty one both give an empty string, so callers cannot tell them
// apart through this helper.
std::string AttrText(const TModuleDocument& doc, int32_t n, std::string_view local) {
    const TXmlAttr* a = doc.FindAttr(n, local);
    return a ? DecodeValue(doc.RawValue(*a)) : std::string();
}

// The model property that an attribute holds, by its local name.
std::optional<TPropId> PropertyOfAttr(std::string_view local) {
    // The index is built once, on the first call, and is never freed. Only attribute-kind
    // properties with a non-empty XML name go in, keyed by that name and mapped to their position
    // in Properties(). When two properties share a name, emplace keeps the first one.
    static const auto* index = [] {
        auto* map = new std::unordered_map<std::string_view, TPropId>();
        const auto props = Properties();
        for (size_t i = 0; i < props.size(); ++i)
            if (props[i].kind == TPropKind::Attribute && props[i].xml[0])
                map->emplace(props[i].xml, static_cast<TPropId>(i));
        return map;
    }();
    const auto it = index->find(local);
    return it == index->end() ? std::nullopt : std::optional<TPropId>(it->second);
}

// The Forms default of a property for an element, whose item type (for items) is `itemType`.
std::string_view DefaultRaw(const TModuleDocument& doc, int32_t n, TPropId prop,
                            std::string_view itemType) {
    // A negative type marks an element that is not an object, and such an element has no Forms
    // default.
    const int16_t type = doc.Node(n).type;
    if (type < 0)
        return {};
    const TFormsDefault* row = FindFormsDefault(static_cast<TObjectType>(type), itemType, prop);
    if (!row)
        return {};
    // A SameAs row names another attribute of the same element, whose raw value serves as the
    // default. If that attribute is missing, the default is empty.
    if (row->origin == TDefaultOrigin::SameAs) {
        const TXmlAttr* a = doc.FindAttr(n, row->value);
        return a ? doc.RawValue(*a) : std::string_view();
    }
    return row->value;
}

// The module type that a ParentModuleType code stands for; an object library when unknown.
TObjectType ModuleTypeOf(std::string_view code) {
    // A failed parse leaves the number at 0, so a code of "abc" is looked up as 0. Any code that
    // maps to no module type falls back to ObjectLibrary.
    int32_t number = 0;
    std::from_chars(code.data(), code.data() + code.size(), number);
    const std::optional<TObjectType> type = FileTypeCodes().TypeOf(number);
    return type && IsModuleType(*type) ? *type : TObjectType::ObjectLibrary;
}

}  // namespace

// Every answer is memoized per directory, name and module type, and that includes null answers, so
// a parent that cannot be found or read is not searched for again.
const TContext::TModule* TContext::ParentModule(const TModule& module, const std::string& name,
                                                TObjectType moduleType) const {
    if (!parentFinder_ || name.empty())
        return nullptr;
    namespace fs = std::filesystem;
    const std::string dir = fs::path(module.path).parent_path().string();
    // The parts are joined with '\n' so that two different directory and name pairs cannot run
    // together into one key.
    const std::string key = dir + '\n' + name + '\n' + std::to_string(static_cast<int>(moduleType));
    if (const auto it = parentLookups_.find(key); it != parentLookups_.end())
        return it->second;
    const TModule* found = nullptr;
    const std::string path = parentFinder_(dir, name, moduleType);
    if (!path.empty()) {
        std::error_code ec;
        // Modules already loaded are matched by canonical path, so differently spelled paths to
        // one file still find the loaded module. The error code is shared across the loop, so once
        // any path fails to resolve, no further loaded module matches.
        const fs::path wanted = fs::weakly_canonical(path, ec);
        for (const auto& loaded : modules_)
            if (!ec && fs::weakly_canonical(loaded->path, ec) == wanted && !ec)
                found = loaded.get();
        // Parents read earlier for lookups are compared by the exact path string the finder
        // returned.
        for (const auto& read : parents_)
            if (!found && read->path == path)
                found = read.get();
        if (!found) {
            // A module that cannot be read leaves its values to the defaults; the reason is no
            // failure of the module being read.
            TStatus status = TStatus::Success;
            // ReadModule may set lastError_. The saved copy is put back afterwards, so a parent
            // that cannot be read does not change the error reported for the caller's own
            // operation. ReadModule is not const, so it is reached through const_cast.
            const std::string lastError = lastError_;
            auto* self = const_cast<TContext*>(this);
            if (std::unique_ptr<TModule> read = self->ReadModule(path, &status, false)) {
                parents_.push_back(std::move(read));
                found = parents_.back().get();
            }
            self->lastError_ = lastError;
        }
    }
    // A null result is stored as well, which is what makes a failed lookup cheap the second time.
    parentLookups_[key] = found;
    return found;
}

// A parent is found in one of two ways. An explicit ParentName link names the parent in this
// module or in another one. A SubclassSubObject element has no link of its own and is matched by
// element name and object name among the children of its owner's parent. The depth argument bounds
// the recursion up the owner chain.
TContext::TSource TContext::ParentOf(const TModule& module, int32_t node, int depth) const {
    const TModuleDocument& doc = module.doc;
    const int16_t ownType = doc.Node(node).type;
    if (ownType < 0 || depth > kMaxParentDepth)
        return {};
    const auto type = static_cast<TObjectType>(ownType);
    // Most elements have neither link: they are told apart without decoding anything.
    const TXmlAttr* link = doc.FindAttr(node, "ParentName");
    // An empty ParentName counts as no link, and the element is then tried as a subclassed
    // sub-object.
    if (link && !doc.RawValue(*link).empty()) {
        std::string parentName = DecodeValue(doc.RawValue(*link));
        int32_t code = 0;
        const std::string typeText = AttrText(doc, node, "ParentType");
        // An unparseable ParentType leaves the code at 0, which normally maps to no type, so the
        // element's own name is used.
        std::from_chars(typeText.data(), typeText.data() + typeText.size(), code);
        // A member of a subclassed object group names the group: its parent is the object of
        // its own type and name in the parent module.
        if (FileTypeCodes().TypeOf(code) != type)
            parentName = AttrText(doc, node, NameAttrOf(type));
        const std::string file = AttrText(doc, node, "ParentFilename");
        const std::string parentModule = AttrText(doc, node, "ParentModule");
        const TModule* from = nullptr;
        // The parent is looked up in this module when no file is named and ParentModule is empty
        // or equals this module's prefix, compared upper-case. Otherwise ParentFilename is
        // preferred over ParentModule as the name to find.
        if (file.empty() && (parentModule.empty() || AsciiUpper(parentModule) == module.prefix))
            from = &module;
        else
            from = ParentModule(module, file.empty() ? parentModule : file,
                                ModuleTypeOf(AttrText(doc, node, "ParentModuleType")));
        if (!from)
            return {};
        const int32_t found = FindByName(*from, type, parentName);
        // An element whose link resolves to itself gets no parent, which stops a one-step loop.
        if (found == kNone || (from == &module && found == node))
            return {};
        return {from, found};
    }
    const TXmlAttr* subObject = doc.FindAttr(node, "SubclassSubObject");
    if (!subObject || doc.RawValue(*subObject) != "true")
        return {};
    const int32_t owner = doc.Node(node).parent;
    if (owner == kNone || doc.Node(owner).type < 0)
        return {};
    // The owner must itself have a parent. Its ParentOf result, found by recursing with depth + 1,
    // is where the matching child is looked for.
    const TSource ownerParent = ParentOf(module, owner, depth + 1);
    if (!ownerParent.module)
        return {};
    const TModuleDocument& parentDoc = ownerParent.module->doc;
    const std::string_view element = doc.LocalName(node);
    const std::string name = AttrText(doc, node, NameAttrOf(type));
    // The first child with the same local element name and the same decoded name attribute is
    // taken as the parent.
    for (int32_t c = parentDoc.Node(ownerParent.node).firstChild; c != kNone;
         c = parentDoc.Node(c).next)
        if (parentDoc.LocalName(c) == element && AttrText(parentDoc, c, NameAttrOf(type)) == name)
            return {ownerParent.module, c};
    return {};
}

// Follows the ParentOf chain and returns the first ancestor attribute with this local name,
// setting *from to the module that holds it. *from is written only on success. Names and link
// attributes are never inherited.
const TXmlAttr* TContext::InheritedAttr(const TModule& module, int32_t node, std::string_view local,
                                        const TModule** from) const {
    if (IsLink(local) || local == "Name" || local == "DSCName")
        return nullptr;
    TSource at{&module, node};
    // The loop count is a second guard against loops: a chain A → B → A stops after
    // kMaxParentDepth steps and answers null.
    for (int depth = 0; depth < kMaxParentDepth; ++depth) {
        at = ParentOf(*at.module, at.node);
        if (!at.module)
            return nullptr;
        if (const TXmlAttr* a = at.module->doc.FindAttr(at.node, local)) {
            *from = at.module;
            return a;
        }
    }
    return nullptr;
}

// The order of precedence for a value the element does not state is the nearest ancestor that
// states it, and then the Forms default for the element's type and item type.
std::string_view TContext::AbsentRaw(const TModule& module, int32_t node, TPropId prop) const {
    const TModule* from = nullptr;
    if (const TXmlAttr* a = InheritedAttr(module, node, Property(prop).xml, &from))
        return from->doc.RawValue(*a);
    return DefaultRaw(module.doc, node, prop, ItemTypeOf(module, node));
}

// Elements that are not items always answer "Text Item". An item uses its own ItemType, then an
// inherited one, then "Text Item".
std::string_view TContext::ItemTypeOf(const TModule& module, int32_t node) const {
    if (module.doc.Node(node).type != static_cast<int16_t>(TObjectType::Item))
        return "Text Item";
    const TModule* from = &module;
    const TXmlAttr* a = module.doc.FindAttr(node, "ItemType");
    if (!a)
        a = InheritedAttr(module, node, "ItemType", &from);
    return a ? from->doc.RawValue(*a) : std::string_view("Text Item");
}

bool TContext::HoldsElementLabels(const TModule& module, int32_t node, TPropId prop) const {
    // The Label property must exist, because the optional is dereferenced once without a check.
    static const TPropId kLabel = *FindProperty("Label");
    return prop == kLabel &&
           module.doc.Node(node).type == static_cast<int16_t>(TObjectType::Item) &&
           ItemTypeOf(module, node) == "List Item";
}

// Decides the relationship from the attributes alone, without opening other modules. A ParentName
// link must match the parent's decoded name, and its ParentModule, upper-cased, must equal the
// parent module's prefix. A sub-object must carry the same name, and its owner must in turn be
// subclassed from the parent's owner.
bool TContext::IsSubclassedFrom(THandle object, THandle parent) const {
    const TRef* ref = Resolve(object);
    const TRef* parentRef = Resolve(parent);
    if (!ref || !parentRef)
        return false;
    const TModuleDocument& doc = ref->module->doc;
    const TModuleDocument& parentDoc = parentRef->module->doc;
    const int16_t type = doc.Node(ref->node).type;
    if (type < 0 || type != parentDoc.Node(parentRef->node).type)
        return false;
    const std::string_view nameAttr = NameAttrOf(static_cast<TObjectType>(type));
    const std::string parentName = AttrText(parentDoc, parentRef->node, nameAttr);
    const std::string linked = AttrText(doc, ref->node, "ParentName");
    if (!linked.empty())
        return linked == parentName &&
               AsciiUpper(AttrText(doc, ref->node, "ParentModule")) == parentRef->module->prefix;
    if (AttrText(doc, ref->node, "SubclassSubObject") != "true" ||
        AttrText(doc, ref->node, nameAttr) != parentName)
        return false;
    const int32_t owner = doc.Node(ref->node).parent;
    const int32_t parentOwner = parentDoc.Node(parentRef->node).parent;
    if (owner == kNone || parentOwner == kNone || doc.Node(owner).type < 0 ||
        parentDoc.Node(parentOwner).type < 0)
        return false;
    // The recursion ends at an owner that has no parent element or is not an object.
    return IsSubclassedFrom(HandleOf(*ref->module, owner),
                            HandleOf(*parentRef->module, parentOwner));
}

// Compares each attribute of the object with what the parent answers for it, whether the parent
// states it, inherits it or takes a default. In a default-mode module, equal values are removed.
// In a DUMP=ALL module, values are re-prefixed to show where they come from.
TStatus TContext::DropInherited(THandle object, THandle parent) {
    const TRef* ref = Resolve(object);
    const TRef* parentRef = Resolve(parent);
    if (!ref || !parentRef)
        return TStatus::BadHandle;
    TModule& m = *ref->module;
    const TModule& pm = *parentRef->module;
    TModuleDocument& doc = m.doc;
    const int32_t n = ref->node;
    const int32_t pn = parentRef->node;
    // This is the prefix for values that differ from the parent's.
    const std::string own = m.prefix + "_inherited_overridden";
    // Taken as copies: renaming and removing change the attribute table.
    std::vector<std::pair<std::string, std::string>> attrs;  // qualified name, raw value
    // Each qualified name is copied out here, which is why the prefix and local name are later
    // split from the copy rather than read from the attribute.
    for (const TXmlAttr& a : doc.Attrs(n))
        attrs.emplace_back(doc.Text(a.name), doc.RawValue(a));
    for (const auto& [qname, raw] : attrs) {
        const size_t colon = qname.find(':');
        const std::string_view prefix = colon == std::string::npos
                                            ? std::string_view()
                                            : std::string_view(qname).substr(0, colon);
        const std::string_view local = TModuleDocument::LocalNameOf(qname);
        if (local.starts_with("xmlns") || qname.starts_with("xmlns"))
            continue;
        // Identity attributes skip the comparison, so known stays false and they count as the
        // object's own values.
        const bool identity =
            IsLink(local) || local == NameAttrOf(static_cast<TObjectType>(doc.Node(n).type));
        // What the parent answers, and the module that sets it (none for a default).
        std::string_view parentRaw;
        std::string origin;
        bool known = false;
        if (!identity) {
            const TModule* from = &pm;
            // The parent's own attribute comes first, then what it inherits. An attribute that
            // maps to no property and is found nowhere has no known parent value, so it stays the
            // object's own.
            const TXmlAttr* a = pm.doc.FindAttr(pn, local);
            if (!a)
                a = InheritedAttr(pm, pn, local, &from);
            if (a) {
                parentRaw = from->doc.RawValue(*a);
                // A value DUMP=ALL output marks as a default stays a default here.
                const std::string_view p = from->doc.AttrPrefix(*a);
                // An origin already marked inherited in the parent is carried over unchanged. A
                // value the parent sets itself is attributed to the parent module's prefix.
                if (p.ends_with("_inherited"))
                    origin = p;
                else if (!p.ends_with("_default"))
                    origin = from->prefix + "_inherited";
                known = true;
            } else if (const auto prop = PropertyOfAttr(local)) {
                parentRaw = AbsentRaw(pm, pn, *prop);
                known = true;
            }
        }
        // The comparison is made on decoded text, so two different encodings of the same
        // characters count as equal.
        const bool inherited = known && DecodeValue(parentRaw) == DecodeValue(raw);
        if (!m.dumpAll) {
            // DirtyInfo is kept even when it matches the parent's value.
            if (inherited && local != "DirtyInfo")
                doc.RemoveAttr(n, local);
            continue;
        }
        if (prefix.empty())
            continue;  // an attribute DUMP=ALL output never prefixes
        std::string target = own;
        // An inherited value with no origin came from a default. For example, if the parent's
        // attribute carries a prefix ending in "_default", the value is moved to the object
        // module's prefix + "_default".
        if (inherited)
            target = origin.empty() ? m.prefix + "_default" : origin;
        // The attribute is rewritten only when its prefix would change.
        if (target != prefix) {
            DeclarePrefix(doc, target);
            doc.SetAttr(n, local, target + ":" + std::string(local), std::string(raw));
        }
    }
    return TStatus::Success;
}

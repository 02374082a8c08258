// Property access and the creation, deletion and copying of objects of a TContext.

#include <charconv>
#include <cstring>

#include "context_module.h"
#include "dump_prefixes.h"
#include "xml_text.h"

namespace {

// The order in which the converter writes the children of an element, by element name.
const struct {
    // This is the local element name of the owning element.
    std::string_view owner;
    std::initializer_list<std::string_view> children;
} kChildOrder[] = {
    {"FormModule",
     {"Coordinate", "Alert", "AttachedLibrary", "Block", "Canvas", "Editor", "ModuleParameter",
      "LOV", "Menu", "ProgramUnit", "PropertyClass", "RecordGroup", "Trigger", "VisualAttribute",
      "Window", "ObjectGroup"}},
    {"MenuModule",
     {"AttachedLibrary", "Menu", "MenuParameter", "ProgramUnit", "PropertyClass", "VisualAttribute",
      "ObjectGroup"}},
    {"LibraryModule", {"AttachedLibrary", "ProgramUnit"}},
    {"Block", {"Item", "DataSourceColumn", "Relation", "Trigger"}},
    {"Item", {"ListItemElement", "RadioButton", "Trigger"}},
    {"Canvas", {"Graphics", "TabPage"}},
    {"TabPage", {"Graphics"}},
    {"Graphics", {"CompoundText", "Graphics", "Point"}},
    {"CompoundText", {"TextSegment"}},
    {"Menu", {"MenuItem"}},
    {"LOV", {"LOVColumnMapping"}},
    {"RecordGroup", {"RecordGroupColumn"}},
    {"ObjectGroup", {"ObjectGroupChild"}},
    {"ObjectLibrary", {"ObjectLibraryTab"}},
};

// Gives an element's position among the children of an owner. For a Block owner, Item gives 0,
// Trigger gives 3, and any unlisted element gives 4. An owner missing from the table gives -1.
int Rank(std::string_view owner, std::string_view element) {
    for (const auto& row : kChildOrder) {
        if (row.owner != owner)
            continue;
        int rank = 0;
        for (auto name : row.children) {
            if (name == element)
                return rank;
            ++rank;
        }
        return rank;  // elements the table does not name go last
    }
    return -1;
}

// The whole string must parse, so "12a" and "" both fail. An out-of-range value also fails through
// the error code.
bool ParseInt(std::string_view s, int32_t* value) {
    if (s.empty())
        return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *value);
    return ec == std::errc() && end == s.data() + s.size();
}

// Case is folded by setting bit 0x20 on both sides, which is enough for the ASCII letters of
// "true" and "false".
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20))
            return false;
    return true;
}

// True when two siblings of one object type belong to one list: for data source columns, when
// they have the same Type (query, insert, ... columns).
bool SameListOfType(const TModuleDocument& doc, int32_t a, int32_t b) {
    // Only data source columns are split into several lists. Siblings of any other type always
    // share a list.
    if (doc.Node(a).type != static_cast<int16_t>(TObjectType::DataSourceColumn))
        return true;
    const TXmlAttr* ta = doc.FindAttr(a, "Type");
    const TXmlAttr* tb = doc.FindAttr(b, "Type");
    // A missing Type and an empty Type count as the same list.
    return (ta ? doc.RawValue(*ta) : "") == (tb ? doc.RawValue(*tb) : "");
}

// True when two siblings belong to one list: same element and, for data source columns, the
// same Type.
bool SameList(const TModuleDocument& doc, int32_t a, int32_t b) {
    // Names match when either the qualified names or the local names are equal, so differing
    // prefixes do not separate a list.
    if (doc.Text(doc.Node(a).name) != doc.Text(doc.Node(b).name) &&
        doc.LocalName(a) != doc.LocalName(b))
        return false;
    return SameListOfType(doc, a, b);
}

// True when the element is in the tree (not under an unlinked element).
bool IsAttached(const TModuleDocument& doc, int32_t n) {
    // An element under a subtree that has been unlinked ends at a top node other than the root.
    while (doc.Node(n).parent != kNone)
        n = doc.Node(n).parent;
    return n == doc.Root();
}

}  // namespace

// An empty value reads as false. The words are matched without regard to case. Any other text
// gives UnknownValue, with *value left false.
TStatus BoolOfRaw(std::string_view raw, bool* value) {
    *value = false;
    if (raw.empty() || EqualsNoCase(raw, "false"))
        return TStatus::Success;
    if (EqualsNoCase(raw, "true")) {
        *value = true;
        return TStatus::Success;
    }
    return TStatus::UnknownValue;
}

// The raw value is tried as digits (ReadDigits), then an empty value is taken as 0, then as a
// whole integer, and last as the name of an enumeration value of the property.
TStatus NumberOfRaw(const TModuleDocument& doc, int32_t n, const TPropertyDef& def,
                    std::string_view raw, bool present, int32_t* value) {
    *value = 0;
    if (!present && def.kind == TPropKind::Derived) {
        // A list item's element count when the file does not state it.
        for (int32_t c = doc.Node(n).firstChild; c != kNone; c = doc.Node(c).next)
            if (doc.LocalName(c) == "ListItemElement")
                ++*value;
        return TStatus::Success;
    }
    // An empty raw value reads as 0 with success.
    if (ReadDigits(raw, value) || raw.empty() || ParseInt(raw, value))
        return TStatus::Success;
    // Most value names hold no reference, and need no decoded copy.
    const bool plain = raw.find('&') == std::string_view::npos;
    // A name is decoded before lookup only when it contains a '&' reference.
    auto v = plain ? ValueOfName(def, raw) : ValueOfName(def, DecodeValue(raw));
    if (!v)
        return TStatus::UnknownValue;
    *value = *v;
    return TStatus::Success;
}

// *ref is set even when the property id is out of range, so callers that get BadArgument still
// hold the resolved reference.
TStatus TContext::ResolveProp(THandle object, TPropId prop, const TRef** ref) const {
    *ref = Resolve(object);
    if (!*ref)
        return TStatus::BadHandle;
    return prop < Properties().size() ? TStatus::Success : TStatus::BadArgument;
}

// *present reports only an attribute on the element itself. An absent value is read through
// AbsentRaw, from an ancestor or from the default. A property with no XML name reads as empty and
// absent.
TStatus TContext::ReadAttr(THandle object, TPropId prop, const TRef** ref, std::string_view* raw,
                           bool* present) const {
    if (TStatus st = ResolveProp(object, prop, ref); st != TStatus::Success)
        return st;
    const TPropertyDef& def = Property(prop);
    const TModuleDocument& doc = (*ref)->module->doc;
    const TXmlAttr* a = def.xml[0] ? doc.FindAttr((*ref)->node, def.xml) : nullptr;
    *present = a != nullptr;
    if (a) {
        *raw = doc.RawValue(*a);
    } else {
        *raw = def.xml[0] ? AbsentRaw(*(*ref)->module, (*ref)->node, prop) : std::string_view();
    }
    return TStatus::Success;
}

// The null output and the type are checked only after reading, so a bad handle is reported before
// a bad argument or a wrong type.
TStatus TContext::ReadTypedAttr(THandle object, TPropId prop, TPropType type, const void* out,
                                const TRef** ref, std::string_view* raw, bool* present) const {
    if (TStatus st = ReadAttr(object, prop, ref, raw, present); st != TStatus::Success)
        return st;
    if (!out)
        return TStatus::BadArgument;
    if (Property(prop).type != type)
        return TStatus::WrongPropertyType;
    return TStatus::Success;
}

// Inherited and default values do not count: only an attribute stated on the element itself does.
bool TContext::HasValue(THandle object, TPropId prop) const {
    const TRef* ref = nullptr;
    std::string_view raw;
    bool present = false;
    return ReadAttr(object, prop, &ref, &raw, &present) == TStatus::Success && present;
}

TStatus TContext::GetBool(THandle object, TPropId prop, bool* value) const {
    const TRef* ref = nullptr;
    std::string_view raw;
    bool present = false;
    if (TStatus st = ReadTypedAttr(object, prop, TPropType::Boolean, value, &ref, &raw, &present);
        st != TStatus::Success)
        return st;
    return BoolOfRaw(raw, value);
}

TStatus TContext::GetNumber(THandle object, TPropId prop, int32_t* value) const {
    const TRef* ref = nullptr;
    std::string_view raw;
    bool present = false;
    if (TStatus st = ReadTypedAttr(object, prop, TPropType::Number, value, &ref, &raw, &present);
        st != TStatus::Success)
        return st;
    return NumberOfRaw(ref->module->doc, ref->node, Property(prop), raw, present, value);
}

TStatus TContext::GetText(THandle object, TPropId prop, std::string* value) const {
    const TRef* ref = nullptr;
    std::string_view raw;
    bool present = false;
    if (TStatus st = ReadTypedAttr(object, prop, TPropType::Text, value, &ref, &raw, &present);
        st != TStatus::Success)
        return st;
    // The labels of a list item live in its ListItemElement children. They are joined with '\n' in
    // child order, and an element without a Name contributes an empty line.
    if (HoldsElementLabels(*ref->module, ref->node, prop)) {
        const TModuleDocument& doc = ref->module->doc;
        value->clear();
        bool first = true;
        for (int32_t c = doc.Node(ref->node).firstChild; c != kNone; c = doc.Node(c).next) {
            if (doc.LocalName(c) != "ListItemElement")
                continue;
            if (!first)
                *value += '\n';
            first = false;
            if (const TXmlAttr* label = doc.FindAttr(c, "Name"))
                *value += DecodeValue(doc.RawValue(*label));
        }
        return TStatus::Success;
    }
    DecodeValueInto(raw, *value);
    return TStatus::Success;
}

// Keeps one name-to-node map per object type in module.names, rebuilt whenever the document's
// names revision changes. Elements not attached under the root are skipped. When names repeat,
// try_emplace keeps the first element in node order.
int32_t TContext::FindByName(const TModule& module, TObjectType type, std::string_view name) const {
    // Every reference of every object asks this while a module is walked: an index that lives
    // until the names change keeps the walk linear in the size of the module.
    const TModuleDocument& doc = module.doc;
    if (module.namesRevision != doc.NamesRevision()) {
        module.names.clear();
        for (size_t i = 0; i < doc.NodeCount(); ++i) {
            const auto n = static_cast<int32_t>(i);
            const int16_t t = doc.Node(n).type;
            if (t < 0)
                continue;
            const TXmlAttr* a = doc.FindAttr(n, NameAttrOf(static_cast<TObjectType>(t)));
            if (!a || !IsAttached(doc, n))
                continue;
            // The per-type vector grows to cover the highest type seen.
            if (static_cast<size_t>(t) >= module.names.size())
                module.names.resize(static_cast<size_t>(t) + 1);
            module.names[static_cast<size_t>(t)].try_emplace(DecodeValue(doc.RawValue(*a)), n);
        }
        module.namesRevision = doc.NamesRevision();
    }
    const auto t = static_cast<size_t>(type);
    // A type with no named element of that kind answers kNone.
    if (t >= module.names.size())
        return kNone;
    const auto it = module.names[t].find(name);
    return it == module.names[t].end() ? kNone : it->second;
}

// Answers Success even when nothing matches. In that case found stays kNone and is still passed to
// HandleOf.
TStatus TContext::GetObject(THandle object, TPropId prop, THandle* value) const {
    const TRef* ref = Resolve(object);
    if (!ref)
        return TStatus::BadHandle;
    if (!value || prop >= Properties().size())
        return TStatus::BadArgument;
    const TPropertyDef& def = Property(prop);
    if (def.type != TPropType::Object)
        return TStatus::WrongPropertyType;
    *value = 0;
    TModule& m = *ref->module;
    const TModuleDocument& doc = m.doc;
    const TXmlNode& node = doc.Node(ref->node);
    int32_t found = kNone;
    switch (def.kind) {
        case TPropKind::Children:
            // A Children property finds the first child of its target type. When via is set, that
            // child's Type attribute must also equal via.
            for (int32_t c = node.firstChild; c != kNone && found == kNone; c = doc.Node(c).next) {
                if (doc.Node(c).type != static_cast<int16_t>(def.target))
                    continue;
                const TXmlAttr* t = def.via[0] ? doc.FindAttr(c, "Type") : nullptr;
                if (!def.via[0] || (t && doc.RawValue(*t) == def.via))
                    found = c;
            }
            break;
        case TPropKind::Navigation:
            switch (def.navigation) {
                case TNavigation::Next:
                    // Next and Previous skip siblings of other lists, as SameList defines them.
                    for (int32_t c = node.next; c != kNone && found == kNone; c = doc.Node(c).next)
                        if (SameList(doc, ref->node, c))
                            found = c;
                    break;
                case TNavigation::Previous:
                    for (int32_t c = node.prev; c != kNone && found == kNone; c = doc.Node(c).prev)
                        if (SameList(doc, ref->node, c))
                            found = c;
                    break;
                case TNavigation::Owner:
                    // The module element has no owner, and neither does an element whose parent is
                    // not an object.
                    if (ref->node != m.moduleNode && doc.Node(node.parent).type >= 0)
                        found = node.parent;
                    break;
                case TNavigation::Module:
                    found = m.moduleNode;
                    break;
                default:
                    break;  // the source of a subclassed object lives in another module
            }
            break;
        case TPropKind::Reference: {
            // A subclassed object names what its parent names, unless it names its own.
            const TModule* from = &m;
            const TXmlAttr* a = doc.FindAttr(ref->node, def.via);
            // An inherited reference names an object in the parent module, but the name is looked
            // up in this module, m.
            if (!a)
                a = InheritedAttr(m, ref->node, def.via, &from);
            if (!a)
                break;
            TObjectType target = def.target;
            // A target of Any takes its type from the element's own Type attribute, which is not
            // inherited.
            if (target == TObjectType::Any) {
                const TXmlAttr* t = doc.FindAttr(ref->node, "Type");
                auto type = t ? TypeFromElementName(doc.RawValue(*t)) : std::nullopt;
                if (!type)
                    break;
                target = *type;
            }
            found = FindByName(m, target, DecodeValue(from->doc.RawValue(*a)));
            break;
        }
        default:
            break;
    }
    *value = HandleOf(m, found);
    return TStatus::Success;
}

// Fills several child lists in one pass over the children, at most 64 at a time. Each list starts
// at the child GetObject would find and then collects later children the way Next would. For
// example, with a query-column property, the first DataSourceColumn whose Type is the via value
// starts the list, and every later column with the same Type joins it.
TStatus TContext::ListChildren(THandle object, std::span<const TPropId> props,
                               std::span<std::vector<THandle>> out) const {
    const TRef* ref = Resolve(object);
    if (!ref)
        return TStatus::BadHandle;
    if (props.size() != out.size())
        return TStatus::BadArgument;
    constexpr size_t kMaxLists = 64;
    if (props.size() > kMaxLists)
        return TStatus::BadArgument;
    const TPropertyDef* defs[kMaxLists];
    // The last object of each list (kNone before its first): the next one is the first later
    // child in the same list, as the Next navigation finds it.
    int32_t last[kMaxLists];
    const std::span<const TPropertyDef> all = Properties();
    for (size_t i = 0; i < props.size(); ++i) {
        // Only Children properties of object type are accepted. Any other property fails the whole
        // call before any output list is touched beyond those already cleared.
        if (props[i] >= all.size() || all[props[i]].type != TPropType::Object ||
            all[props[i]].kind != TPropKind::Children)
            return TStatus::BadArgument;
        defs[i] = &all[props[i]];
        last[i] = kNone;
        out[i].clear();
    }
    TModule& m = *ref->module;
    const TModuleDocument& doc = m.doc;
    for (int32_t c = doc.Node(ref->node).firstChild; c != kNone; c = doc.Node(c).next) {
        const int16_t type = doc.Node(c).type;
        for (size_t i = 0; i < props.size(); ++i) {
            bool member = false;
            if (last[i] == kNone) {
                // The first child of the property's type (and Type value), as GetObject finds it.
                if (type != static_cast<int16_t>(defs[i]->target))
                    continue;
                const TXmlAttr* t = defs[i]->via[0] ? doc.FindAttr(c, "Type") : nullptr;
                member = !defs[i]->via[0] || (t && doc.RawValue(*t) == defs[i]->via);
            } else {
                // An object type has one element name (an element is given the type of its
                // name), so the names need no comparing.
                member = type == doc.Node(last[i]).type && SameListOfType(doc, last[i], c);
            }
            if (member) {
                last[i] = c;
                out[i].push_back(HandleOf(m, c));
            }
        }
    }
    return TStatus::Success;
}

// Answers true whenever the answer cannot be worked out: a bad handle, an unknown property, a
// non-reference property or an Any target. It answers false only when no child has the referenced
// type.
bool TContext::MayOwnReferenced(THandle object, TPropId prop) const {
    const TRef* ref = Resolve(object);
    if (!ref || prop >= Properties().size())
        return true;
    const TPropertyDef& def = Property(prop);
    if (def.kind != TPropKind::Reference || def.target == TObjectType::Any)
        return true;
    const TModuleDocument& doc = ref->module->doc;
    for (int32_t c = doc.Node(ref->node).firstChild; c != kNone; c = doc.Node(c).next)
        if (doc.Node(c).type == static_cast<int16_t>(def.target))
            return true;
    return false;
}

bool TContext::MayOwnAny(THandle object) const {
    const TRef* ref = Resolve(object);
    // A bad handle also answers true.
    return !ref || ref->module->doc.Node(ref->node).firstChild != kNone;
}

// The handle is not checked here, so callers must have resolved it already. qname stays empty
// unless the attribute needs a new prefixed name.
TStatus TContext::WriteRaw(THandle object, const TPropertyDef& def, std::string_view raw) {
    const TRef* ref = Resolve(object);
    TModule& m = *ref->module;
    TModuleDocument& doc = m.doc;
    int32_t n = ref->node;
    std::string qname;
    if (m.dumpAll && !m.prefix.empty()) {
        // A value set here is overridden locally, whatever it was marked before. An attribute
        // the file writes without a prefix keeps it that way.
        const TXmlAttr* a = doc.FindAttr(n, def.xml);
        // An existing attribute keeps its prefixed or unprefixed form. A new attribute is prefixed
        // unless IsNeverPrefixed says that kind of attribute is written bare.
        bool prefixed =
            a ? !doc.AttrPrefix(*a).empty() : !IsNeverPrefixed(doc.LocalName(n), def.xml);
        if (prefixed) {
            std::string want = OverriddenPrefix(doc, n, m.prefix);
            if (!a || doc.AttrPrefix(*a) != want) {
                qname = want + ":" + def.xml;
                DeclarePrefix(doc, want);
            }
        }
    }
    doc.SetAttr(n, def.xml, qname, raw);
    return TStatus::Success;
}

// UnknownValue is let through so that an unreadable value can still be overwritten. The write is
// skipped only when an equal value is the element's own. An equal inherited or default value is
// still written, which turns it into a local override.
TStatus TContext::SetBool(THandle object, TPropId prop, bool value) {
    bool current = false;
    TStatus st = GetBool(object, prop, &current);
    if (st != TStatus::Success && st != TStatus::UnknownValue)
        return st;
    if (Property(prop).kind != TPropKind::Attribute)
        return TStatus::ReadOnly;
    if (st == TStatus::Success && current == value && HasValue(object, prop))
        return TStatus::Success;
    return WriteRaw(object, Property(prop), value ? "true" : "false");
}

TStatus TContext::SetNumber(THandle object, TPropId prop, int32_t value) {
    int32_t current = 0;
    TStatus st = GetNumber(object, prop, &current);
    if (st != TStatus::Success && st != TStatus::UnknownValue)
        return st;
    const TPropertyDef& def = Property(prop);
    if (def.kind != TPropKind::Attribute)
        return TStatus::ReadOnly;
    if (st == TStatus::Success && current == value && HasValue(object, prop))
        return TStatus::Success;
    // A value the file writes as a number (as the converter does for a few enumerations) stays
    // a number; otherwise the English value name is written.
    const TRef* ref = nullptr;
    std::string_view raw;
    bool present = false;
    ReadAttr(object, prop, &ref, &raw, &present);
    int32_t parsed = 0;
    std::string_view name = ValueName(def, value);
    // For example, if the file holds "2" and the value becomes 3, "3" is written even when 3 has a
    // name. A value with no name is always written as a number.
    bool numeric = name.empty() || (present && ParseInt(raw, &parsed));
    st = WriteRaw(object, def, numeric ? std::to_string(value) : EncodeValue(name));
    SyncTextGraphic(object, prop);
    return st;
}

TStatus TContext::SetText(THandle object, TPropId prop, std::string_view text) {
    // The converter writes line feeds only: a CR LF or a lone CR becomes a line feed.
    std::string value;
    value.reserve(text.size());
    // For example, "a\r\nb\rc" becomes "a\nb\nc".
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            value += text[i];
        else if (i + 1 == text.size() || text[i + 1] != '\n')
            value += '\n';
    }
    std::string current;
    TStatus st = GetText(object, prop, &current);
    if (st != TStatus::Success)
        return st;
    const TPropertyDef& def = Property(prop);
    if (def.kind != TPropKind::Attribute)
        return TStatus::ReadOnly;
    // The labels of a list item are written to its elements and never to a Label attribute.
    if (const TRef* ref = Resolve(object); HoldsElementLabels(*ref->module, ref->node, prop))
        return current == value ? TStatus::Success : SetElementLabels(object, value);
    if (current == value && HasValue(object, prop))
        return TStatus::Success;
    // This check comes after the equality test, so setting an unchanged value succeeds without it.
    if (!IsWritableText(value))
        return TStatus::BadArgument;
    st = WriteRaw(object, def, EncodeValue(value));
    SyncTextGraphic(object, prop);
    return st;
}

// Splits the text on '\n', so "" gives one empty line. The line count must equal the number of
// ListItemElement children. Every line is checked before anything is written, so a failure changes
// nothing. Only names that differ are rewritten.
TStatus TContext::SetElementLabels(THandle object, std::string_view labels) {
    const TRef* ref = Resolve(object);
    TModuleDocument& doc = ref->module->doc;
    std::vector<int32_t> elements;
    for (int32_t c = doc.Node(ref->node).firstChild; c != kNone; c = doc.Node(c).next)
        if (doc.LocalName(c) == "ListItemElement")
            elements.push_back(c);
    std::vector<std::string_view> lines;
    for (size_t start = 0;;) {
        const size_t end = labels.find('\n', start);
        // substr with npos takes the rest of the text.
        lines.push_back(labels.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    if (lines.size() != elements.size())
        return TStatus::BadArgument;  // elements are neither added nor removed by a label
    for (std::string_view line : lines)
        if (!IsWritableText(line))
            return TStatus::BadArgument;
    for (size_t i = 0; i < elements.size(); ++i) {
        const TXmlAttr* label = doc.FindAttr(elements[i], "Name");
        if (!label || DecodeValue(doc.RawValue(*label)) != lines[i])
            doc.SetAttr(elements[i], "Name", {}, EncodeValue(lines[i]));
    }
    return TStatus::Success;
}

// Removes only the element's own attribute, after which reads fall back to the inherited or
// default value.
TStatus TContext::ClearValue(THandle object, TPropId prop) {
    const TRef* ref = nullptr;
    if (TStatus st = ResolveProp(object, prop, &ref); st != TStatus::Success)
        return st;
    const TPropertyDef& def = Property(prop);
    if (def.kind != TPropKind::Attribute)
        return TStatus::ReadOnly;
    ref->module->doc.RemoveAttr(ref->node, def.xml);
    return TStatus::Success;
}

// Stores a reference as the target's name in the via attribute. A target of 0 writes an empty
// name. The status of GetName is not checked.
TStatus TContext::SetObject(THandle object, TPropId prop, THandle target) {
    const TRef* ref = nullptr;
    if (TStatus st = ResolveProp(object, prop, &ref); st != TStatus::Success)
        return st;
    const TPropertyDef& def = Property(prop);
    if (def.type != TPropType::Object)
        return TStatus::WrongPropertyType;
    if (def.kind != TPropKind::Reference || def.target == TObjectType::Any)
        return TStatus::ReadOnly;
    std::string name;
    if (target != 0) {
        TObjectType type;
        if (QueryType(target, &type) != TStatus::Success)
            return TStatus::BadHandle;
        if (type != def.target)
            return TStatus::BadArgument;
        GetName(target, &name);
    }
    // The copy of the definition points xml at the via attribute, so WriteRaw applies its prefix
    // rules to that attribute.
    TPropertyDef text = def;
    text.xml = def.via;
    return WriteRaw(object, text, EncodeValue(name));
}

// Searches direct children only and returns the first whose decoded name matches exactly, with
// case counted. Any matches every object type.
TStatus TContext::FindObject(THandle owner, std::string_view name, TObjectType type,
                             THandle* object) {
    const TRef* ref = Resolve(owner);
    if (!ref)
        return TStatus::BadHandle;
    if (!object)
        return TStatus::BadArgument;
    *object = 0;
    TModule& m = *ref->module;
    const TModuleDocument& doc = m.doc;
    for (int32_t c = doc.Node(ref->node).firstChild; c != kNone; c = doc.Node(c).next) {
        int16_t t = doc.Node(c).type;
        if (t < 0 || (type != TObjectType::Any && t != static_cast<int16_t>(type)))
            continue;
        const TXmlAttr* a = doc.FindAttr(c, NameAttrOf(static_cast<TObjectType>(t)));
        if (a && DecodeValue(doc.RawValue(*a)) == name) {
            *object = HandleOf(m, c);
            return TStatus::Success;
        }
    }
    return TStatus::NotFound;
}

// Positions count object children only and start at 1, so a position of 0 or less never matches.
TStatus TContext::ObjectAt(THandle owner, int32_t position, THandle* object) {
    const TRef* ref = Resolve(owner);
    if (!ref)
        return TStatus::BadHandle;
    if (!object)
        return TStatus::BadArgument;
    *object = 0;
    TModule& m = *ref->module;
    const TModuleDocument& doc = m.doc;
    int32_t i = 0;
    for (int32_t c = doc.Node(ref->node).firstChild; c != kNone; c = doc.Node(c).next)
        if (doc.Node(c).type >= 0 && ++i == position) {
            *object = HandleOf(m, c);
            return TStatus::Success;
        }
    return TStatus::NotFound;
}

// Returns the sibling to insert before, where kNone means the new element goes last. A new element
// goes after the last element of the same name. Otherwise it goes before the first child ranked
// later: inserting a Relation into a Block holding Items and Triggers puts it before the first
// Trigger.
int32_t TContext::InsertionPoint(TModule& module, int32_t owner, std::string_view element) const {
    const TModuleDocument& doc = module.doc;
    std::string_view ownerName = doc.LocalName(owner);
    int rank = Rank(ownerName, element);
    if (rank < 0)
        return kNone;  // owners without a fixed order (library tabs): new objects go last
    int32_t lastSame = kNone;
    for (int32_t c = doc.Node(owner).firstChild; c != kNone; c = doc.Node(c).next)
        if (doc.LocalName(c) == element)
            lastSame = c;
    if (lastSame != kNone)
        return doc.Node(lastSame).next;
    for (int32_t c = doc.Node(owner).firstChild; c != kNone; c = doc.Node(c).next)
        if (Rank(ownerName, doc.LocalName(c)) > rank)
            return c;
    return kNone;
}

// Only an object library tab keeps counts. Both the tab and its parent library are updated, and a
// missing count is taken as 0.
void TContext::AdjustCounters(TModule& module, int32_t owner, int delta) {
    TModuleDocument& doc = module.doc;
    if (doc.LocalName(owner) != "ObjectLibraryTab")
        return;
    for (int32_t n : {owner, doc.Node(owner).parent}) {
        const TXmlAttr* a = doc.FindAttr(n, "ObjectCount");
        int32_t count = 0;
        if (a && !ParseInt(doc.RawValue(*a), &count))
            continue;  // a count we cannot read is kept as it is
        doc.SetAttr(n, "ObjectCount", {}, std::to_string(count + delta));
    }
}

// Releases the handles of the element and of all its descendants. This runs before the element is
// unlinked.
void TContext::Forget(TModule& module, int32_t node) {
    TModuleDocument& doc = module.doc;
    if (THandle h = doc.Node(node).handle; Resolve(h))
        DropHandle(h);
    for (int32_t c = doc.Node(node).firstChild; c != kNone; c = doc.Node(c).next)
        Forget(module, c);
}

// The owner's module and node are taken here so that they stay valid after FindObject.
TStatus TContext::Create(THandle owner, std::string_view name, TObjectType type, THandle* object) {
    const TRef* ref = Resolve(owner);
    if (!ref)
        return TStatus::BadHandle;
    // A coordinate element has no name; every other object needs one.
    bool nameless = type == TObjectType::Coordinate;
    if (!object || (name.empty() && !nameless) || !IsWritableText(name))
        return TStatus::BadArgument;
    *object = 0;
    std::string_view element = TypeElementName(type);
    if (element.empty() || IsModuleType(type))
        return TStatus::BadArgument;
    // Taken before FindObject, which may hand out handles and so move the handle table.
    TModule& m = *ref->module;
    int32_t ownerNode = ref->node;
    THandle existing = 0;
    // A nameless Coordinate is treated as a duplicate whenever the owner already has one.
    if (nameless) {
        for (int32_t c = m.doc.Node(ownerNode).firstChild; c != kNone; c = m.doc.Node(c).next)
            if (m.doc.Node(c).type == static_cast<int16_t>(type))
                return TStatus::DuplicateName;
    } else if (FindObject(owner, name, type, &existing) == TStatus::Success) {
        return TStatus::DuplicateName;
    }
    std::string text = "<" + std::string(element);
    if (!nameless) {
        std::string nameAttr(NameAttrOf(type));
        // In a DUMP=ALL module, the name of a new object is a local override, so it carries the
        // overridden prefix.
        if (m.dumpAll && !m.prefix.empty() && !IsNeverPrefixed(element, nameAttr)) {
            DeclarePrefix(m.doc, m.prefix + "_overridden");
            nameAttr = m.prefix + "_overridden:" + nameAttr;
        }
        text += " " + nameAttr + "=\"" + EncodeValue(name) + "\"";
    }
    text += "/>";
    int32_t n = m.doc.ParseFragment(text, ownerNode, InsertionPoint(m, ownerNode, element));
    if (n == kNone)
        return TStatus::Failure;
    m.doc.SetType(n, type);
    // AddSiblingDefaults adds the defaults that DUMP=ALL output writes for every object.
    if (m.dumpAll && !m.prefix.empty())
        AddSiblingDefaults(m.doc, n, m.prefix, n);
    AdjustCounters(m, ownerNode, +1);
    *object = HandleOf(m, n);
    return TStatus::Success;
}

// The module element itself cannot be destroyed. Handles are dropped before the element is
// unlinked, and library tab counts go down by one.
TStatus TContext::Destroy(THandle object) {
    const TRef* ref = Resolve(object);
    if (!ref)
        return TStatus::BadHandle;
    TModule& m = *ref->module;
    int32_t n = ref->node;
    if (n == m.moduleNode)
        return TStatus::BadArgument;
    int32_t owner = m.doc.Node(n).parent;
    Forget(m, n);
    m.doc.Unlink(n);
    AdjustCounters(m, owner, -1);
    return TStatus::Success;
}

namespace {

// Makes a copied subtree independent of any parent: the links go, and in a DUMP=ALL module
// (prefix base `module`) what was inherited or overridden on the subclassed object becomes
// the object's own value. Answers false, changing nothing, when a subclassed element of a
// default-mode module would lose the values it inherits.
bool MakeIndependent(TModuleDocument& doc, int32_t root, bool dumpAll, std::string_view module) {
    // The whole subtree is checked before anything changes, so a false answer leaves the document
    // as it was.
    if (!dumpAll) {
        std::vector<int32_t> pending{root};
        while (!pending.empty()) {
            const int32_t n = pending.back();
            pending.pop_back();
            if (doc.FindAttr(n, "ParentName") || doc.FindAttr(n, "SubclassSubObject"))
                return false;
            for (int32_t c = doc.Node(n).firstChild; c != kNone; c = doc.Node(c).next)
                pending.push_back(c);
        }
    }
    const std::string own = std::string(module) + "_overridden";
    std::vector<int32_t> pending{root};
    while (!pending.empty()) {
        const int32_t n = pending.back();
        pending.pop_back();
        for (std::string_view link : kSubclassLinks)
            doc.RemoveAttr(n, link);
        // The names are collected first because SetAttr changes the attribute table being walked.
        std::vector<std::pair<std::string, std::string>> renamed;  // local name, raw value
        for (const TXmlAttr& a : doc.Attrs(n)) {
            const std::string_view prefix = doc.AttrPrefix(a);
            // Both tests are needed, because "_inherited_overridden" does not end with
            // "_inherited".
            if (dumpAll &&
                (prefix.ends_with("_inherited") || prefix.ends_with("_inherited_overridden")))
                renamed.emplace_back(doc.AttrLocal(a), doc.RawValue(a));
        }
        for (const auto& [local, raw] : renamed)
            doc.SetAttr(n, local, own + ":" + local, raw);
        for (int32_t c = doc.Node(n).firstChild; c != kNone; c = doc.Node(c).next)
            pending.push_back(c);
    }
    return true;
}

}  // namespace

// Serializes the source subtree, re-parses it into the new owner, and then adjusts prefixes,
// defaults, the name and counters to the destination module.
TStatus TContext::Duplicate(THandle newOwner, THandle object, std::string_view newName,
                            THandle* copy, bool independent) {
    const TRef* src = Resolve(object);
    const TRef* dst = Resolve(newOwner);
    if (!src || !dst)
        return TStatus::BadHandle;
    if (!copy || !IsWritableText(newName))
        return TStatus::BadArgument;
    *copy = 0;
    TModule& from = *src->module;
    TModule& to = *dst->module;
    int32_t srcNode = src->node;
    int32_t ownerNode = dst->node;
    if (srcNode == from.moduleNode)
        return TStatus::BadArgument;
    auto type = static_cast<TObjectType>(from.doc.Node(srcNode).type);
    std::string name(newName);
    // An empty new name keeps the source's name, which the duplicate check then applies under the
    // new owner.
    if (name.empty())
        GetName(object, &name);
    THandle existing = 0;
    if (FindObject(newOwner, name, type, &existing) == TStatus::Success)
        return TStatus::DuplicateName;
    // The subtree is serialized with the destination's indentation. Its line ends are then
    // converted: for example, "\r\n" in the source becomes the destination's line end, and every
    // '\r' is dropped.
    std::string text = from.doc.SerializeSubtree(srcNode, to.doc.Indentation(ownerNode));
    if (from.doc.LineEnd() != to.doc.LineEnd()) {
        std::string converted;
        for (char c : text)
            if (c != '\r')
                converted += c == '\n' ? std::string(to.doc.LineEnd()) : std::string(1, c);
        text = std::move(converted);
    }
    std::string_view element = from.doc.LocalName(srcNode);
    int32_t n = to.doc.ParseFragment(text, ownerNode, InsertionPoint(to, ownerNode, element));
    if (n == kNone)
        return TStatus::Failure;
    to.doc.SetType(n, type);
    // When MakeIndependent refuses, the copy keeps its links and the call still succeeds. The
    // prefix is declared here only when both modules use the same DUMP=ALL prefix. Otherwise
    // AdaptPrefixes handles it.
    if (independent && MakeIndependent(to.doc, n, from.dumpAll, from.prefix) && from.dumpAll &&
        to.dumpAll && from.prefix == to.prefix)
        DeclarePrefix(to.doc, to.prefix + "_overridden");
    if (from.dumpAll != to.dumpAll || (to.dumpAll && from.prefix != to.prefix))
        AdaptPrefixes(to.doc, n, {from.dumpAll, from.prefix}, {to.dumpAll, to.prefix});
    if (to.dumpAll && !to.prefix.empty()) {
        // DUMP=ALL output writes every property of every object: the copy gets the defaults
        // that objects of its kind there carry and its source left out.
        std::vector<int32_t> pending{n};
        while (!pending.empty()) {
            const int32_t e = pending.back();
            pending.pop_back();
            if (to.doc.Node(e).type >= 0)
                AddSiblingDefaults(to.doc, e, to.prefix, n);
            for (int32_t c = to.doc.Node(e).firstChild; c != kNone; c = to.doc.Node(c).next)
                pending.push_back(c);
        }
    }
    THandle h = HandleOf(to, n);
    const TXmlAttr* a = to.doc.FindAttr(n, NameAttrOf(type));
    // The name attribute is rewritten only when the serialized copy still carries a different
    // name.
    if (a && DecodeValue(to.doc.RawValue(*a)) != name)
        to.doc.SetAttr(n, NameAttrOf(type), {}, EncodeValue(name));
    AdjustCounters(to, ownerNode, +1);
    *copy = h;
    return TStatus::Success;
}

// Reading many property values of one object at once (TContext::ReadValues).

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "context_module.h"
#include "openapi/forms_defaults.h"
#include "xml_text.h"

namespace {

// Plans kept at most; past that they are all forgotten (a walk asks few distinct lists).
constexpr size_t kMaxPlans = 256;

// What the typed getter of the property's data type answers for a raw value.
void ReadRaw(const TModuleDocument& doc, int32_t n, const TPropertyDef& def, std::string_view raw,
             bool present, TValueRead& out) {
    // The number is reset so that text and failed reads leave 0 there.
    out.number = 0;
    switch (def.type) {
        case TPropType::Boolean: {
            bool value = false;
            out.status = BoolOfRaw(raw, &value);
            out.number = value ? 1 : 0;
            break;
        }
        case TPropType::Number:
            out.status = NumberOfRaw(doc, n, def, raw, present, &out.number);
            break;
        case TPropType::Text:
            out.status = TStatus::Success;
            DecodeValueInto(raw, out.text);
            break;
        default:
            out.status = TStatus::WrongPropertyType;
            break;
    }
}

// True when the `size` bytes at `a` and at `b` agree. Attribute names are short: a few word
// comparisons cost less than a call of memcmp.
bool SameBytes(const char* a, const char* b, size_t size) {
    // Words of 8 bytes are compared up to, but not including, the last full word; the final
    // compare takes the last 8 bytes, which may overlap bytes already checked. For size 12 the
    // loop compares bytes 0 to 7 and the tail compares bytes 4 to 11; for size 8 the loop does not
    // run.
    uint64_t x = 0;
    uint64_t y = 0;
    if (size >= 8) {
        for (size_t i = 0; i + 8 < size; i += 8) {
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, b + i, 8);
            if (x != y)
                return false;
        }
        std::memcpy(&x, a + size - 8, 8);
        std::memcpy(&y, b + size - 8, 8);
        return x == y;
    }
    // From 4 to 7 bytes, the first and last 4 bytes cover all of them, overlapping in the middle:
    // for size 6 they are bytes 0 to 3 and 2 to 5.
    if (size >= 4) {
        uint32_t u = 0;
        uint32_t v = 0;
        std::memcpy(&u, a, 4);
        std::memcpy(&v, b, 4);
        if (u != v)
            return false;
        std::memcpy(&u, a + size - 4, 4);
        std::memcpy(&v, b + size - 4, 4);
        return u == v;
    }
    for (size_t i = 0; i < size; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The number of bits set in `x` (std::popcount calls a library function where the processor
// is not known to count them).
size_t CountBits(uint64_t x) {
    // The bits are summed in ever wider fields and the byte sums are added into the top byte,
    // which the shift brings down; for 0b1011 the result is 3.
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<size_t>((x * 0x0101010101010101ull) >> 56);
}

// A hash of a name from its length and its first and last bytes (up to 8 of each).
size_t NameHash(std::string_view name) {
    // Only the length and the first and last bytes enter the hash, so names that agree there
    // collide. FindName settles collisions by comparing whole names.
    const char* p = name.data();
    const size_t size = name.size();
    uint64_t a = 0;
    uint64_t b = 0;
    if (size >= 8) {
        std::memcpy(&a, p, 8);
        std::memcpy(&b, p + size - 8, 8);
    } else if (size >= 4) {
        uint32_t x = 0;
        uint32_t y = 0;
        std::memcpy(&x, p, 4);
        std::memcpy(&y, p + size - 4, 4);
        a = x;
        b = y;
    } else {
        // Names shorter than 4 bytes are packed byte by byte into `a`, and `b` stays 0. An empty
        // name hashes as if both words and the size were 0.
        for (size_t i = 0; i < size; ++i)
            a = a << 8 | static_cast<unsigned char>(p[i]);
    }
    return static_cast<size_t>(((a ^ (b * 0x9E3779B97F4A7C15ull) ^ size) * 0xC2B2AE3D27D4EB4Full) >>
                               32);
}

// The attributes that tie an object to a subclass parent.
constexpr std::string_view kLinkNames[] = {"ParentName", "SubclassSubObject"};

}  // namespace

const TContext::TValuePlan::TName& TContext::TValuePlan::FindName(std::string_view local) const {
    // The mask works only because PlanFor makes the table a power of two in size. The probe ends
    // at the name or at the first empty entry, which always exists while the table is at most a
    // quarter full. An unknown name yields that empty entry.
    const size_t mask = names.size() - 1;
    for (size_t h = NameHash(local) & mask;; h = (h + 1) & mask) {
        const TName& entry = names[h];
        if (entry.name.empty() || (entry.name.size() == local.size() &&
                                   SameBytes(entry.name.data(), local.data(), local.size())))
            return entry;
    }
}

TContext::TValuePlan& TContext::PlanFor(const TModule& module, int32_t n,
                                        std::span<const TPropId> props) const {
    const TModuleDocument& doc = module.doc;
    const int16_t type = doc.Node(n).type;
    const std::string_view itemType = ItemTypeOf(module, n);
    const auto fits = [&](const TValuePlan& p) {
        return p.type == type && p.itemType == itemType &&
               std::equal(p.props.begin(), p.props.end(), props.begin(), props.end());
    };
    // Types are indexed from 1 so that a type of -1 still has a cache entry. Each type remembers
    // its last plan, which spares the search through all plans when one kind of object is asked
    // for the same list again and again.
    const auto t = static_cast<size_t>(type + 1);
    if (lastPlans_.size() <= t)
        lastPlans_.resize(t + 1);
    TValuePlan*& last = lastPlans_[t];
    if (last && fits(*last))
        return *last;
    for (const auto& p : valuePlans_)
        if (fits(*p)) {
            last = p.get();
            return *p;
        }
    // Clearing frees every plan, so references to plans from before become invalid, and the
    // per-type pointers are nulled with them. Plan numbers keep counting up, so an old number
    // given to ReadSharedValues finds no plan and gets NotFound.
    if (valuePlans_.size() >= kMaxPlans) {
        valuePlans_.clear();
        std::fill(lastPlans_.begin(), lastPlans_.end(), nullptr);
    }
    auto made = std::make_unique<TValuePlan>();
    made->number = nextPlanNumber_++;
    made->type = type;
    made->itemType = itemType;
    made->props.assign(props.begin(), props.end());
    made->slots.resize(props.size());
    made->raw.resize(props.size());
    made->nextSameXml.assign(props.size(), -1);
    // One bit per property, rounded up to whole 64-bit words: 65 properties need 2 words.
    const size_t words = (props.size() + 63) / 64;
    made->present.resize(words);
    made->varying.resize(words);
    std::unordered_map<std::string_view, int32_t> firstSlot;
    for (size_t i = props.size(); i-- > 0;) {
        TValuePlan::TSlot& slot = made->slots[i];
        // An unknown property id gets BadArgument as its answer and no def, so ReadSlot returns
        // that answer and no read is tried.
        if (props[i] >= Properties().size()) {
            slot.absent.status = TStatus::BadArgument;
            continue;
        }
        const TPropertyDef& def = Property(props[i]);
        slot.def = &def;
        const bool hasXml = def.xml[0] != '\0';
        if (hasXml) {
            // Filled from the last slot down, so that a name leads to its first slot.
            auto [it, added] = firstSlot.try_emplace(def.xml, static_cast<int32_t>(i));
            if (!added) {
                made->nextSameXml[i] = it->second;
                it->second = static_cast<int32_t>(i);
            }
        }
        // Forms defaults are looked up only for properties stored as an attribute and for a known
        // object type.
        const TFormsDefault* row =
            hasXml && type >= 0
                ? FindFormsDefault(static_cast<TObjectType>(type), itemType, props[i])
                : nullptr;
        if (HoldsElementLabels(module, n, props[i])) {
            slot.how = TValuePlan::kElementLabels;
            continue;  // read as GetText reads it, set or not
        }
        switch (def.type) {
            case TPropType::Text:
                slot.read = TValuePlan::kReadText;
                break;
            case TPropType::Boolean:
                slot.read = TValuePlan::kReadBool;
                break;
            case TPropType::Number:
                slot.read = def.values.empty() ? TValuePlan::kReadNumber : TValuePlan::kReadNamed;
                break;
            default:
                break;
        }
        // A derived number is computed at each read. A same-as default is read from another
        // attribute named in the default row. Any other default is decoded once here, with present
        // false, into the answer for an object that lacks the attribute.
        if (def.type == TPropType::Number && def.kind == TPropKind::Derived) {
            slot.how = TValuePlan::kDerived;
        } else if (row && row->origin == TDefaultOrigin::SameAs) {
            slot.how = TValuePlan::kSameAs;
            slot.sameAs = row->value;
        } else {
            ReadRaw(doc, n, def, row ? std::string_view(row->value) : std::string_view(), false,
                    slot.absent);
        }
    }
    // A slot varies when the value of an absent attribute is not fixed by the plan.
    // ReadValueChanges reports such slots on every call, while the fixed ones are shared once
    // through the plan number.
    for (size_t i = 0; i < props.size(); ++i)
        if (made->slots[i].def && made->slots[i].how != TValuePlan::kConstant)
            made->varying[i >> 6] |= uint64_t{1} << (i & 63);
    // The link names enter the table with slot -1, so finding them sets no value but marks the
    // object as linked. When a property already uses such a name, try_emplace keeps that
    // property's slot.
    for (const std::string_view link : kLinkNames)
        firstSlot.try_emplace(link, -1);
    // The size is the smallest power of two from 16 up that is at least four times the number of
    // names. For 5 names, 16 is less than 20, so the table has 32 entries.
    size_t size = 16;
    while (size < firstSlot.size() * 4)
        size *= 2;
    made->names.resize(size);
    for (const auto& [name, slot] : firstSlot) {
        size_t h = NameHash(name) & (size - 1);
        while (!made->names[h].name.empty())
            h = (h + 1) & (size - 1);
        made->names[h] = {name, slot, std::ranges::find(kLinkNames, name) != std::end(kLinkNames)};
    }
    // The new plan also becomes its type's last plan. The unique_ptr keeps its address fixed as
    // the vector grows.
    lastPlans_[t] = made.get();
    return *valuePlans_.emplace_back(std::move(made));
}

bool TContext::ScanAttrs(TValuePlan& plan, const TModuleDocument& doc, int32_t n) const {
    // Presence is rebuilt on every scan, because raw views are kept only for the attributes the
    // current object holds.
    std::fill(plan.present.begin(), plan.present.end(), 0);
    bool linked = false;
    const std::span<const TXmlAttr> attrs = doc.Attrs(n);
    if (plan.seen.size() < attrs.size())
        plan.seen.resize(attrs.size());
    // An element's attributes lie within the document's text: their names and values are
    // taken from its start without checking each span.
    const char* const text = doc.Text({0, 0}).data();
    for (size_t k = 0; k < attrs.size(); ++k) {
        const TXmlAttr& a = attrs[k];
        const std::string_view local(text + a.name.pos + a.local, a.name.len - a.local);
        // The names of the last scan with this plan are remembered by attribute position. When
        // objects of one kind list their attributes in the same order, the hash lookup is skipped.
        TValuePlan::TSeen& seen = plan.seen[k];
        if (local.size() != seen.name.size() ||
            !SameBytes(local.data(), seen.name.data(), local.size())) {
            const TValuePlan::TName& entry = plan.FindName(local);
            seen.name.assign(local);
            seen.slot = entry.slot;
            seen.links = entry.links;
        }
        linked = linked || seen.links;
        // Properties stored under one attribute name form a chain through nextSameXml, starting at
        // the first slot, and every slot of the chain gets the value.
        for (int32_t s = seen.slot; s >= 0; s = plan.nextSameXml[static_cast<size_t>(s)]) {
            const auto i = static_cast<size_t>(s);
            // The first attribute of a name counts, as FindAttr finds it.
            uint64_t& word = plan.present[i >> 6];
            const uint64_t bit = uint64_t{1} << (i & 63);
            if (!(word & bit)) {
                word |= bit;
                plan.raw[i] = std::string_view(text + a.value.pos, a.value.len);
            }
        }
    }
    return linked;
}

// Returns true when the slot's read kind answers the raw value itself. For kReadOther it returns
// false and the caller takes a slower path.
inline bool TContext::TValuePlan::TSlot::ReadPresent(const TModuleDocument& doc, int32_t n,
                                                     std::string_view rawValue, TValueRead& out,
                                                     std::string* texts) {
    switch (read) {
        case kReadText:
            out.status = TStatus::Success;
            // With a `texts` buffer, the decoded text is appended with a terminating NUL and
            // `number` holds its offset. Many texts thus share one string.
            if (!texts) {
                out.number = 0;
                DecodeValueInto(rawValue, out.text);
            } else {
                out.number = static_cast<int32_t>(texts->size());
                DecodeValueAppend(rawValue, *texts);
                texts->push_back('\0');
            }
            return true;
        case kReadBool: {
            // The converter writes "true" and "false"; BoolOfRaw reads any letter case.
            bool value = rawValue == "true";
            out.status =
                value || rawValue == "false" ? TStatus::Success : BoolOfRaw(rawValue, &value);
            out.number = value ? 1 : 0;
            return true;
        }
        case kReadNumber:
            // Plain digits are read directly. Any other form goes through NumberOfRaw.
            out.status = ReadDigits(rawValue, &out.number)
                             ? TStatus::Success
                             : NumberOfRaw(doc, n, *def, rawValue, true, &out.number);
            return true;
        case kReadNamed:
            // Each slot keeps its last raw value and answer, so objects that repeat a named value
            // skip NumberOfRaw. The raw text is copied because the view only lasts for the scan.
            if (rawValue != lastRaw) {
                lastStatus = NumberOfRaw(doc, n, *def, rawValue, true, &lastNumber);
                lastRaw.assign(rawValue);
            }
            out.status = lastStatus;
            out.number = lastNumber;
            return true;
        case kReadOther:
            break;
    }
    return false;
}

void TContext::ReadSlot(TValuePlan& plan, size_t i, THandle object, const TModuleDocument& doc,
                        int32_t n, TPropId prop, TValueRead& out) const {
    TValuePlan::TSlot& slot = plan.slots[i];
    // The checks run in order: an attribute the fast reader handles, then no def, then element
    // labels, then any other present attribute with its full typed conversion, then a fixed absent
    // value. Last come derived and same-as values, read as absent from the raw value they need.
    if (plan.IsPresent(i) && slot.ReadPresent(doc, n, plan.raw[i], out))
        return;
    if (!slot.def) {
        out = slot.absent;
    } else if (slot.how == TValuePlan::kElementLabels) {
        ReadOne(object, prop, out);
    } else if (plan.IsPresent(i)) {
        ReadRaw(doc, n, *slot.def, plan.raw[i], true, out);
    } else if (slot.how == TValuePlan::kConstant) {
        out = slot.absent;
    } else {
        std::string_view raw;
        // When the same-as attribute is missing, the empty raw value goes to ReadRaw.
        if (slot.how == TValuePlan::kSameAs)
            if (const TXmlAttr* a = doc.FindAttr(n, slot.sameAs))
                raw = doc.RawValue(*a);
        ReadRaw(doc, n, *slot.def, raw, false, out);
    }
}

TStatus TContext::ReadValues(THandle object, std::span<const TPropId> props,
                             std::span<TValueRead> out) const {
    const TRef* ref = Resolve(object);
    if (!ref)
        return TStatus::BadHandle;
    // A size mismatch is refused before any plan is built or any output is written.
    if (props.size() != out.size())
        return TStatus::BadArgument;
    const TModule& module = *ref->module;
    const TModuleDocument& doc = module.doc;
    const int32_t n = ref->node;
    // What a subclassed element (or one inside a subclassed owner) does not set, it inherits:
    // its values are read one by one.
    if (ParentOf(module, n).module) {
        for (size_t i = 0; i < out.size(); ++i)
            ReadOne(object, props[i], out[i]);
        return TStatus::Success;
    }
    TValuePlan& plan = PlanFor(module, n, props);
    ScanAttrs(plan, doc, n);
    for (size_t i = 0; i < out.size(); ++i)
        ReadSlot(plan, i, object, doc, n, props[i], out[i]);
    return TStatus::Success;
}

TStatus TContext::ReadValueChanges(THandle object, std::span<const TPropId> props, uint32_t* shared,
                                   std::vector<TValueChange>& changes, std::string* texts) const {
    *shared = 0;
    const TRef* ref = Resolve(object);
    if (!ref) {
        changes.clear();
        return TStatus::BadHandle;
    }
    const TModule& module = *ref->module;
    const TModuleDocument& doc = module.doc;
    const int32_t n = ref->node;
    TValuePlan& plan = PlanFor(module, n, props);
    // The parent is looked up only when the scan found a link attribute. A linked object that does
    // have a parent gets Success, no changes and `*shared` 0.
    if (ScanAttrs(plan, doc, n) && ParentOf(module, n).module) {
        changes.clear();
        return TStatus::Success;
    }
    // The object's own values: the slots it sets and those that are never shared, in slot
    // order. The entries of the last call are written over, so that their texts keep their
    // storage.
    size_t count = 0;
    // The entries are counted first so that `changes` is resized once. For 3 properties with slot
    // 0 present and slot 2 varying, 2 entries are made, with indices 0 and 2.
    for (size_t w = 0; w < plan.present.size(); ++w)
        count += CountBits(plan.present[w] | plan.varying[w]);
    changes.resize(count);
    TValueChange* next = changes.data();
    for (size_t w = 0; w < plan.present.size(); ++w) {
        // `bits &= bits - 1` clears the lowest set bit, and countr_zero gives its position within
        // the word.
        for (uint64_t bits = plan.present[w] | plan.varying[w]; bits != 0; bits &= bits - 1) {
            const size_t i = w * 64 + static_cast<size_t>(std::countr_zero(bits));
            TValueChange& change = *next++;
            change.index = static_cast<uint32_t>(i);
            TValueRead& out = change.value;
            // Most own values are attributes the object holds: read here, without a call.
            TValuePlan::TSlot& slot = plan.slots[i];
            if (plan.IsPresent(i) && slot.ReadPresent(doc, n, plan.raw[i], out, texts))
                continue;
            ReadSlot(plan, i, object, doc, n, props[i], out);
            // Texts from the slow path are appended as well, with their terminating NUL. The
            // number then holds the offset, as it does on the fast path.
            if (texts && slot.def && slot.def->type == TPropType::Text &&
                out.status == TStatus::Success) {
                out.number = static_cast<int32_t>(texts->size());
                texts->append(out.text.c_str(), out.text.size() + 1);
            }
        }
    }
    *shared = plan.number;
    return TStatus::Success;
}

// Plans are searched by number, since the per-type cache may already point elsewhere.
TStatus TContext::ReadSharedValues(uint32_t shared, std::vector<TValueChange>& values) const {
    values.clear();
    for (const auto& p : valuePlans_) {
        if (p->number != shared)
            continue;
        for (size_t i = 0; i < p->slots.size(); ++i) {
            const TValuePlan::TSlot& slot = p->slots[i];
            // These are the slots without a def or with a fixed absent value, the ones a plan does
            // not mark varying. A fixed slot that an object sets also appears among that object's
            // changes.
            if (!slot.def || slot.how == TValuePlan::kConstant)
                values.push_back({static_cast<uint32_t>(i), slot.absent});
        }
        return TStatus::Success;
    }
    return TStatus::NotFound;
}

void TContext::ReadOne(THandle object, TPropId prop, TValueRead& out) const {
    // The number is reset so that text and failed reads leave 0, as ReadRaw does.
    out.number = 0;
    if (prop >= Properties().size()) {
        out.status = TStatus::BadArgument;
        return;
    }
    switch (Property(prop).type) {
        case TPropType::Boolean: {
            bool value = false;
            out.status = GetBool(object, prop, &value);
            out.number = value ? 1 : 0;
            break;
        }
        case TPropType::Number:
            out.status = GetNumber(object, prop, &out.number);
            break;
        case TPropType::Text:
            out.status = GetText(object, prop, &out.text);
            break;
        default:
            out.status = TStatus::WrongPropertyType;
            break;
    }
}

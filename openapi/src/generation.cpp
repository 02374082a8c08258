/*
 * Builds a generation's numbering: the Forms type number of each object type, the property number
 * of each property, and per type number a list of property numbers with a writable flag. One
 * constructor reads this from table rows. The other derives it from a base generation, renumbering
 * properties either alphabetically around pinned numbers or by removing and inserting numbers,
 * then replacing and editing the carried-over lists. Both end in Index, which flattens the lists
 * into the access table that HasProperty and IsWritable read. Inconsistent tables throw
 * std::logic_error, or std::out_of_range from at(), while the generation is built.
 */
#include "openapi/generation.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>

#include "openapi/ascii_case.h"

namespace {

// Parses one list row ("9* 10* 440"); a malformed row is a fault in the table itself.
std::vector<TPropListEntry> ParseList(std::string_view text) {
    std::vector<TPropListEntry> entries;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        if (pos == text.size())
            break;
        // Each entry is a decimal number with an optional '*' for writable: "9* 10* 440" gives 9
        // and 10 writable and 440 listed only. from_chars also accepts a minus sign; Index rejects
        // such numbers.
        int32_t number = 0;
        auto [end, ec] = std::from_chars(text.data() + pos, text.data() + text.size(), number);
        if (ec != std::errc())
            throw std::logic_error("malformed property list: " + std::string(text));
        // pos now stands past the digits; a character there other than '*' or a space, as in "9x",
        // makes the next from_chars fail and throw.
        pos = static_cast<size_t>(end - text.data());
        bool writable = pos < text.size() && text[pos] == '*';
        if (writable)
            ++pos;
        entries.push_back({number, writable});
    }
    return entries;
}

}  // namespace

// Every table starts at -1 for unnumbered; numbers run 0..typeMax and 0..propMax, so those vectors
// hold one more slot than each maximum.
TGeneration::TGeneration(std::string_view name, int32_t typeMax, int32_t propMax,
                         std::span<const TTypeRow> types, std::span<const TPropRow> props,
                         std::span<const TListRow> lists)
    : name_(name),
      typeMax_(typeMax),
      propMax_(propMax),
      typeByNumber_(static_cast<size_t>(typeMax) + 1, -1),
      numberByType_(kObjectTypeCount, -1),
      propByNumber_(static_cast<size_t>(propMax) + 1, -1),
      numberByProp_(Properties().size(), -1),
      lists_(static_cast<size_t>(typeMax) + 1) {
    for (const auto& row : types) {
        auto type = TypeFromConstName(row.constName);
        // An unknown constant name or a number outside 0..typeMax is a fault in the table; a later
        // row for the same number replaces that number's type.
        if (!type || row.number < 0 || row.number > typeMax)
            throw std::logic_error("bad type row: " + std::string(row.constName));
        typeByNumber_[static_cast<size_t>(row.number)] = static_cast<int16_t>(*type);
        numberByType_[static_cast<size_t>(*type)] = row.number;
    }
    for (const auto& row : props) {
        auto id = FindProperty(row.name);
        if (!id || row.number < 0 || row.number > propMax)
            throw std::logic_error("bad property row: " + std::string(row.name));
        propByNumber_[static_cast<size_t>(row.number)] = *id;
        numberByProp_[*id] = row.number;
    }
    // at() throws std::out_of_range for a type number outside 0..typeMax; a second row for one
    // type replaces the first.
    for (const auto& row : lists)
        lists_.at(static_cast<size_t>(row.type)) = ParseList(row.entries);
    Index();
}

TGeneration::TGeneration(const TDerivation& rule)
    : name_(rule.name),
      typeMax_(rule.typeMax),
      propMax_(rule.propMax),
      typeByNumber_(static_cast<size_t>(rule.typeMax) + 1, -1),
      numberByType_(kObjectTypeCount, -1),
      propByNumber_(static_cast<size_t>(rule.propMax) + 1, -1),
      numberByProp_(Properties().size(), -1),
      lists_(static_cast<size_t>(rule.typeMax) + 1) {
    const TGeneration& base = rule.base;
    // Without type names of its own the rule keeps the base's type numbering, cut or padded with
    // -1 to the new typeMax.
    if (rule.types.empty()) {
        typeByNumber_ = base.typeByNumber_;
        typeByNumber_.resize(static_cast<size_t>(typeMax_) + 1, -1);
        numberByType_ = base.numberByType_;
    } else {
        for (size_t n = 0; n < rule.types.size(); ++n) {
            // rule.types is indexed by type number, and an empty name leaves that number
            // unnumbered.
            if (!*rule.types[n])
                continue;
            const auto type = TypeFromConstName(rule.types[n]);
            if (!type || n >= typeByNumber_.size())
                throw std::logic_error("bad type: " + std::string(rule.types[n]));
            typeByNumber_[n] = static_cast<int16_t>(*type);
            numberByType_[static_cast<size_t>(*type)] = static_cast<int32_t>(n);
        }
    }

    // The new number of each base number, -1 for none.
    std::vector<int32_t> renumber(static_cast<size_t>(base.propMax_) + 1, -1);
    // Claims a new number for a property; a number outside 0..propMax or one already taken throws,
    // so no two properties share a number.
    auto take = [&](int32_t number, int32_t id) {
        if (number < 0 || number > propMax_ || propByNumber_[static_cast<size_t>(number)] >= 0)
            throw std::logic_error("property number " + std::to_string(number) + " of " +
                                   std::string(name_) + " is taken or out of range");
        propByNumber_[static_cast<size_t>(number)] = id;
        numberByProp_[static_cast<size_t>(id)] = number;
    };
    // Alphabetical: pinned rows keep their numbers, and each other base property is numbered from
    // 1 in case-insensitive order of palette names, stepping over pinned numbers. With a property
    // pinned at 2 and the rest named Alert Message and Background Color, those get 1 and 3.
    if (rule.alphabetical) {
        std::vector<bool> pinned(static_cast<size_t>(propMax_) + 1, false);
        for (const TPropRow& row : rule.pinned) {
            const auto id = FindProperty(row.name);
            if (!id)
                throw std::logic_error("bad property row: " + std::string(row.name));
            take(row.number, *id);
            pinned.at(static_cast<size_t>(row.number)) = true;
        }
        std::vector<TPropId> rest;
        for (int32_t n = 0; n <= base.propMax_; ++n)
            if (const auto id = base.PropOf(n); id && numberByProp_[*id] < 0)
                rest.push_back(*id);
        // stable_sort keeps the base order of names that differ only in case.
        std::stable_sort(rest.begin(), rest.end(), [&](TPropId a, TPropId b) {
            return AsciiLower(Property(a).name) < AsciiLower(Property(b).name);
        });
        // Number 0 can only come from a pinned row, and running past propMax makes take throw.
        int32_t next = 1;
        for (TPropId id : rest) {
            while (next <= propMax_ && pinned[static_cast<size_t>(next)])
                ++next;
            take(next++, id);
        }
        // Each base number with a property maps to that property's new number, pinned ones
        // included; base numbers without one keep -1.
        for (int32_t n = 0; n <= base.propMax_; ++n)
            if (const auto id = base.PropOf(n))
                renumber[static_cast<size_t>(n)] = numberByProp_[*id];
    } else {
        // Positional: base numbers are walked in order, numbers in rule.removed are dropped, and
        // numbers in rule.inserted are skipped and left free. Base 0..3 with removed {1} and
        // inserted {2} maps 0 to 0, 2 to 1 and 3 to 3, so propMax must be 3.
        int32_t next = 0;
        auto skipInserted = [&] {
            while (std::find(rule.inserted.begin(), rule.inserted.end(), next) !=
                   rule.inserted.end())
                ++next;
        };
        for (int32_t n = 0; n <= base.propMax_; ++n) {
            if (std::find(rule.removed.begin(), rule.removed.end(), n) != rule.removed.end())
                continue;
            skipInserted();
            renumber[static_cast<size_t>(n)] = next;
            // A base number without a property still uses up its new number, keeping the later
            // ones in step.
            if (const auto id = base.PropOf(n))
                take(next, *id);
            ++next;
        }
        // Inserted numbers after the last base number count as well; the walk must end exactly at
        // propMax.
        skipInserted();
        if (next - 1 != propMax_)
            throw std::logic_error("the numbering of " + std::string(name_) + " ends at " +
                                   std::to_string(next - 1));
    }

    // Each base list moves to the number the same object type has here. Lists of types this
    // generation does not number are dropped, and entries of removed properties (renumber -1) fall
    // out.
    for (int32_t t = 0; t <= base.typeMax_; ++t) {
        const auto type = base.TypeOf(t);
        const int32_t number = type ? TypeNumber(*type) : -1;
        if (number < 0)
            continue;
        for (const TPropListEntry& e : base.lists_[static_cast<size_t>(t)])
            if (const int32_t mapped = renumber[static_cast<size_t>(e.number)]; mapped >= 0)
                lists_[static_cast<size_t>(number)].push_back({mapped, e.writable});
    }
    // Lists in rule.lists replace the carried-over ones whole; the edits then apply to the result,
    // in this generation's numbers.
    for (const TListRow& row : rule.lists)
        lists_.at(static_cast<size_t>(row.type)) = ParseList(row.entries);
    for (const TListEdit& edit : rule.edits) {
        auto& list = lists_.at(static_cast<size_t>(edit.type));
        const std::vector<TPropListEntry> entries = ParseList(edit.entries);
        // kRemove deletes the first entry of each listed number; a number the list lacks throws.
        if (edit.after == TListEdit::kRemove) {
            for (const TPropListEntry& e : entries) {
                const auto it = std::find_if(list.begin(), list.end(),
                                             [&](const auto& x) { return x.number == e.number; });
                if (it == list.end())
                    throw std::logic_error("type " + std::to_string(edit.type) + " does not list " +
                                           std::to_string(e.number));
                list.erase(it);
            }
        } else {
            // Otherwise the entries go right after the first entry numbered edit.after, in the
            // order written.
            const auto it = std::find_if(list.begin(), list.end(),
                                         [&](const auto& x) { return x.number == edit.after; });
            if (it == list.end())
                throw std::logic_error("type " + std::to_string(edit.type) + " does not list " +
                                       std::to_string(edit.after));
            list.insert(it + 1, entries.begin(), entries.end());
        }
    }
    Index();
}

void TGeneration::Index() {
    // One byte per pair of type number and property number, all starting as not listed.
    access_.assign(lists_.size() * (static_cast<size_t>(propMax_) + 1), kNotListed);
    for (size_t type = 0; type < lists_.size(); ++type)
        for (const auto& e : lists_[type]) {
            // Every list entry of either constructor is checked here, so a negative parsed number
            // or one above propMax throws.
            if (e.number < 0 || e.number > propMax_)
                throw std::logic_error("property list of type " + std::to_string(type) +
                                       " names property " + std::to_string(e.number));
            uint8_t& access = access_[AccessIndex(static_cast<int32_t>(type), e.number)];
            // std::max never lowers a flag already set by an earlier entry for the same property.
            access = std::max(access, e.writable ? kWritable : kListed);
        }
    // A property class can set any property that an object of some type may have written.
    const int32_t propClass = TypeNumber(TObjectType::PropertyClass);
    // A generation that numbers no property class has no class-writable bits.
    if (propClass < 0)
        return;
    for (size_t type = 0; type < lists_.size(); ++type)
        for (const auto& e : lists_[type]) {
            const auto id = PropOf(e.number);
            // Only writable attribute properties count. The bit is OR-ed in, so the property
            // class's own listed or writable flag stays.
            if (e.writable && id && Property(*id).kind == TPropKind::Attribute) {
                uint8_t& access = access_[AccessIndex(propClass, e.number)];
                access |= kClassWritable;
            }
        }
}

// Row-major: with propMax 440, type 3 and property 10 give 3 * 441 + 10 = 1333; callers check both
// ranges first.
size_t TGeneration::AccessIndex(int32_t type, int32_t prop) const {
    return static_cast<size_t>(type) * (static_cast<size_t>(propMax_) + 1) +
           static_cast<size_t>(prop);
}

std::optional<TObjectType> TGeneration::TypeOf(int32_t number) const {
    if (number < 0 || number > typeMax_ || typeByNumber_[static_cast<size_t>(number)] < 0)
        return std::nullopt;
    return static_cast<TObjectType>(typeByNumber_[static_cast<size_t>(number)]);
}

int32_t TGeneration::TypeNumber(TObjectType type) const {
    // numberByType_ has one slot per object type, so any enum value indexes it; -1 means this
    // generation does not number the type.
    return numberByType_[static_cast<size_t>(type)];
}

std::optional<TPropId> TGeneration::PropOf(int32_t number) const {
    if (number < 0 || number > propMax_ || propByNumber_[static_cast<size_t>(number)] < 0)
        return std::nullopt;
    return static_cast<TPropId>(propByNumber_[static_cast<size_t>(number)]);
}

int32_t TGeneration::PropNumber(TPropId id) const {
    // An id outside the model's property table answers -1, as does a property this generation does
    // not number.
    return id < numberByProp_.size() ? numberByProp_[id] : -1;
}

std::span<const TPropListEntry> TGeneration::PropertyList(int32_t type) const {
    if (type < 0 || type > typeMax_)
        return {};
    return lists_[static_cast<size_t>(type)];
}

bool TGeneration::HasProperty(int32_t type, int32_t prop) const {
    if (type < 0 || type > typeMax_ || prop < 0 || prop > propMax_)
        return false;
    // The class-writable bit alone does not count, so a property class can write a property
    // without listing it.
    return (access_[AccessIndex(type, prop)] & (kListed | kWritable)) != 0;
}

bool TGeneration::IsWritable(int32_t type, int32_t prop) const {
    if (type < 0 || type > typeMax_ || prop < 0 || prop > propMax_)
        return false;
    // Writable through the type's own list or, on the property class row, through a writable
    // attribute property of any type.
    return (access_[AccessIndex(type, prop)] & (kWritable | kClassWritable)) != 0;
}

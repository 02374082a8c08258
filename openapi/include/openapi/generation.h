#pragma once

// The numbering of one Forms generation: its object type and property numbers, mapped onto
// the version-independent model, and the list of properties (and which are writable) for each
// type number. A later generation adds only its own tables.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "openapi/object_type.h"
#include "openapi/property_def.h"

struct TPropListEntry {
    int32_t number;
    bool writable;
};

struct TDerivation;

class TGeneration {
  public:
    struct TTypeRow {
        int32_t number;
        const char* constName;
    };
    struct TPropRow {
        int32_t number;
        const char* name;
    };
    struct TListRow {
        int32_t type;
        const char* entries;
    };  // "9* 10* 440 ..." (* = writable)

    TGeneration(std::string_view name, int32_t typeMax, int32_t propMax,
                std::span<const TTypeRow> types, std::span<const TPropRow> props,
                std::span<const TListRow> lists);
    // A generation whose numbers follow from an earlier one by a written rule (below).
    explicit TGeneration(const TDerivation& rule);

    std::string_view Name() const { return name_; }
    int32_t TypeMax() const { return typeMax_; }
    int32_t PropMax() const { return propMax_; }

    // The model type of a type number; nullopt outside 0..TypeMax or for a number without type.
    std::optional<TObjectType> TypeOf(int32_t number) const;
    // The number of a model type; -1 when this generation has none.
    int32_t TypeNumber(TObjectType type) const;
    // The model property of a property number; nullopt for a nameless or out-of-range number.
    std::optional<TPropId> PropOf(int32_t number) const;
    // The number of a model property; -1 when this generation has none.
    int32_t PropNumber(TPropId id) const;
    // The properties listed for a type number, in list order; empty for a type without a list.
    std::span<const TPropListEntry> PropertyList(int32_t type) const;
    // True when the type number lists the property number.
    bool HasProperty(int32_t type, int32_t prop) const;
    // True when the type number lists the property number as writable; for the property class
    // type also for every property that another type lists as writable, since a property
    // class can carry any of them.
    bool IsWritable(int32_t type, int32_t prop) const;

  private:
    void Index();

    std::string_view name_;
    int32_t typeMax_;
    int32_t propMax_;
    std::vector<int16_t> typeByNumber_;  // model type index, -1 for none
    std::vector<int32_t> numberByType_;
    std::vector<int32_t> propByNumber_;  // model property id, -1 for none
    std::vector<int32_t> numberByProp_;
    std::vector<std::vector<TPropListEntry>> lists_;

    // Whether each (type, property) pair is listed and writable, for answers in constant time:
    // the object walk asks this for every property of every object.
    // kClassWritable: not listed for the property class type, but a property class may set it.
    static constexpr uint8_t kNotListed = 0, kListed = 1, kWritable = 2, kClassWritable = 4;
    size_t AccessIndex(int32_t type, int32_t prop) const;
    std::vector<uint8_t> access_;
};

// Changes to one type's property list, in the derived generation's numbers: `entries` are
// inserted after the entry `after`, or removed when `after` is kRemove.
struct TListEdit {
    static constexpr int32_t kRemove = -1;
    int32_t type;
    int32_t after;
    const char* entries;  // "83* 84* 87" (* = writable)
};

// How a generation's numbers follow from an earlier generation's:
// - types: the constant names by number ("" for none); empty keeps the base's type numbers;
// - properties, either renumbered in order (the base's numbers ascending, without `removed`,
//   take the next free number; the numbers in `inserted` are new, nameless properties), or, with
//   `alphabetical`, the base's named properties numbered from 1 in the case-blind order of their
//   palette names, skipping the numbers of `pinned`, which name their own property;
// - lists: the base's list of the same object type in the new numbers (entries that have no
//   number in the new generation dropped), then `edits` in order; `lists` gives the lists of
//   types that the base has no list for.
struct TDerivation {
    std::string_view name;
    const TGeneration& base;
    int32_t typeMax;
    int32_t propMax;
    std::span<const char* const> types;
    std::span<const int32_t> removed;
    std::span<const int32_t> inserted;
    bool alphabetical;
    std::span<const TGeneration::TPropRow> pinned;
    std::span<const TListEdit> edits;
    std::span<const TGeneration::TListRow> lists;
};

// The 10g R1 generation (the numbering of the qltf10 adapter).
const TGeneration& Generation10gR1();
// The object type codes that module files hold in ParentType and ParentModuleType, whatever
// the generation that reads them: the type numbers of 10g (the same as 10g R1).
const TGeneration& FileTypeCodes();
// The 10g generation of ifd2f90 (qltf9010g), derived from 10g R1.
const TGeneration& Generation10g();
// The 9i generation of ifd2f90 (qltf90), derived from 10g.
const TGeneration& Generation9i();
// The 6i generation of ifd2f60 (qltf61), derived from 10g R1.
const TGeneration& Generation6i();

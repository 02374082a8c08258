#pragma once

// The object filter of find and replace: the object's own type, its owner's type, and groups
// of property conditions on the object or its owner (groups combine by "and", the records of
// one group by "or").

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/nv_storage.h"
#include "typelib/qlt_interfaces.h"

class TElementSelection;

struct TOpFilterRecord {
    bool ParentProperty = false;  // the condition is on the owner
    int32_t Property = 0;
    int32_t Type = 0;  // 1 Boolean, 2 Numeric, 3 Text
    bool BoolValue = false;
    int32_t Find = 0;
    int32_t Find2 = 0;
    uint8_t ONC1 = 0;
    uint8_t ONC2 = 0;
    uint8_t OTC = 0;
    std::string Text;
    bool IgnoreCase = false;

    bool operator==(const TOpFilterRecord&) const = default;
};

// "object" or "parent".
const char* FilterTargetName(bool parentProperty);
// The condition as text, for descriptions and the filter list; empty for an unknown type.
std::string ConditionText(const TOpFilterRecord& record);

// How an object fared: failed, passed at once (no object type, no records, a selection), or
// passed the record test.
enum class TFilterResult { Fails, PassesAtOnce, PassesRecords };

class TOpFilter {
  public:
    TOpFilter() = default;
    // Copies hold copies of the records.
    TOpFilter(const TOpFilter& other);
    TOpFilter& operator=(const TOpFilter& other);
    TOpFilter(TOpFilter&&) = default;
    TOpFilter& operator=(TOpFilter&&) = default;
    // Same types and equal records in the same order.
    bool operator==(const TOpFilter& other) const;

    void Add(std::unique_ptr<TOpFilterRecord> record) { records_.push_back(std::move(record)); }
    void Clear() { records_.clear(); }
    int Count() const { return static_cast<int>(records_.size()); }
    TOpFilterRecord& Records(int index) { return *records_.at(index); }

    // Appends the records of the document to those the filter holds.
    void LoadFrom(TNvStorage& storage);
    void SaveTo(TNvStorage& storage);

    // The test of one object. Adapter errors propagate as exceptions.
    TFilterResult FilterPasses(IQltObject* obj, int32_t objType,
                               const TElementSelection* selection);
    // Logs every numeric condition whose range is empty; false when there is one.
    bool CheckFilterRanges(TContextBase& ctx);

    int32_t ParentObjectType = 0;
    int32_t ObjectType = 0;

  private:
    bool GroupSatisfied(IQltObject* obj, size_t first);

    std::vector<std::unique_ptr<TOpFilterRecord>> records_;
};

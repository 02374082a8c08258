#pragma once

// Reading a module into a tree of object caches for the comparison: one cache per object with
// the values of its wanted properties and its children grouped by object type.

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "operations/compare_options.h"
#include "operations/operation_base.h"

// A property value: a Boolean (Num 0 or 1), a number or a text.
struct TPropValue {
    enum TKind : uint8_t { kBoolean, kNumeric, kText };
    TKind Kind = kNumeric;
    int32_t Num = 0;
    std::string Text;

    bool operator==(const TPropValue& other) const {
        return Kind == other.Kind && Num == other.Num && Text == other.Text;
    }
};

// The properties that an object reported, in increasing order; objects of one type mostly
// report the same ones and share one layout.
using TPropLayout = std::vector<int32_t>;

// The distinct values and property layouts of one or more cache trees, each stored once: a
// module repeats the same few values (fonts, empty texts, defaults) in most of its objects.
class TValuePool {
  public:
    // The number of `value`, added when it is new.
    uint32_t Add(const TPropValue& value);
    const TPropValue& operator[](uint32_t id) const { return values_[id]; }
    // The stored layout equal to `props`, added when new.
    const TPropLayout* Layout(const TPropLayout& props);

  private:
    std::deque<TPropValue> values_;
    std::unordered_map<int64_t, uint32_t> numbers_;
    std::unordered_map<std::string_view, uint32_t> texts_;
    std::set<TPropLayout> layouts_;
};

class TQltObjectCache;

// The children of one object type, in walk order.
class TQltObjectsCache {
  public:
    explicit TQltObjectsCache(int32_t objType) : ObjType(objType) {}

    // The first item named exactly `name`, or null.
    TQltObjectCache* FindByName(const std::string& name) const;

    int32_t ObjType;
    std::vector<std::unique_ptr<TQltObjectCache>> Items;
};

// One object: type, name, the values of the properties it reported (a property it did not
// report is absent) and its children.
class TQltObjectCache {
  public:
    size_t ValueCount() const { return Ids.size(); }
    // The property of value `index`; values are ordered by property number.
    int32_t PropAt(size_t index) const { return (*Props)[index]; }
    // The pool number of the value of `prop`, or null when absent.
    const uint32_t* Value(int32_t prop) const;
    // Stores the values (pool numbers `ids`) of the properties `props`, given in increasing
    // order, replacing values stored before for them.
    void SetValues(TValuePool& pool, const TPropLayout& props, const std::vector<uint32_t>& ids);
    void SetValue(TValuePool& pool, int32_t prop, uint32_t id) { SetValues(pool, {prop}, {id}); }
    // The group of `type`, or null.
    const TQltObjectsCache* FindGroup(int32_t type) const;
    // The group of `type`, appended empty when there is none.
    TQltObjectsCache& GroupFor(int32_t type);
    // A new child cache filed under the group of its type.
    TQltObjectCache& AddChild(int32_t type, std::string name);

    int32_t ObjType = 0;
    std::string Name;
    TQltObjectCache* Parent = nullptr;
    // The properties of the values (shared, from the pool; null without values) and their
    // values' pool numbers.
    const TPropLayout* Props = nullptr;
    std::vector<uint32_t> Ids;
    std::vector<TQltObjectsCache> Groups;
    // The values of the tree; set on the root.
    std::shared_ptr<TValuePool> Pool;
};

// Reads each module of its source into `Root` (the tree of the last file read).
class TOperationParse : public TOperationFile {
  public:
    void BeforeExecute(TContextBase& ctx) override;
    void AfterExecute(TContextBase& ctx) override;
    void ProcessFile(TContextBase& ctx, int index) override;
    void ParseObject(TContextBase& ctx, IQltObject* obj, int32_t propNo, const std::string& path,
                     TContextTreeNodeBase* node) override;
    void BoolProp(TContextBase& ctx, TObj& rec, int32_t propNo, bool value,
                  TContextTreeNodeBase* node) override;
    void NumProp(TContextBase& ctx, TObj& rec, int32_t propNo, int32_t value,
                 TContextTreeNodeBase* node) override;
    void TextProp(TContextBase& ctx, TObj& rec, int32_t propNo, const std::string& value,
                  TContextTreeNodeBase* node) override;
    void BeginObjProp(TContextBase& ctx, TObj& rec, int32_t propNo,
                      TContextTreeNodeBase* node) override;
    void ChildObject(TContextBase& ctx, TObj& rec, int32_t propNo, IQltObject* child,
                     TContextTreeNodeBase* childNode) override;
    void EndObjProp(TContextBase& ctx, TObj& rec, int32_t propNo,
                    TContextTreeNodeBase* node) override;
    // False when the options leave out every property of the object's type.
    bool WantProps(TContextBase& ctx, TObj& rec) override;
    // The walk reads only the properties whose values are stored.
    bool WantsProp(int32_t objType, int32_t propNo, int32_t propType) override;
    // The values of an object are read in one call: the walk changes nothing.
    bool ReadsValuesAtOnce() const override { return true; }

    // Whether the value of `propNo` of the object is stored: always without options;
    // otherwise when its type takes part and the property is selected for it or for all types
    // (or the options select every property).
    bool PropertyWanted(const TObj& rec, int32_t propNo) const;
    bool PropertyWanted(int32_t objType, int32_t propNo) const;

    std::string OptionsFileName;
    std::unique_ptr<TCompareOptions> Options;
    // Where the values go; a new pool when none is given. Trees that share a pool have equal
    // numbers for equal values.
    std::shared_ptr<TValuePool> Pool;
    std::unique_ptr<TQltObjectCache> Root;
    TQltObjectCache* Current = nullptr;

  private:
    void StoreValue(const TObj& rec, int32_t propNo, TPropValue::TKind kind, int32_t num,
                    std::string_view text);
    // The pool number of a value of `propNo`.
    uint32_t PoolNumber(int32_t propNo, TPropValue::TKind kind, int32_t num, std::string_view text);
    // Moves the values gathered for Current into it, at their exact size.
    void SealCurrent();

    // The values of Current, gathered while its properties are walked.
    TPropLayout pendingProps_;
    std::vector<uint32_t> pendingIds_;
    // Per property number, the pool number of the value stored last (kNoId for none): most
    // objects repeat the values of the object before, which then need no look-up in the pool.
    static constexpr uint32_t kNoId = UINT32_MAX;
    std::vector<uint32_t> lastIds_;
    // The caches whose child lists are being walked, innermost last.
    std::vector<TQltObjectCache*> owners_;
    // Set by ChildObject for the walk of that child; a walk without it is a library member's.
    bool childAnnounced_ = false;
};

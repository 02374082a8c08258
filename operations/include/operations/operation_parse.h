#pragma once

// Reading a module into a tree of object caches for the comparison: one cache per object with
// the values of its wanted properties and its children grouped by object type.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "operations/compare_options.h"
#include "operations/operation_base.h"

// One property value of a cached object.
struct TCachedValue {
    enum TKind : uint8_t { kBoolean, kNumeric, kText };
    int32_t Prop = 0;
    TKind Kind = kNumeric;
    int32_t Num = 0;  // the Boolean as 0 or 1, or the number
    std::string Text;

    bool operator==(const TCachedValue& other) const {
        return Kind == other.Kind && Num == other.Num && Text == other.Text;
    }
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

// One object: type, name, the values of the properties it reported (ordered by property
// number; a property it did not report is absent) and its children.
class TQltObjectCache {
  public:
    // The value of `prop`, or null when absent.
    const TCachedValue* Value(int32_t prop) const;
    // Stores the value of its property, replacing one stored before.
    void SetValue(TCachedValue value);
    // The group of `type`, or null.
    const TQltObjectsCache* FindGroup(int32_t type) const;
    // The group of `type`, appended empty when there is none.
    TQltObjectsCache& GroupFor(int32_t type);
    // A new child cache filed under the group of its type.
    TQltObjectCache& AddChild(int32_t type, std::string name);

    int32_t ObjType = 0;
    std::string Name;
    TQltObjectCache* Parent = nullptr;
    std::vector<TCachedValue> Values;
    std::vector<TQltObjectsCache> Groups;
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

    // Whether the value of `propNo` of the object is stored: always without options;
    // otherwise when its type takes part and the property is selected for it or for all types
    // (or the options select every property).
    bool PropertyWanted(const TObj& rec, int32_t propNo) const;

    std::string OptionsFileName;
    std::unique_ptr<TCompareOptions> Options;
    std::unique_ptr<TQltObjectCache> Root;
    TQltObjectCache* Current = nullptr;

  private:
    // The caches whose child lists are being walked, innermost last.
    std::vector<TQltObjectCache*> owners_;
    // Set by ChildObject for the walk of that child; a walk without it is a library member's.
    bool childAnnounced_ = false;
};

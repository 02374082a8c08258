#pragma once

// Reading a module into a tree of object caches for the comparison: one cache per object with
// the values of its wanted properties and its children grouped by object type.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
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
    uint32_t Add(const TPropValue& value) { return Add(value.Kind, value.Num, value.Text); }
    // The number of the value of `kind` with `num` (Booleans and numbers) or `text`; a value
    // is copied only when it is new. A Boolean or small number added before is found here,
    // without a hash.
    uint32_t Add(TPropValue::TKind kind, int32_t num, std::string_view text) {
        if (kind != TPropValue::kText && num >= 0 && num < kDirect && !direct_.empty())
            if (const uint32_t slot = direct_[size_t{kind} * kDirect + static_cast<size_t>(num)])
                return slot - 1;
        return Add(kind, num, text, Hash(kind, num, text));
    }
    // The same, with the value's Hash worked out before (by another process of this program).
    uint32_t Add(TPropValue::TKind kind, int32_t num, std::string_view text, uint32_t hash);
    static uint32_t Hash(TPropValue::TKind kind, int32_t num, std::string_view text);
    const TPropValue& operator[](uint32_t id) const { return values_[id]; }
    // The Hash of value `id`, kept from its Add.
    uint32_t HashOf(uint32_t id) const { return hashes_[id]; }
    size_t Size() const { return values_.size(); }
    // The stored layout equal to `props`, added when new.
    const TPropLayout* Layout(const TPropLayout& props);
    // The stored copy of the pool numbers `ids`, added when new: the values that objects of
    // one kind share are stored once.
    const uint32_t* SharedIds(std::span<const uint32_t> ids);
    // The values that objects of `layout` share when nothing else tells which: the first
    // `ids` given for it.
    const uint32_t* LayoutIds(const TPropLayout* layout, std::span<const uint32_t> ids);

  private:
    // Doubles the table of `slots_` and files every value again.
    void Grow();

    std::deque<TPropValue> values_;
    std::vector<uint32_t> hashes_;
    // Booleans and numbers from 0 below kDirect (nearly all of a module's) are found without a
    // hash: per kind and number, the value's number + 1, or 0 when not added yet.
    static constexpr int32_t kDirect = 1 << 16;
    std::vector<uint32_t> direct_;
    // An open-addressing table of the other values: per slot the value's hash in the high half
    // and its number + 1 in the low half; 0 for an empty slot. At most half the slots are used.
    std::vector<uint64_t> slots_;
    // The values in `slots_`.
    size_t hashed_ = 0;
    std::set<TPropLayout> layouts_;
    std::set<std::vector<uint32_t>> sharedIds_;
    std::unordered_map<const TPropLayout*, const uint32_t*> layoutIds_;
};

class TQltObjectCache;
class TQltObjectTree;

// The room of a tree: its caches, their names, child lists and values' pool numbers, made in
// blocks of many. A tree is made without an allocation per object and freed by freeing its
// blocks (what lives in them needs no destructor).
class TQltObjectBlocks {
  public:
    TQltObjectBlocks() = default;
    TQltObjectBlocks(const TQltObjectBlocks&) = delete;
    TQltObjectBlocks& operator=(const TQltObjectBlocks&) = delete;

    // Uninitialised room for `count` objects of T, which live as long as the blocks.
    template <class T>
    T* Room(size_t count) {
        static_assert(std::is_trivially_destructible_v<T> && alignof(T) <= kAlign);
        return static_cast<T*>(Allocate(count * sizeof(T)));
    }
    TQltObjectCache& Make();
    // A copy of `text`.
    std::string_view Copy(std::string_view text);

  private:
    static constexpr size_t kAlign = alignof(void*);
    static constexpr size_t kBlockSize = size_t{1} << 16;
    void* Allocate(size_t bytes) {
        bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
        if (bytes > freeSize_)
            return AllocateInNewBlock(bytes);
        void* made = free_;
        free_ += bytes;
        freeSize_ -= bytes;
        return made;
    }
    void* AllocateInNewBlock(size_t bytes);
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* free_ = nullptr;
    size_t freeSize_ = 0;
};

// A list of a tree: held by its blocks; when full, it moves into room twice as large (the
// room before is left unused, as the lists of a tree are mostly short).
template <class T>
class TBlockList {
  public:
    T* begin() const { return data_; }
    T* end() const { return data_ + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t i) const { return data_[i]; }
    T& front() const { return data_[0]; }
    T& back() const { return data_[size_ - 1]; }
    T& Append(TQltObjectBlocks& blocks, const T& value) {
        if (size_ == capacity_) {
            capacity_ = capacity_ == 0 ? 2 : 2 * capacity_;
            T* moved = blocks.Room<T>(capacity_);
            std::uninitialized_copy(begin(), end(), moved);
            data_ = moved;
        }
        return *::new (static_cast<void*>(data_ + size_++)) T(value);
    }

  private:
    T* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
};

// The children of one object type, in walk order.
class TQltObjectsCache {
  public:
    explicit TQltObjectsCache(int32_t objType) : ObjType(objType) {}

    // The first item named exactly `name`, or null.
    TQltObjectCache* FindByName(std::string_view name) const;

    int32_t ObjType;
    TBlockList<TQltObjectCache*> Items;
};

// A value of an object where it differs from the values it shares with others of its kind:
// the place in its layout and the value's pool number.
struct TOwnValue {
    uint32_t Place = 0;
    uint32_t Id = 0;
};

// One object: type, name, the values of the properties it reported (a property it did not
// report is absent) and its children. Every part of it is held by its tree's blocks; the root
// of a tree is its TQltObjectTree.
class TQltObjectCache {
  public:
    size_t ValueCount() const { return Props ? Props->size() : 0; }
    // The property of value `index`; values are ordered by property number.
    int32_t PropAt(size_t index) const { return (*Props)[index]; }
    // The pool number of value `index`.
    uint32_t IdAt(size_t index) const {
        const uint32_t* own = OwnId(index);
        return own ? *own : Shared[index];
    }
    // The pool numbers of every value, in order.
    void CopyIds(std::vector<uint32_t>& ids) const;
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
    TQltObjectCache& AddChild(int32_t type, std::string_view name);
    // Stores a copy of `name` as the name.
    void SetName(std::string_view name);
    // The tree this cache belongs to.
    TQltObjectTree& Tree();
    const TQltObjectTree& Tree() const;

    int32_t ObjType = 0;
    std::string_view Name;
    TQltObjectCache* Parent = nullptr;
    // The properties of the values (from the pool; null without values), the pool numbers
    // of the values that the object shares with others of its kind (from the pool, one per
    // property), and the object's own values where they differ from those, by place.
    const TPropLayout* Props = nullptr;
    const uint32_t* Shared = nullptr;
    std::span<const TOwnValue> Own;
    TBlockList<TQltObjectsCache> Groups;

  protected:
    // Caches are made by their tree: the root is the tree itself, the others its blocks'.
    TQltObjectCache() = default;
    friend class TQltObjectBlocks;

  private:
    // The own value of place `index`, or null.
    const uint32_t* OwnId(size_t index) const;
};

// A tree of caches: its root, the pool that numbers its values, and the blocks that hold the
// rest.
class TQltObjectTree : public TQltObjectCache {
  public:
    explicit TQltObjectTree(std::shared_ptr<TValuePool> pool) : Pool(std::move(pool)) {}

    std::shared_ptr<TValuePool> Pool;
    TQltObjectBlocks Blocks;
};

// The tree below `root` as bytes for another process of this program: its caches, and the
// values and layouts of its pool, which must hold that tree's values only.
std::string EncodeTree(const TQltObjectTree& root);
// The tree that EncodeTree made `bytes` of, its values numbered in `pool`; null when the bytes
// are not a whole tree.
std::unique_ptr<TQltObjectTree> DecodeTree(std::string_view bytes,
                                           const std::shared_ptr<TValuePool>& pool);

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
    // Stores the values: an object whose entries it shares with others of its kind gets the
    // layout and pool numbers made for those once, with its own values put in their places.
    void ObjectValues(TContextBase& ctx, TObj& rec, int32_t sharedNumber,
                      std::span<const QltPropValue> shared, std::span<const QltPropValue> own,
                      std::span<const int32_t> props, std::span<const int32_t> types,
                      TContextTreeNodeBase* node) override;

    // Whether the value of `propNo` of the object is stored: always without options;
    // otherwise when its type takes part and the property is selected for it or for all types
    // (or the options select every property).
    bool PropertyWanted(const TObj& rec, int32_t propNo) const;
    bool PropertyWanted(int32_t objType, int32_t propNo) const;

    std::string OptionsFileName;
    // Whether a module is read in one adapter call where the adapter can: true. False walks
    // it object by object, which gives the same tree.
    bool ReadTreeAtOnce = true;
    std::unique_ptr<TCompareOptions> Options;
    // Where the values go; a new pool when none is given. Trees that share a pool have equal
    // numbers for equal values.
    std::shared_ptr<TValuePool> Pool;
    std::unique_ptr<TQltObjectTree> Root;
    TQltObjectCache* Current = nullptr;

  private:
    void StoreValue(const TObj& rec, int32_t propNo, TPropValue::TKind kind, int32_t num,
                    std::string_view text);
    // Moves the values gathered for Current into it, at their exact size.
    void SealCurrent();
    // The pool number of a value (`number` or `text`) of a property of data type `type`.
    uint32_t EntryNumber(int32_t number, std::string_view text, int32_t type);
    // Reads the module at once for MakeTree; false when the walk must read it instead (the
    // adapter cannot, the trace is on, or a value cannot be read, which the walk reports).
    bool ReadAtOnce(TContextBase& ctx, IQltObject* module);
    // Makes the tree of Root from what ReadAtOnce read.
    void MakeTree();
    // Stores in Current the values of an object that shares the entries `shared` (numbered
    // `sharedNumber`) and has the entries `own` (whose texts are in `texts` for a tree read);
    // false, with nothing stored, when it cannot use the shared layout.
    template <class TValue>
    bool StoreShared(int32_t sharedNumber, std::span<const QltPropValue> shared,
                     std::span<const TValue> own, const std::string* texts,
                     std::span<const int32_t> props, std::span<const int32_t> types);

    // What the objects that share the entries of one number store: their layout (null when
    // they cannot share it: an entry that cannot be read, properties out of order), its
    // values' pool numbers (the shared values, from the pool; a place that only own entries
    // fill holds those of the first object), the layout position of each request position
    // (-1 for none), and which request positions only own entries fill, and how many.
    struct TSharedLayout {
        const TPropLayout* layout = nullptr;
        const uint32_t* ids = nullptr;
        std::vector<int32_t> position;
        std::vector<uint8_t> ownOnly;
        size_t ownOnlyCount = 0;
    };
    // The shared layout of `sharedNumber`, made with the own entries of the first object that
    // asks; null when its objects store their values one by one.
    template <class TValue>
    const TSharedLayout* SharedLayout(int32_t sharedNumber, std::span<const QltPropValue> shared,
                                      std::span<const TValue> own, const std::string* texts,
                                      std::span<const int32_t> props,
                                      std::span<const int32_t> types);
    std::unordered_map<int32_t, TSharedLayout> sharedLayouts_;
    // ReadAtOnce's request and answer, and the shared entries by number.
    std::vector<std::vector<int32_t>> treeProps_;
    std::vector<std::vector<int32_t>> treeTypes_;
    std::vector<int32_t> treeChildProps_;
    QltTree tree_;
    std::unordered_map<int32_t, std::vector<QltPropValue>> treeShared_;

    // The values of Current, gathered while its properties are walked.
    TPropLayout pendingProps_;
    std::vector<uint32_t> pendingIds_;
    // The caches whose child lists are being walked, innermost last.
    std::vector<TQltObjectCache*> owners_;
    // Set by ChildObject for the walk of that child; a walk without it is a library member's.
    bool childAnnounced_ = false;
};

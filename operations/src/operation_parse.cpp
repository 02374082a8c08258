/*
 * Builds, for each module read, a tree of caches holding every wanted property value of every
 * object, with values interned as small ids in a TValuePool. Walk hooks feed StoreValue, which
 * gathers ids in increasing property order until SealCurrent writes them into Current through
 * SetValues. BeginObjProp, ChildObject and EndObjProp move Current between owner and child caches.
 * When the whole module can be read in one call, ReadAtOnce fetches it and MakeTree builds the
 * same tree without the walk. BeforeExecute must run first because it makes Pool and Root, and
 * EncodeTree and DecodeTree carry a finished tree as bytes.
 */
#include "operations/operation_parse.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <utility>

#include "client/qlt_open_api.h"
#include "core/trace.h"
#include "operations/object_calls.h"
#include "process_messages.h"

namespace {

// Writes to trace channel 0 only while that channel is enabled, so callers need no check of their
// own.
void TraceOp(const char* text) {
    if (TraceEnabled(0))
        Trace(0, text);
}

}  // namespace

// Linear search; with duplicate names the first item wins, and null means no item has the name.
TQltObjectCache* TQltObjectsCache::FindByName(std::string_view name) const {
    for (const auto& item : Items)
        if (item->Name == name)
            return item;
    return nullptr;
}

// Text hashes by its characters; other kinds put the kind in the high 32 bits and the number's
// bits in the low 32, then multiply by a fixed constant to spread them. The xor folds both halves
// into 32 bits, so the high half of the product still counts.
uint32_t TValuePool::Hash(TPropValue::TKind kind, int32_t num, std::string_view text) {
    const uint64_t h =
        kind == TPropValue::kText
            ? std::hash<std::string_view>()(text)
            : (uint64_t{kind} << 32 | static_cast<uint32_t>(num)) * 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(h >> 32) ^ static_cast<uint32_t>(h);
}

// Returns the value's id, its index in values_, making it on first sight. Non-text values with num
// in 0..kDirect-1 skip hashing: they live in a table of two rows of kDirect slots, row by kind,
// where a slot holds id+1 so 0 means unset. For example, kind 1 with num 3 uses slot kDirect+3,
// and a later identical call returns the same id. The given hash is only recorded on that path.
uint32_t TValuePool::Add(TPropValue::TKind kind, int32_t num, std::string_view text,
                         uint32_t hash) {
    if (kind != TPropValue::kText && num >= 0 && num < kDirect) {
        if (direct_.empty())
            direct_.assign(2 * kDirect, 0);
        uint32_t& slot = direct_[size_t{kind} * kDirect + static_cast<size_t>(num)];
        if (slot == 0) {
            slot = static_cast<uint32_t>(values_.size()) + 1;
            values_.push_back({kind, num, {}});
            hashes_.push_back(hash);
        }
        return slot - 1;
    }
    // Keeps the table at most half full, which guarantees an empty slot, so the probe loop below
    // always ends; the first call grows an empty table to 1024 slots.
    if ((hashed_ + 1) * 2 > slots_.size())
        Grow();
    // The size is always a power of two (1024, then doubled), so the mask stands for a modulo.
    const size_t mask = slots_.size() - 1;
    // Linear probing: a slot packs the hash in its high 32 bits and id+1 in its low 32, and 0 is
    // empty.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const uint64_t slot = slots_[i];
        if (slot == 0) {
            const auto id = static_cast<uint32_t>(values_.size());
            values_.push_back(
                {kind, num, kind == TPropValue::kText ? std::string(text) : std::string()});
            hashes_.push_back(hash);
            slots_[i] = uint64_t{hash} << 32 | (uint64_t{id} + 1);
            ++hashed_;
            return id;
        }
        // A different stored hash rules the entry out without comparing the values themselves.
        if (static_cast<uint32_t>(slot >> 32) != hash)
            continue;
        const auto id = static_cast<uint32_t>(slot) - 1;
        const TPropValue& v = values_[id];
        if (v.Kind == kind && (kind == TPropValue::kText ? v.Text == text : v.Num == num))
            return id;
    }
}

// Doubles the table, to at least 1024 slots, and reinserts each entry at its stored hash. Entries
// are already distinct, so no values are compared, and ids stay unchanged.
void TValuePool::Grow() {
    std::vector<uint64_t> old = std::move(slots_);
    slots_.assign(std::max<size_t>(old.size() * 2, 1024), 0);
    const size_t mask = slots_.size() - 1;
    for (const uint64_t slot : old) {
        if (slot == 0)
            continue;
        size_t i = (slot >> 32) & mask;
        while (slots_[i] != 0)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

// Equal property lists yield the same pointer, so callers and EncodeTree can compare layouts by
// address.
const TPropLayout* TValuePool::Layout(const TPropLayout& props) {
    return &*layouts_.insert(props).first;
}

// Interns an id sequence by content and returns its data; equal sequences give the same pointer.
const uint32_t* TValuePool::SharedIds(std::span<const uint32_t> ids) {
    return sharedIds_.emplace(ids.begin(), ids.end()).first->data();
}

// The first ids given for a layout become that layout's shared ids for good. Later calls return
// them whatever ids are passed, and SetValues keeps the differences as own values.
const uint32_t* TValuePool::LayoutIds(const TPropLayout* layout, std::span<const uint32_t> ids) {
    const auto [it, added] = layoutIds_.try_emplace(layout, nullptr);
    if (added)
        it->second = SharedIds(ids);
    return it->second;
}

// Own is sorted by Place, which makes the binary search valid; null means this place uses the
// shared id.
const uint32_t* TQltObjectCache::OwnId(size_t index) const {
    const auto it = std::lower_bound(Own.begin(), Own.end(), index,
                                     [](const TOwnValue& v, size_t i) { return v.Place < i; });
    return it != Own.end() && it->Place == index ? &it->Id : nullptr;
}

// Rebuilds the full id list: the shared ids with each own id written over its place.
void TQltObjectCache::CopyIds(std::vector<uint32_t>& ids) const {
    ids.assign(Shared, Shared + ValueCount());
    for (const TOwnValue& v : Own)
        ids[v.Place] = v.Id;
}

// Finds the property's place by binary search in the sorted layout; an own id takes precedence
// over the shared one. Null when there is no layout yet or the property is absent.
const uint32_t* TQltObjectCache::Value(int32_t prop) const {
    if (!Props)
        return nullptr;
    const auto it = std::lower_bound(Props->begin(), Props->end(), prop);
    if (it == Props->end() || *it != prop)
        return nullptr;
    const auto index = static_cast<size_t>(it - Props->begin());
    const uint32_t* own = OwnId(index);
    return own ? own : &Shared[index];
}

// props must be increasing and parallel to ids. An empty cache takes the layout as given.
// Otherwise the old and new values are merged by property, and a new value replaces an old one of
// the same property. For example, layout {3,7} with shared ids {5,9}, given ids {5,4}, leaves one
// own value: place 1, id 4.
void TQltObjectCache::SetValues(TValuePool& pool, const TPropLayout& props,
                                const std::vector<uint32_t>& ids) {
    std::vector<uint32_t> merged;
    std::span<const uint32_t> values = ids;
    if (ValueCount() == 0) {
        Props = pool.Layout(props);
    } else {
        std::vector<uint32_t> before;
        CopyIds(before);
        TPropLayout mergedProps;
        size_t i = 0;
        size_t j = 0;
        while (i < before.size() || j < ids.size()) {
            // The old entry goes first when the new list is used up or its property is smaller.
            if (j == ids.size() || (i < before.size() && (*Props)[i] < props[j])) {
                mergedProps.push_back((*Props)[i]);
                merged.push_back(before[i++]);
            } else {
                // On equal properties the old entry is skipped, so the new id wins.
                if (i < before.size() && (*Props)[i] == props[j])
                    ++i;
                mergedProps.push_back(props[j]);
                merged.push_back(ids[j++]);
            }
        }
        Props = pool.Layout(mergedProps);
        values = merged;
    }
    // The values are shared with the other objects of the layout; what differs is the
    // object's own. The room of own values before a merge is left unused: merges are rare.
    Shared = pool.LayoutIds(Props, values);
    // The differences are counted first, so exactly that much room is taken from the tree's
    // blocks.
    size_t count = 0;
    for (size_t k = 0; k < values.size(); ++k)
        count += values[k] != Shared[k];
    // Own values come out in increasing place, as OwnId's binary search needs.
    TOwnValue* own = Tree().Blocks.Room<TOwnValue>(count);
    Own = {own, count};
    for (size_t k = 0; k < values.size(); ++k)
        if (values[k] != Shared[k])
            *own++ = {static_cast<uint32_t>(k), values[k]};
}

const TQltObjectsCache* TQltObjectCache::FindGroup(int32_t type) const {
    for (const auto& group : Groups)
        if (group.ObjType == type)
            return &group;
    return nullptr;
}

// Returns the existing group of the type, or appends a new one in the tree's blocks.
TQltObjectsCache& TQltObjectCache::GroupFor(int32_t type) {
    for (auto& group : Groups)
        if (group.ObjType == type)
            return group;
    return Groups.Append(Tree().Blocks, TQltObjectsCache(type));
}

// A request over a quarter block gets a block of its exact size and leaves free_ alone. Otherwise
// a fresh block replaces the current one, and the old block's remaining room is given up.
void* TQltObjectBlocks::AllocateInNewBlock(size_t bytes) {
    // A large request gets a block of its own; the free room of the last block stays.
    if (bytes > kBlockSize / 4)
        return blocks_.emplace_back(std::make_unique_for_overwrite<std::byte[]>(bytes)).get();
    free_ = blocks_.emplace_back(std::make_unique_for_overwrite<std::byte[]>(kBlockSize)).get();
    freeSize_ = kBlockSize - bytes;
    void* made = free_;
    free_ += bytes;
    return made;
}

// Constructs the cache in place in block memory, so the blocks own its storage.
TQltObjectCache& TQltObjectBlocks::Make() {
    return *::new (static_cast<void*>(Room<TQltObjectCache>(1))) TQltObjectCache();
}

// Empty text takes no room. The copy has no terminator and lives as long as the blocks.
std::string_view TQltObjectBlocks::Copy(std::string_view text) {
    if (text.empty())
        return {};
    char* copy = Room<char>(text.size());
    std::memcpy(copy, text.data(), text.size());
    return {copy, text.size()};
}

// Follows Parent links to the top, so the cost grows with depth.
TQltObjectTree& TQltObjectCache::Tree() {
    TQltObjectCache* root = this;
    while (root->Parent)
        root = root->Parent;
    // Only a tree makes a cache without a parent.
    return static_cast<TQltObjectTree&>(*root);
}

const TQltObjectTree& TQltObjectCache::Tree() const {
    return const_cast<TQltObjectCache*>(this)->Tree();
}

// Makes the child in the tree's blocks, links it to this cache and files it in the group of its
// type. The returned reference is the stored entry.
TQltObjectCache& TQltObjectCache::AddChild(int32_t type, std::string_view name) {
    TQltObjectBlocks& blocks = Tree().Blocks;
    TQltObjectCache& child = blocks.Make();
    child.ObjType = type;
    child.Name = blocks.Copy(name);
    child.Parent = this;
    return *GroupFor(type).Items.Append(blocks, &child);
}

void TQltObjectCache::SetName(std::string_view name) {
    Name = Tree().Blocks.Copy(name);
}

// Resets the per-run state. An existing Pool is kept, so trees from successive runs share one
// value numbering. Options are loaded only when a file name is set.
void TOperationParse::BeforeExecute(TContextBase& ctx) {
    (void)ctx;
    Options.reset();
    if (!OptionsFileName.empty()) {
        TNvIniStorage storage(OptionsFileName);
        Options = std::make_unique<TCompareOptions>();
        // A document of another adapter loads nothing: everything is compared.
        Options->LoadFrom(storage);
    }
    if (!Pool)
        Pool = std::make_shared<TValuePool>();
    // Layouts keyed by shared number belong to the run's pool reads and are rebuilt from scratch.
    sharedLayouts_.clear();
    Root = std::make_unique<TQltObjectTree>(Pool);
    Current = Root.get();
    owners_.clear();
    pendingProps_.clear();
    pendingIds_.clear();
}

// Only the options are dropped; the tree stays available after the run.
void TOperationParse::AfterExecute(TContextBase& ctx) {
    (void)ctx;
    Options.reset();
}

// RestoreDir runs whether or not the form opened. SealCurrent after either path stores the last
// object's gathered values.
void TOperationParse::ProcessFile(TContextBase& ctx, int index) {
    const std::string name = GetFile(index);
    TComPtr<IQltFileObject> module;
    if (OpenForm(ctx, index, module, name) == 0 && module) {
        // exchange makes Close idempotent, so the early close and the destructor never close
        // twice.
        struct TCloser {
            TComPtr<IQltFileObject>& module;
            bool open = true;
            void Close() {
                if (!std::exchange(open, false))
                    return;
                TraceOp("... Closing form");
                module->Close();
            }
            ~TCloser() { Close(); }
        } closer{module};
        // Each file restarts at Root. Once Root has a type, ParseObject files the next module as a
        // child.
        Current = Root.get();
        owners_.clear();
        pendingProps_.clear();
        pendingIds_.clear();
        childAnnounced_ = false;
        if (ReadAtOnce(ctx, module.Get())) {
            // The module is closed before its tree is made: a large module and its tree are
            // never held at once.
            closer.Close();
            MakeTree();
        } else {
            ParseObject(ctx, module.Get(), 0, "", nullptr);
        }
        SealCurrent();
        if (ctx.Cancelled()) {
            ctx.Log("Operation Cancelled");
            SetFileStatus(index, "Cancelled");
        } else {
            TraceOp("...... done");
            SetFileStatus(index, "Done");
        }
    }
    RestoreDir(ctx);
}

// The first object names the root cache. An object not announced by ChildObject gets a child cache
// for the span of its walk, and Current returns to the owner afterwards.
void TOperationParse::ParseObject(TContextBase& ctx, IQltObject* obj, int32_t propNo,
                                  const std::string& path, TContextTreeNodeBase* node) {
    if (Current->ObjType == 0) {
        Current->ObjType = CallQueryType(obj);
        Current->SetName(CallGetName(obj));
    } else if (!childAnnounced_) {
        // A member of an object library, walked without ChildObject: it gets a cache of its
        // own under the library's, so members do not overwrite each other's values.
        TQltObjectCache* owner = Current;
        // Sealing before the switch stores the owner's gathered values in the owner, not in the
        // child.
        SealCurrent();
        Current = &owner->AddChild(CallQueryType(obj), CallGetName(obj));
        TOperationFile::ParseObject(ctx, obj, propNo, path, node);
        SealCurrent();
        Current = owner;
        return;
    }
    // The flag covers only the object ChildObject announced, so it is cleared before walking
    // inside it.
    childAnnounced_ = false;
    TOperationFile::ParseObject(ctx, obj, propNo, path, node);
}

bool TOperationParse::PropertyWanted(const TObj& rec, int32_t propNo) const {
    return PropertyWanted(rec.ObjType, propNo);
}

// No options means everything is wanted. Otherwise the type filter comes first, then the property
// selection unless all properties are chosen.
bool TOperationParse::PropertyWanted(int32_t objType, int32_t propNo) const {
    if (!Options)
        return true;
    if (!Options->AllTypes && !Options->IsTypeSelected(objType))
        return false;
    if (Options->AllProperties || !Options->Selection)
        return true;
    return Options->Selection->IsSelectedFor(objType, propNo);
}

bool TOperationParse::WantsProp(int32_t objType, int32_t propNo, int32_t propType) {
    (void)propType;
    return PropertyWanted(objType, propNo);
}

// Decides by type alone; properties are filtered value by value in StoreValue.
bool TOperationParse::WantProps(TContextBase& ctx, TObj& rec) {
    (void)ctx;
    return !Options || Options->AllTypes || Options->IsTypeSelected(rec.ObjType);
}

// Pending properties must strictly increase. A property not above the last pending one seals what
// was gathered, and SetValues then merges the new batch. For example, pending {2,5} followed by 5
// seals {2,5} and starts {5}, whose value replaces the stored one.
void TOperationParse::StoreValue(const TObj& rec, int32_t propNo, TPropValue::TKind kind,
                                 int32_t num, std::string_view text) {
    if (!PropertyWanted(rec, propNo))
        return;
    if (!pendingProps_.empty() && pendingProps_.back() >= propNo)
        SealCurrent();
    pendingProps_.push_back(propNo);
    pendingIds_.push_back(Pool->Add(kind, num, text));
}

namespace {

// The text of an entry of a bulk read, and of one of a tree read (`texts`: the tree's texts).
std::string_view TextOf(const QltPropValue& v, const std::string*) {
    return v.Text;
}

// A tree entry holds an offset into the tree's texts, read up to its terminator; a negative offset
// means no text.
std::string_view TextOf(const QltTreeValue& v, const std::string* texts) {
    return v.Text < 0 ? std::string_view() : std::string_view(texts->c_str() + v.Text);
}

}  // namespace

// Booleans become 0 or 1, and any type other than boolean or numeric is stored as text.
uint32_t TOperationParse::EntryNumber(int32_t number, std::string_view text, int32_t type) {
    if (type == qptBoolean)
        return Pool->Add(TPropValue::kBoolean, number != 0 ? 1 : 0, {});
    if (type == qptNumeric)
        return Pool->Add(TPropValue::kNumeric, number, {});
    return Pool->Add(TPropValue::kText, 0, text);
}

// Builds the layout of a shared number once, from the first object whose entries can all be read.
// `position` maps a property index to its place, -1 when absent, and `ownOnly` marks places filled
// only by that object's own entries. Once an entry exists, a failure leaves its layout null, and
// every later object of the number takes the slow path. For example, shared indices {0,2} and own
// {2,3} give places 0, 1 and 2, with index 3 own-only.
template <class TValue>
const TOperationParse::TSharedLayout* TOperationParse::SharedLayout(
    int32_t sharedNumber, std::span<const QltPropValue> shared, std::span<const TValue> own,
    const std::string* texts, std::span<const int32_t> props, std::span<const int32_t> types) {
    if (const auto it = sharedLayouts_.find(sharedNumber); it != sharedLayouts_.end())
        return it->second.layout ? &it->second : nullptr;
    // An own value that cannot be read is the object's: the next object makes the layout.
    for (const TValue& v : own)
        if (v.Result != 0)
            return nullptr;
    // The entry is made before the shared values are checked, so an unreadable shared value is
    // remembered as a failure.
    TSharedLayout& made = sharedLayouts_[sharedNumber];
    for (const QltPropValue& v : shared)
        if (v.Result != 0)
            return nullptr;
    made.position.assign(props.size(), -1);
    made.ownOnly.assign(props.size(), 0);
    TPropLayout layout;
    std::vector<uint32_t> ids;
    size_t a = 0;
    size_t b = 0;
    while (a < shared.size() || b < own.size()) {
        // A place that a shared entry has keeps the shared value, which the objects that do not
        // set the property have; own entries of other places are there in every object.
        size_t i = 0;
        uint32_t id = 0;
        // On equal indices the shared value is kept and the own entry skipped; StoreShared later
        // stores that own entry if it differs.
        if (b == own.size() || (a < shared.size() && shared[a].Index <= own[b].Index)) {
            if (b < own.size() && shared[a].Index == own[b].Index)
                ++b;
            const QltPropValue& v = shared[a++];
            i = static_cast<size_t>(v.Index);
            id = EntryNumber(v.Number, v.Text, types[i]);
        } else {
            const TValue& v = own[b++];
            i = static_cast<size_t>(v.Index);
            made.ownOnly[i] = 1;
            ++made.ownOnlyCount;
            id = EntryNumber(v.Number, TextOf(v, texts), types[i]);
        }
        // The cache wants its values in increasing property order.
        if (!layout.empty() && layout.back() >= props[i])
            return nullptr;
        made.position[i] = static_cast<int32_t>(layout.size());
        layout.push_back(props[i]);
        ids.push_back(id);
    }
    made.layout = Pool->Layout(layout);
    made.ids = Pool->SharedIds(ids);
    return &made;
}

// A fast path that sets Current's layout, shared ids and own values directly, without pool merges.
// It holds only when Current is empty and nothing is pending.
template <class TValue>
bool TOperationParse::StoreShared(int32_t sharedNumber, std::span<const QltPropValue> shared,
                                  std::span<const TValue> own, const std::string* texts,
                                  std::span<const int32_t> props, std::span<const int32_t> types) {
    // Values gathered or stored before for Current are merged by the hooks.
    if (sharedNumber == 0 || !pendingIds_.empty() || Current->ValueCount() != 0)
        return false;
    const TSharedLayout* layout = SharedLayout(sharedNumber, shared, own, texts, props, types);
    if (!layout)
        return false;
    // Every own entry must have its place, in increasing order, and the places that only own
    // entries fill must all be filled.
    size_t ownOnly = 0;
    // last starts at -1, so an index without a place (position -1) fails the test below too.
    int32_t last = -1;
    for (const TValue& v : own) {
        const auto i = static_cast<size_t>(v.Index);
        if (v.Result != 0 || layout->position[i] <= last)
            return false;
        last = layout->position[i];
        ownOnly += layout->ownOnly[i];
    }
    // Places are strictly increasing, so each own-only place counts once. A shortfall means some
    // place would show the first object's value.
    if (ownOnly != layout->ownOnlyCount)
        return false;
    // Own entries that repeat a shared value take no room.
    TOwnValue* stored = Root->Blocks.Room<TOwnValue>(own.size());
    size_t count = 0;
    for (const TValue& v : own) {
        const auto i = static_cast<size_t>(v.Index);
        const auto place = static_cast<uint32_t>(layout->position[i]);
        const uint32_t id = EntryNumber(v.Number, TextOf(v, texts), types[i]);
        if (id != layout->ids[place])
            stored[count++] = {place, id};
    }
    Current->Props = layout->layout;
    Current->Shared = layout->ids;
    Current->Own = {stored, count};
    return true;
}

void TOperationParse::ObjectValues(TContextBase& ctx, TObj& rec, int32_t sharedNumber,
                                   std::span<const QltPropValue> shared,
                                   std::span<const QltPropValue> own,
                                   std::span<const int32_t> props, std::span<const int32_t> types,
                                   TContextTreeNodeBase* node) {
    // Falls back to TOperationFile's handling when the fast path refuses.
    if (!StoreShared(sharedNumber, shared, own, nullptr, props, types))
        TOperationFile::ObjectValues(ctx, rec, sharedNumber, shared, own, props, types, node);
}

// Reads the whole module in one call, only with the option on, tracing off, not cancelled, and
// while Root is still empty. Each distinct shared number's values are fetched once. Any failure
// discards everything and returns false, leaving the work to the walk.
bool TOperationParse::ReadAtOnce(TContextBase& ctx, IQltObject* module) {
    // A second module of the run is filed as a library member would be: the walk does that.
    if (!ReadTreeAtOnce || !ReadsValuesAtOnce() || TraceEnabled(0) || ctx.Cancelled() ||
        Current != Root.get() || Root->ObjType != 0)
        return false;
    // The type filter here matches WantProps, so the tree request skips unselected types.
    TreeRequest(
        [&](int32_t type) {
            return !Options || Options->AllTypes || Options->IsTypeSelected(type);
        },
        treeProps_, treeTypes_, treeChildProps_);
    TQltOpenApi& api = QltOpenApi();
    treeShared_.clear();
    bool everyValueRead = false;
    // A value that cannot be read is reported by the walk, with the object's path.
    bool sound =
        api.ReadTree(module, treeProps_, treeTypes_, treeChildProps_, tree_, everyValueRead) &&
        everyValueRead;
    for (size_t i = 0; sound && i < tree_.Objects.size(); ++i) {
        const QltTreeObject& o = tree_.Objects[i];
        // A type outside treeProps_ would index past its lists in MakeTree.
        sound = static_cast<size_t>(o.Type) < treeProps_.size();
        if (!sound || o.Shared == 0 || treeShared_.count(o.Shared))
            continue;
        std::vector<QltPropValue> shared(treeProps_[static_cast<size_t>(o.Type)].size());
        int32_t found = 0;
        sound = api.GetSharedValues(o.Shared, shared, found);
        // The vector is sized for all of the type's properties; only `found` of them were filled.
        shared.resize(static_cast<size_t>(found));
        for (const QltPropValue& v : shared)
            sound = sound && v.Result == 0;
        treeShared_.emplace(o.Shared, std::move(shared));
    }
    if (!sound) {
        tree_ = {};
        treeShared_.clear();
    }
    return sound;
}

// Objects come in order, object 0 is the root, and each Owner is an earlier index whose cache is
// already in `caches`. Each object takes the fast path, or else its shared and own entries are
// merged and fed through StoreValue, then sealed.
void TOperationParse::MakeTree() {
    std::vector<TQltObjectCache*> caches(tree_.Objects.size());
    for (size_t k = 0; k < tree_.Objects.size(); ++k) {
        const QltTreeObject& o = tree_.Objects[k];
        const std::string_view name =
            o.Name < 0 ? std::string_view() : std::string_view(tree_.Texts.c_str() + o.Name);
        if (k == 0) {
            Root->ObjType = o.Type;
            Root->SetName(name);
            Current = Root.get();
        } else {
            Current = &caches[static_cast<size_t>(o.Owner)]->AddChild(o.Type, name);
        }
        caches[k] = Current;
        const auto t = static_cast<size_t>(o.Type);
        const std::span<const QltTreeValue> own(tree_.Values.data() + o.FirstValue,
                                                static_cast<size_t>(o.ValueCount));
        const auto sharedIt = treeShared_.find(o.Shared);
        const std::span<const QltPropValue> shared =
            sharedIt == treeShared_.end() ? std::span<const QltPropValue>() : sharedIt->second;
        if (StoreShared(o.Shared, shared, own, &tree_.Texts,
                        std::span<const int32_t>(treeProps_[t]),
                        std::span<const int32_t>(treeTypes_[t])))
            continue;
        // The whole answer, merged as the walk's hooks would store it.
        TObj rec;
        rec.ObjType = o.Type;
        size_t a = 0;
        size_t b = 0;
        while (a < shared.size() || b < own.size()) {
            size_t i = 0;
            int32_t number = 0;
            std::string_view text;
            // Here an own entry wins on an equal index, unlike in SharedLayout.
            if (b == own.size() || (a < shared.size() && shared[a].Index < own[b].Index)) {
                i = static_cast<size_t>(shared[a].Index);
                number = shared[a].Number;
                text = shared[a++].Text;
            } else {
                if (a < shared.size() && shared[a].Index == own[b].Index)
                    ++a;  // an own entry takes the place of the shared entry of its index
                i = static_cast<size_t>(own[b].Index);
                number = own[b].Number;
                text = TextOf(own[b++], &tree_.Texts);
            }
            const int32_t prop = treeProps_[t][i];
            if (treeTypes_[t][i] == qptBoolean)
                StoreValue(rec, prop, TPropValue::kBoolean, number != 0 ? 1 : 0, {});
            else if (treeTypes_[t][i] == qptNumeric)
                StoreValue(rec, prop, TPropValue::kNumeric, number, {});
            else
                StoreValue(rec, prop, TPropValue::kText, 0, text);
        }
        // Sealing per object stores its values before the next object changes Current.
        SealCurrent();
    }
    Current = Root.get();
    // The read buffers are released once the tree is built.
    tree_ = {};
    treeShared_.clear();
}

// A no-op with nothing pending, so repeated calls are harmless.
void TOperationParse::SealCurrent() {
    if (pendingIds_.empty())
        return;
    Current->SetValues(*Pool, pendingProps_, pendingIds_);
    pendingProps_.clear();
    pendingIds_.clear();
}

void TOperationParse::BoolProp(TContextBase&, TObj& rec, int32_t propNo, bool value,
                               TContextTreeNodeBase*) {
    StoreValue(rec, propNo, TPropValue::kBoolean, value ? 1 : 0, {});
}

void TOperationParse::NumProp(TContextBase&, TObj& rec, int32_t propNo, int32_t value,
                              TContextTreeNodeBase*) {
    StoreValue(rec, propNo, TPropValue::kNumeric, value, {});
}

void TOperationParse::TextProp(TContextBase&, TObj& rec, int32_t propNo, const std::string& value,
                               TContextTreeNodeBase*) {
    StoreValue(rec, propNo, TPropValue::kText, 0, value);
}

// The cache open when an object property begins owns the children listed under it.
void TOperationParse::BeginObjProp(TContextBase&, TObj&, int32_t, TContextTreeNodeBase*) {
    owners_.push_back(Current);
}

// Seals the previous object's values, then makes the child under the innermost open owner, or
// under Current if none is open. A known name avoids calls on the child, and childAnnounced_ tells
// the next ParseObject that the cache already exists.
void TOperationParse::ChildObject(TContextBase&, TObj&, int32_t, IQltObject* child,
                                  TContextTreeNodeBase*) {
    SealCurrent();
    TQltObjectCache* owner = owners_.empty() ? Current : owners_.back();
    const std::string* name = KnownName(child);
    Current = name ? &owner->AddChild(KnownType(), *name)
                   : &owner->AddChild(CallQueryType(child), CallGetName(child));
    childAnnounced_ = true;
}

// An end with no open owner is ignored.
void TOperationParse::EndObjProp(TContextBase&, TObj&, int32_t, TContextTreeNodeBase*) {
    if (owners_.empty())
        return;
    SealCurrent();
    Current = owners_.back();
    owners_.pop_back();
}

// Writes the pool's values as count, then kind, number, hash and text for each. Each cache follows
// as parent index (-1 for the root), type, name and a layout number, UINT32_MAX for none. A number
// equal to the count seen so far is followed by the layout's size and raw properties; shared ids
// follow the same rule. Own values come last as raw TOwnValue bytes. All ids are the pool's.
std::string EncodeTree(const TQltObjectTree& root) {
    std::string out;
    const TValuePool& pool = *root.Pool;
    PutValue<uint64_t>(out, pool.Size());
    for (uint32_t id = 0; id < pool.Size(); ++id) {
        const TPropValue& v = pool[id];
        PutValue<uint8_t>(out, v.Kind);
        PutValue<int32_t>(out, v.Num);
        PutValue<uint32_t>(out, pool.HashOf(id));
        PutText(out, v.Text);
    }
    // The caches in walk order, each after its parent. A layout comes with its first cache,
    // and so do the shared values of the objects of a kind; every cache then sends its own
    // values.
    std::unordered_map<const TPropLayout*, uint32_t> layouts;
    std::unordered_map<const uint32_t*, uint32_t> shared;
    auto append = [&out](const void* data, size_t bytes) {
        if (bytes > 0)
            out.append(static_cast<const char*>(data), bytes);
    };
    // Items are pushed in reverse and popped from the back, so children come out in stored order,
    // each after its parent. `index` counts pops, which gives the parent numbers DecodeTree
    // expects.
    std::vector<std::pair<const TQltObjectCache*, int32_t>> stack{{&root, -1}};
    for (int32_t index = 0; !stack.empty(); ++index) {
        const auto [cache, parent] = stack.back();
        stack.pop_back();
        PutValue<int32_t>(out, parent);
        PutValue<int32_t>(out, cache->ObjType);
        PutText(out, cache->Name);
        if (!cache->Props) {
            PutValue<uint32_t>(out, UINT32_MAX);
        } else {
            const size_t size = cache->ValueCount();
            const auto [layout, newLayout] = layouts.try_emplace(cache->Props, layouts.size());
            PutValue<uint32_t>(out, layout->second);
            if (newLayout) {
                PutValue<uint64_t>(out, size);
                append(cache->Props->data(), size * sizeof(int32_t));
            }
            const auto [ids, newIds] = shared.try_emplace(cache->Shared, shared.size());
            PutValue<uint32_t>(out, ids->second);
            if (newIds)
                append(cache->Shared, size * sizeof(uint32_t));
            PutValue<uint32_t>(out, static_cast<uint32_t>(cache->Own.size()));
            append(cache->Own.data(), cache->Own.size() * sizeof(TOwnValue));
        }
        for (size_t g = cache->Groups.size(); g-- > 0;)
            for (size_t k = cache->Groups[g].Items.size(); k-- > 0;)
                stack.emplace_back(cache->Groups[g].Items[k], index);
    }
    return out;
}

// Rebuilds a tree from EncodeTree's bytes into `pool`, mapping each sent id to the pool's own id
// through `ids`. It returns null on any malformed or truncated input.
std::unique_ptr<TQltObjectTree> DecodeTree(std::string_view bytes,
                                           const std::shared_ptr<TValuePool>& pool) {
    size_t at = 0;
    uint64_t valueCount = 0;
    // Each value takes at least one byte, so a larger count cannot be genuine; this bounds the
    // allocation below.
    if (!GetValue(bytes, at, valueCount) || valueCount > bytes.size())
        return nullptr;
    std::vector<uint32_t> ids(valueCount);
    std::string_view text;
    for (uint32_t& id : ids) {
        uint8_t kind = 0;
        int32_t num = 0;
        uint32_t hash = 0;
        std::string_view value;
        if (!GetValue(bytes, at, kind) || kind > TPropValue::kText || !GetValue(bytes, at, num) ||
            !GetValue(bytes, at, hash) || !GetText(bytes, at, value))
            return nullptr;
        // The hash comes from this program in another process: it fits the value.
        id = pool->Add(static_cast<TPropValue::TKind>(kind), num, value, hash);
    }
    auto root = std::make_unique<TQltObjectTree>(pool);
    std::vector<TQltObjectCache*> caches;
    // The layouts and the shared values (in `pool`'s numbers) in the order they came.
    std::vector<const TPropLayout*> layouts;
    std::vector<std::pair<const uint32_t*, size_t>> shared;
    TPropLayout props;
    std::vector<uint32_t> sharedIds;
    while (at < bytes.size()) {
        int32_t parent = 0;
        int32_t type = 0;
        uint32_t layout = 0;
        if (!GetValue(bytes, at, parent) || !GetValue(bytes, at, type) ||
            !GetText(bytes, at, text) || !GetValue(bytes, at, layout) ||
            (layout != UINT32_MAX && layout > layouts.size()))
            return nullptr;
        TQltObjectCache* cache = nullptr;
        // Only the first cache may be the root; any other parent must name an earlier cache.
        if (caches.empty() && parent == -1) {
            cache = root.get();
            cache->ObjType = type;
            cache->SetName(text);
        } else if (parent >= 0 && static_cast<size_t>(parent) < caches.size()) {
            cache = &caches[static_cast<size_t>(parent)]->AddChild(type, text);
        } else {
            return nullptr;
        }
        caches.push_back(cache);
        if (layout == UINT32_MAX)
            continue;
        if (layout == layouts.size()) {
            uint64_t size = 0;
            // Caps the size by the bytes left before resizing.
            if (!GetValue(bytes, at, size) || size > (bytes.size() - at) / (2 * sizeof(int32_t)))
                return nullptr;
            props.resize(size);
            std::memcpy(props.data(), bytes.data() + at, size * sizeof(int32_t));
            at += size * sizeof(int32_t);
            layouts.push_back(pool->Layout(props));
        }
        cache->Props = layouts[layout];
        const size_t size = cache->Props->size();
        uint32_t sharedIndex = 0;
        if (!GetValue(bytes, at, sharedIndex) || sharedIndex > shared.size())
            return nullptr;
        if (sharedIndex == shared.size()) {
            if (size > (bytes.size() - at) / sizeof(uint32_t))
                return nullptr;
            sharedIds.resize(size);
            for (uint32_t& id : sharedIds) {
                uint32_t sent = 0;
                // The size check above guarantees each read has its four bytes.
                GetValue(bytes, at, sent);
                if (sent >= ids.size())
                    return nullptr;
                id = ids[sent];
            }
            shared.emplace_back(pool->SharedIds(sharedIds), size);
        }
        // A reused shared array must fit the layout's size.
        if (shared[sharedIndex].second != size)
            return nullptr;
        cache->Shared = shared[sharedIndex].first;
        uint32_t count = 0;
        if (!GetValue(bytes, at, count) || count > size ||
            count > (bytes.size() - at) / sizeof(TOwnValue))
            return nullptr;
        TOwnValue* own = root->Blocks.Room<TOwnValue>(count);
        if (count > 0)
            std::memcpy(static_cast<void*>(own), bytes.data() + at, count * sizeof(TOwnValue));
        at += count * sizeof(TOwnValue);
        for (uint32_t k = 0; k < count; ++k) {
            // Places must be in range and strictly increasing, as OwnId's binary search needs; ids
            // are then mapped to the pool's.
            if (own[k].Place >= size || (k > 0 && own[k].Place <= own[k - 1].Place) ||
                own[k].Id >= ids.size())
                return nullptr;
            own[k].Id = ids[own[k].Id];
        }
        cache->Own = {own, count};
    }
    // Input with values but no caches yields null.
    return caches.empty() ? nullptr : std::move(root);
}

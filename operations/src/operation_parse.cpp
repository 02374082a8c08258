#include "operations/operation_parse.h"

#include <algorithm>

#include "client/qlt_open_api.h"
#include "core/trace.h"
#include "operations/object_calls.h"

namespace {

void TraceOp(const char* text) {
    if (TraceEnabled(0))
        Trace(0, text);
}

}  // namespace

TQltObjectCache* TQltObjectsCache::FindByName(const std::string& name) const {
    for (const auto& item : Items)
        if (item->Name == name)
            return item.get();
    return nullptr;
}

uint32_t TValuePool::Add(const TPropValue& value) {
    const auto next = static_cast<uint32_t>(values_.size());
    if (value.Kind == TPropValue::kText) {
        if (const auto it = texts_.find(value.Text); it != texts_.end())
            return it->second;
        values_.push_back(value);
        texts_.emplace(values_.back().Text, next);
        return next;
    }
    const int64_t key = (int64_t{value.Kind} << 32) | static_cast<uint32_t>(value.Num);
    const auto [it, added] = numbers_.emplace(key, next);
    if (added)
        values_.push_back(value);
    return it->second;
}

const TPropLayout* TValuePool::Layout(const TPropLayout& props) {
    return &*layouts_.insert(props).first;
}

const uint32_t* TQltObjectCache::Value(int32_t prop) const {
    if (!Props)
        return nullptr;
    const auto it = std::lower_bound(Props->begin(), Props->end(), prop);
    return it != Props->end() && *it == prop ? &Ids[it - Props->begin()] : nullptr;
}

void TQltObjectCache::SetValues(TValuePool& pool, const TPropLayout& props,
                                const std::vector<uint32_t>& ids) {
    if (Ids.empty()) {
        Props = pool.Layout(props);
        Ids = ids;
        return;
    }
    TPropLayout mergedProps;
    std::vector<uint32_t> mergedIds;
    size_t i = 0;
    size_t j = 0;
    while (i < Ids.size() || j < ids.size()) {
        if (j == ids.size() || (i < Ids.size() && (*Props)[i] < props[j])) {
            mergedProps.push_back((*Props)[i]);
            mergedIds.push_back(Ids[i++]);
        } else {
            if (i < Ids.size() && (*Props)[i] == props[j])
                ++i;
            mergedProps.push_back(props[j]);
            mergedIds.push_back(ids[j++]);
        }
    }
    Props = pool.Layout(mergedProps);
    Ids = std::move(mergedIds);
}

const TQltObjectsCache* TQltObjectCache::FindGroup(int32_t type) const {
    for (const auto& group : Groups)
        if (group.ObjType == type)
            return &group;
    return nullptr;
}

TQltObjectsCache& TQltObjectCache::GroupFor(int32_t type) {
    for (auto& group : Groups)
        if (group.ObjType == type)
            return group;
    return Groups.emplace_back(type);
}

TQltObjectCache& TQltObjectCache::AddChild(int32_t type, std::string name) {
    auto child = std::make_unique<TQltObjectCache>();
    child->ObjType = type;
    child->Name = std::move(name);
    child->Parent = this;
    return *GroupFor(type).Items.emplace_back(std::move(child));
}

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
    lastIds_.clear();
    Root = std::make_unique<TQltObjectCache>();
    Root->Pool = Pool;
    Current = Root.get();
    owners_.clear();
    pendingProps_.clear();
    pendingIds_.clear();
}

void TOperationParse::AfterExecute(TContextBase& ctx) {
    (void)ctx;
    Options.reset();
}

void TOperationParse::ProcessFile(TContextBase& ctx, int index) {
    const std::string name = GetFile(index);
    TComPtr<IQltFileObject> module;
    if (OpenForm(ctx, index, module, name) == 0 && module) {
        struct TCloser {
            TComPtr<IQltFileObject>& module;
            ~TCloser() {
                TraceOp("... Closing form");
                module->Close();
            }
        } closer{module};
        Current = Root.get();
        owners_.clear();
        pendingProps_.clear();
        pendingIds_.clear();
        childAnnounced_ = false;
        ParseObject(ctx, module.Get(), 0, "", nullptr);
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

void TOperationParse::ParseObject(TContextBase& ctx, IQltObject* obj, int32_t propNo,
                                  const std::string& path, TContextTreeNodeBase* node) {
    if (Current->ObjType == 0) {
        Current->ObjType = CallQueryType(obj);
        Current->Name = CallGetName(obj);
    } else if (!childAnnounced_) {
        // A member of an object library, walked without ChildObject: it gets a cache of its
        // own under the library's, so members do not overwrite each other's values.
        TQltObjectCache* owner = Current;
        SealCurrent();
        Current = &owner->AddChild(CallQueryType(obj), CallGetName(obj));
        TOperationFile::ParseObject(ctx, obj, propNo, path, node);
        SealCurrent();
        Current = owner;
        return;
    }
    childAnnounced_ = false;
    TOperationFile::ParseObject(ctx, obj, propNo, path, node);
}

bool TOperationParse::PropertyWanted(const TObj& rec, int32_t propNo) const {
    return PropertyWanted(rec.ObjType, propNo);
}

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

bool TOperationParse::WantProps(TContextBase& ctx, TObj& rec) {
    (void)ctx;
    return !Options || Options->AllTypes || Options->IsTypeSelected(rec.ObjType);
}

void TOperationParse::StoreValue(const TObj& rec, int32_t propNo, TPropValue::TKind kind,
                                 int32_t num, std::string_view text) {
    if (!PropertyWanted(rec, propNo))
        return;
    if (!pendingProps_.empty() && pendingProps_.back() >= propNo)
        SealCurrent();
    pendingProps_.push_back(propNo);
    pendingIds_.push_back(PoolNumber(propNo, kind, num, text));
}

uint32_t TOperationParse::PoolNumber(int32_t propNo, TPropValue::TKind kind, int32_t num,
                                     std::string_view text) {
    // Property numbers are small; an odd one goes to the pool without the shortcut.
    constexpr int32_t kRemembered = 4096;
    const bool remembered = propNo >= 0 && propNo < kRemembered;
    if (remembered) {
        if (lastIds_.size() <= static_cast<size_t>(propNo))
            lastIds_.resize(static_cast<size_t>(propNo) + 1, kNoId);
        const uint32_t last = lastIds_[static_cast<size_t>(propNo)];
        if (last != kNoId) {
            const TPropValue& v = (*Pool)[last];
            if (v.Kind == kind && v.Num == num && v.Text == text)
                return last;
        }
    }
    const uint32_t id = Pool->Add({kind, num, std::string(text)});
    if (remembered)
        lastIds_[static_cast<size_t>(propNo)] = id;
    return id;
}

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

void TOperationParse::BeginObjProp(TContextBase&, TObj&, int32_t, TContextTreeNodeBase*) {
    owners_.push_back(Current);
}

void TOperationParse::ChildObject(TContextBase&, TObj&, int32_t, IQltObject* child,
                                  TContextTreeNodeBase*) {
    SealCurrent();
    TQltObjectCache* owner = owners_.empty() ? Current : owners_.back();
    Current = &owner->AddChild(CallQueryType(child), CallGetName(child));
    childAnnounced_ = true;
}

void TOperationParse::EndObjProp(TContextBase&, TObj&, int32_t, TContextTreeNodeBase*) {
    if (owners_.empty())
        return;
    SealCurrent();
    Current = owners_.back();
    owners_.pop_back();
}

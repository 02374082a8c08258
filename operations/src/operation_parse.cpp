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

const TCachedValue* TQltObjectCache::Value(int32_t prop) const {
    const auto it = std::lower_bound(Values.begin(), Values.end(), prop,
                                     [](const TCachedValue& v, int32_t p) { return v.Prop < p; });
    return it != Values.end() && it->Prop == prop ? &*it : nullptr;
}

void TQltObjectCache::SetValue(TCachedValue value) {
    // The walk reports properties in increasing order, so this appends.
    if (Values.empty() || Values.back().Prop < value.Prop) {
        Values.push_back(std::move(value));
        return;
    }
    const auto it = std::lower_bound(Values.begin(), Values.end(), value.Prop,
                                     [](const TCachedValue& v, int32_t p) { return v.Prop < p; });
    if (it != Values.end() && it->Prop == value.Prop)
        *it = std::move(value);
    else
        Values.insert(it, std::move(value));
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
    Root = std::make_unique<TQltObjectCache>();
    Current = Root.get();
    owners_.clear();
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
        childAnnounced_ = false;
        ParseObject(ctx, module.Get(), 0, "", nullptr);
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
        Current = &owner->AddChild(CallQueryType(obj), CallGetName(obj));
        TOperationFile::ParseObject(ctx, obj, propNo, path, node);
        Current = owner;
        return;
    }
    childAnnounced_ = false;
    TOperationFile::ParseObject(ctx, obj, propNo, path, node);
}

bool TOperationParse::PropertyWanted(const TObj& rec, int32_t propNo) const {
    if (!Options)
        return true;
    if (!Options->AllTypes && !Options->IsTypeSelected(rec.ObjType))
        return false;
    if (Options->AllProperties || !Options->Selection)
        return true;
    return Options->Selection->IsSelectedFor(rec.ObjType, propNo);
}

bool TOperationParse::WantProps(TContextBase& ctx, TObj& rec) {
    (void)ctx;
    return !Options || Options->AllTypes || Options->IsTypeSelected(rec.ObjType);
}

void TOperationParse::BoolProp(TContextBase&, TObj& rec, int32_t propNo, bool value,
                               TContextTreeNodeBase*) {
    if (PropertyWanted(rec, propNo))
        Current->SetValue({propNo, TCachedValue::kBoolean, value ? 1 : 0, {}});
}

void TOperationParse::NumProp(TContextBase&, TObj& rec, int32_t propNo, int32_t value,
                              TContextTreeNodeBase*) {
    if (PropertyWanted(rec, propNo))
        Current->SetValue({propNo, TCachedValue::kNumeric, value, {}});
}

void TOperationParse::TextProp(TContextBase&, TObj& rec, int32_t propNo, const std::string& value,
                               TContextTreeNodeBase*) {
    if (PropertyWanted(rec, propNo))
        Current->SetValue({propNo, TCachedValue::kText, 0, value});
}

void TOperationParse::BeginObjProp(TContextBase&, TObj&, int32_t, TContextTreeNodeBase*) {
    owners_.push_back(Current);
}

void TOperationParse::ChildObject(TContextBase&, TObj&, int32_t, IQltObject* child,
                                  TContextTreeNodeBase*) {
    TQltObjectCache* owner = owners_.empty() ? Current : owners_.back();
    Current = &owner->AddChild(CallQueryType(child), CallGetName(child));
    childAnnounced_ = true;
}

void TOperationParse::EndObjProp(TContextBase&, TObj&, int32_t, TContextTreeNodeBase*) {
    if (owners_.empty())
        return;
    Current = owners_.back();
    owners_.pop_back();
}

/*
 * Base of operations that run over a list of files and walk the object tree of each file,
 * reporting what they find through virtual hooks. Execute resets the tally, marks files that name
 * the same module twice, then runs each file through RunFile and FinishFile, either in order or
 * through RunFilesApart. ProcessFile calls ParseObject, which recurses in a fixed order: the
 * simple properties, then the object-valued properties, then the members of libraries. The
 * property catalogue is reloaded at each top-level parse and cached per object type. The known_
 * member hands a child's name and type from the walker to the next ParseObject call.
 */
#include "operations/operation_base.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <utility>

#include "client/qlt_open_api.h"
#include "client/type_names.h"
#include "core/trace.h"
#include "operations/object_calls.h"

namespace {

// Trace lines of the walk go to channel 0; their text is built only when it is on.
template <class TText>
void TraceOp(TText&& text) {
    // The text lambda runs only when channel 0 is on, so a disabled trace builds no strings.
    if (TraceEnabled(0))
        Trace(0, text());
}

void TraceOp(const char* text) {
    if (TraceEnabled(0))
        Trace(0, text);
}

// Renders the pointer, cut to 32 bits, and the object's data, both as eight hex digits, to tell
// objects apart in the trace.
std::string IdentityText(IQltObject* obj) {
    return Hex8(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(obj))) + " " +
           Hex8(static_cast<uint32_t>(CallGetData(obj)));
}

bool ChangeDirectory(const std::string& dir) {
    std::error_code ec;
    std::filesystem::current_path(dir, ec);
    return !ec;
}

std::string CurrentDirectory() {
    std::error_code ec;
    auto dir = std::filesystem::current_path(ec);
    // An empty string stands for "unknown", and RestoreDir then skips the change back.
    return ec ? std::string() : dir.string();
}

}  // namespace

namespace {

// The path a file name stands for, without links and "..", to tell two names of one file
// apart; the name itself when it cannot be resolved.
std::string RealPath(const std::string& workingDir, const std::string& name) {
    std::error_code ec;
    const std::filesystem::path base =
        workingDir.empty() ? std::filesystem::current_path(ec) : std::filesystem::path(workingDir);
    // weakly_canonical also resolves names whose trailing parts do not exist yet.
    const std::filesystem::path real = std::filesystem::weakly_canonical(base / name, ec);
    return ec ? name : real.string();
}

}  // namespace

std::string PathPrefix(const std::string& path) {
    // Joins path parts with "."; an empty path stays empty, so the children of a top-level object
    // get their bare names.
    return path.empty() ? path : path + ".";
}

std::string ErrorLine(int32_t code) {
    // For code 5 the line reads "Error 5 (" followed by the library's text for that code and ")".
    return "Error " + std::to_string(code) + " (" + QltOpenApi().GetErrorText(code) + ")";
}

void LogLoadError(TContextBase& ctx, int32_t code, const std::string& what) {
    ctx.Log(ErrorLine(code) + " loading " + what);
    // The API's failure reason is logged only when it is non-empty.
    if (const std::string& reason = QltOpenApi().FailureReason(); !reason.empty())
        ctx.Log(reason);
}

bool IsFailureStatus(const std::string& status) {
    // Both capitalizations of the load and compilation errors count. "Cancelled" counts here too,
    // but RunFile and FinishFile leave a cancelled file unmarked as failed.
    return status == "Load error" || status == "Save error" || status == "Compilation error" ||
           status == "Cancelled" || status == "Load Error" || status == "Compilation Error" ||
           status == "Processing error";
}

void TOperationBase::Describe(TContextBase& ctx) {
    ctx.Log("No description for this operation");
}

// The default check only requires at least one file.
bool TOperationBase::CheckParams(TContextBase& ctx) {
    if (FileCount() > 0)
        return true;
    ctx.Log("No files selected");
    return false;
}

// The value and child hooks do nothing by default; an operation overrides only the ones it needs.
void TOperationBase::BoolProp(TContextBase&, TObj&, int32_t, bool, TContextTreeNodeBase*) {}
void TOperationBase::NumProp(TContextBase&, TObj&, int32_t, int32_t, TContextTreeNodeBase*) {}
void TOperationBase::TextProp(TContextBase&, TObj&, int32_t, const std::string&,
                              TContextTreeNodeBase*) {}
void TOperationBase::BeginObjProp(TContextBase&, TObj&, int32_t, TContextTreeNodeBase*) {}
void TOperationBase::EndObjProp(TContextBase&, TObj&, int32_t, TContextTreeNodeBase*) {}
void TOperationBase::ChildObject(TContextBase&, TObj&, int32_t, IQltObject*,
                                 TContextTreeNodeBase*) {}
// By default every object has its simple properties walked, and every property is wanted.
bool TOperationBase::WantProps(TContextBase&, TObj&) {
    return true;
}
bool TOperationBase::WantsProp(int32_t, int32_t, int32_t) {
    return true;
}

bool TOperationBase::Check(TContextBase& ctx) {
    // AfterCheck runs whatever CheckParams returns.
    BeforeCheck(ctx);
    const bool ok = CheckParams(ctx);
    AfterCheck(ctx);
    return ok;
}

void TOperationBase::SetFileStatus(int index, const std::string& text) {
    // fileStatus_ keeps the last text even without a Source, because RunFile and FinishFile read
    // the outcome from it.
    fileStatus_ = text;
    if (Source)
        Source->SetStatus(index, text);
}

void TOperationBase::Execute(TContextBase& ctx) {
    const int count = FileCount();
    failedFiles_ = 0;
    ctx.SetProgressMax(count);
    ctx.SetProgressPos(0);
    ctx.Start();
    BeforeExecute(ctx);
    for (int i = 0; i < count; ++i)
        SetFileStatus(i, "To Do");
    tally_ = {};
    // Before any file runs (and before workers are made): which files name a module twice.
    sameModuleAs_.assign(static_cast<size_t>(count), std::string());
    std::map<std::string, std::string> modules;
    const std::string workingDir = Source ? Source->WorkingDir() : std::string();
    for (int i = 0; i < count; ++i) {
        const std::string name = GetFile(i);
        const auto [first, isNew] = modules.emplace(RealPath(workingDir, name), name);
        if (!isNew)
            sameModuleAs_[static_cast<size_t>(i)] = first->second;
    }
    // Files run apart only when more than one job and more than one file are asked for and the
    // operation allows it; otherwise they run in order on this thread.
    if (Jobs > 1 && count > 1 && CanProcessFilesApart()) {
        RunFilesApart(ctx, count);
    } else {
        for (int i = 0; i < count; ++i) {
            // Cancellation is checked before each file, so the file already running is finished
            // first.
            if (ctx.Cancelled()) {
                ctx.Log("Execution cancelled after User Break");
                break;
            }
            ctx.SetProgressPos(i);
            FinishFile(i, RunFile(ctx, i));
        }
    }
    AfterExecute(ctx);
    ctx.Finish();
}

TOperationBase::TFileOutcome TOperationBase::RunFile(TContextBase& ctx, int index) {
    const std::string name = GetFile(index);
    if (static_cast<size_t>(index) < sameModuleAs_.size() &&
        !sameModuleAs_[static_cast<size_t>(index)].empty()) {
        ctx.Log("File \"" + name + "\" is the module \"" +
                sameModuleAs_[static_cast<size_t>(index)] + "\" again: processed once");
        // A repeated module returns an empty outcome: no status, not failed, zero tally, so
        // FinishFile shows it as "Done" and adds nothing to the counts.
        return {};
    }
    ctx.Log("Processing file \"" + name + "\"");
    fileStatus_.clear();
    fileFailed_ = false;
    fileTally_ = {};
    // Each file that is actually processed counts once in Processed, whatever its result.
    fileTally_.Processed = 1;
    try {
        ProcessFile(ctx, index);
    } catch (const std::exception& e) {
        // What the walk could not handle ends this file only; the run goes on.
        ctx.Log("Exception \"" + std::string(e.what()) + "\" caught while processing file \"" +
                name + "\"");
        SetFileStatus(index, "Processing error");
        fileFailed_ = true;
    }
    // A cancelled file is reported to FileEnded as not failed.
    FileEnded(ctx, index, name,
              fileFailed_ || (IsFailureStatus(fileStatus_) && fileStatus_ != "Cancelled"));
    // The outcome is returned by value, and FinishFile merges it into the run's status and tally.
    return {fileStatus_, fileFailed_, fileTally_};
}

// Sets the file's final status and adds its tally and failure to the run's totals.
void TOperationBase::FinishFile(int index, const TFileOutcome& outcome) {
    fileStatus_ = outcome.status;
    fileFailed_ = outcome.failed;
    // A failed file keeps its status, so it is never shown as done.
    if (IsFailureStatus(fileStatus_)) {
        if (fileStatus_ != "Cancelled")
            fileFailed_ = true;
        SetFileStatus(index, fileStatus_);
    } else {
        SetFileStatus(index, "Done");
    }
    if (fileFailed_)
        ++failedFiles_;
    tally_.Processed += outcome.tally.Processed;
    tally_.Changed += outcome.tally.Changed;
    tally_.Unchanged += outcome.tally.Unchanged;
    tally_.Matches += outcome.tally.Matches;
}

void TOperationBase::LoadCatalogue() {
    TQltOpenApi& api = QltOpenApi();
    props_.clear();
    const int32_t max = api.GetFPMax();
    objectProps_.clear();
    // Property numbers run from 0 to GetFPMax inclusive; objectProps_ is the object-valued subset
    // of the parsable ones.
    for (int32_t p = 0; p <= max; ++p)
        if (api.IsFPParsable(p)) {
            props_.push_back({p, api.GetFPType(p)});
            if (props_.back().type == qptObject)
                objectProps_.push_back(props_.back());
        }
    parseOlb_ = api.IsImplemented(qfnParseOLB);
    parseOlt_ = api.IsImplemented(qfnParseOLT);
    // Every cache built from the catalogue is cleared, so nothing from an earlier file's catalogue
    // survives. With requestData_ set to null, WalkValuesAtOnce rebuilds its request.
    wanted_.clear();
    wantedKnown_.clear();
    sharedValues_.clear();
    requestData_ = nullptr;
    // One entry per object type from 0 to GetFFOMax; a negative maximum still leaves one entry.
    types_.assign(static_cast<size_t>(std::max(api.GetFFOMax(), 0)) + 1, {});
}

const std::vector<TOperationBase::TPropInfo>& TOperationBase::WantedProps(int32_t objType) {
    auto select = [&](std::vector<TPropInfo>& out) -> const std::vector<TPropInfo>& {
        out.clear();
        for (const TPropInfo& info : props_)
            if (info.type >= qptBoolean && info.type <= qptText &&
                WantsProp(objType, info.prop, info.type))
                out.push_back(info);
        return out;
    };
    // Type numbers are small; an odd one is answered without keeping it.
    constexpr int32_t kCachedTypes = 1024;
    // For such a type the list is rebuilt into wantedOther_ on every call, so the returned
    // reference holds only until the next such call.
    if (objType < 0 || objType >= kCachedTypes)
        return select(wantedOther_);
    const auto index = static_cast<size_t>(objType);
    if (index >= wanted_.size()) {
        wanted_.resize(index + 1);
        wantedKnown_.resize(index + 1);
    }
    // The list for a type is built once per catalogue.
    if (!wantedKnown_[index]) {
        select(wanted_[index]);
        wantedKnown_[index] = true;
    }
    return wanted_[index];
}

// LoadCatalogue runs first, so the lists match the current catalogue. For each type that wants
// values, props and types are parallel lists of property numbers and their kinds; childProps holds
// every object-valued property.
void TOperationBase::TreeRequest(const std::function<bool(int32_t)>& wantsValues,
                                 std::vector<std::vector<int32_t>>& props,
                                 std::vector<std::vector<int32_t>>& types,
                                 std::vector<int32_t>& childProps) {
    LoadCatalogue();
    props.assign(types_.size(), {});
    types.assign(types_.size(), {});
    for (size_t t = 0; t < types_.size(); ++t) {
        const auto type = static_cast<int32_t>(t);
        if (!wantsValues(type))
            continue;
        for (const TPropInfo& info : WantedProps(type)) {
            props[t].push_back(info.prop);
            types[t].push_back(info.type);
        }
    }
    childProps.clear();
    for (const TPropInfo& info : objectProps_)
        childProps.push_back(info.prop);
}

// Returns null for a type outside the catalogue, and callers then skip their caching.
TOperationBase::TTypeFacts* TOperationBase::TypeFacts(int32_t objType) {
    if (objType < 0 || static_cast<size_t>(objType) >= types_.size())
        return nullptr;
    return &types_[static_cast<size_t>(objType)];
}

// Which object-valued properties a type has is learned from the first object of that type met and
// reused for the rest.
const std::vector<TOperationBase::TPropInfo>* TOperationBase::ChildProps(TObj& rec) {
    TTypeFacts* facts = TypeFacts(rec.ObjType);
    if (!facts)
        return nullptr;
    if (facts->childPropsKnown)
        return &facts->childProps;
    facts->childProps.clear();
    try {
        for (const TPropInfo& info : objectProps_)
            if (CallHasProp(rec.Obj, info.prop))
                facts->childProps.push_back(info);
    } catch (const std::exception&) {
        // A failure is not cached, so the next object of the type tries again.
        return nullptr;  // the walk asks again, one property at a time, and logs the failure
    }
    facts->childPropsKnown = true;
    return &facts->childProps;
}

bool TOperationBase::IsOfKind(TObj& rec, QltObjectType kind) {
    TTypeFacts* facts = TypeFacts(rec.ObjType);
    // Only the library and library-tab answers are cached per type; a negative value means the
    // question has not been asked yet, and any other kind is asked each time.
    int8_t* known = !facts                 ? nullptr
                    : kind == qotObjLib    ? &facts->library
                    : kind == qotObjLibTab ? &facts->libraryTab
                                           : nullptr;
    if (known && *known >= 0)
        return *known != 0;
    const bool is = CallIsObjectType(rec.Obj, kind);
    if (known)
        *known = is ? 1 : 0;
    return is;
}

void TOperationBase::LogPropertyException(TContextBase& ctx, const char* message, int32_t prop) {
    ctx.Log("Exception \"" + std::string(message) + "\" caught while processing property " +
            QltOpenApi().GetFPName(prop));
    MarkFileFailed();
}

void TOperationBase::LogUnreadable(TContextBase& ctx, const TObj& rec, int32_t prop, int32_t code) {
    TQltOpenApi& api = QltOpenApi();
    ctx.Log(ErrorLine(code) + " reading " + api.GetFFOName(rec.ObjType) + " " + rec.Path +
            " property " + api.GetFPName(prop));
    MarkFileFailed();
}

// known_ is taken and cleared on entry, so its name and type are used only when they belong to
// exactly this object; any other call reads them from the object.
void TOperationBase::ParseObject(TContextBase& ctx, IQltObject* obj, int32_t propNo,
                                 const std::string& path, TContextTreeNodeBase* node) {
    (void)propNo;
    // What the walk knew of the object it was about to hand here, used at most once.
    TKnownObject known = std::exchange(known_, {});
    if (ctx.Cancelled())
        return;
    // The catalogue is reloaded at every top-level parse, not in the recursive calls.
    if (depth_ == 0)
        LoadCatalogue();
    struct TDepth {
        int& depth;
        explicit TDepth(int& d) : depth(++d) {}
        // The guard lowers the depth again when the parse ends by an exception too.
        ~TDepth() { --depth; }
    } depthGuard(depth_);

    TraceOp("opb.parse begin");
    TObj rec;
    rec.Obj = obj;
    rec.Path = path;
    if (obj == known.Obj) {
        rec.Name = std::move(known.Name);
        rec.ObjType = known.ObjType;
    } else {
        rec.Name = CallGetName(obj);
        rec.ObjType = CallQueryType(obj);
    }
    // WantProps decides only the simple properties; the children and library members of an object
    // are walked either way.
    const bool want = WantProps(ctx, rec);
    try {
        if (want)
            WalkSimpleProps(ctx, rec, node);
        WalkObjectProps(ctx, rec, node);
        WalkLibraryMembers(ctx, rec, node);
    } catch (const std::exception& e) {
        // Each level of the recursion logs the exception before passing it on. The parent's
        // object-property walk then logs it for the property and goes on with the next one.
        ctx.Log("Exception \"" + std::string(e.what()) + "\" caught and thrown");
        throw;
    }
    TraceOp("opb.parse end");
}

void TOperationBase::WalkSimpleProps(TContextBase& ctx, TObj& rec, TContextTreeNodeBase* node) {
    IQltObject* obj = rec.Obj;
    const std::vector<TPropInfo>& wanted = WantedProps(rec.ObjType);
    // When reading all values at once is on offer and works, the per-property reads below are
    // skipped.
    if (ReadsValuesAtOnce() && WalkValuesAtOnce(ctx, rec, wanted, node))
        return;
    for (const TPropInfo& info : wanted) {
        const int32_t p = info.prop;
        try {
            if (!CallHasProp(obj, p))
                continue;
            int32_t code = 0;
            if (info.type == qptBoolean) {
                bool value = false;
                if ((code = CallGetBoolProp(obj, p, value)) == 0)
                    BoolProp(ctx, rec, p, value, node);
            } else if (info.type == qptNumeric) {
                int32_t value = 0;
                if ((code = CallGetNumProp(obj, p, value)) == 0)
                    NumProp(ctx, rec, p, value, node);
            } else {
                std::string value;
                if ((code = CallGetTextProp(obj, p, value)) == 0)
                    TextProp(ctx, rec, p, value, node);
            }
            // A read that fails is logged and marks the file failed, but the walk goes on with the
            // next property.
            if (code != 0)
                LogUnreadable(ctx, rec, p, code);
        } catch (const std::exception& e) {
            LogPropertyException(ctx, e.what(), p);
        }
    }
}

// Returns false when neither bulk read works, and the caller then falls back to reading one
// property at a time.
bool TOperationBase::WalkValuesAtOnce(TContextBase& ctx, TObj& rec,
                                      const std::vector<TPropInfo>& wanted,
                                      TContextTreeNodeBase* node) {
    // Objects of one type ask the same list, made once.
    if (requestData_ != wanted.data() || requestType_ != rec.ObjType ||
        propsAtOnce_.size() != wanted.size()) {
        propsAtOnce_.resize(wanted.size());
        typesAtOnce_.resize(wanted.size());
        for (size_t i = 0; i < wanted.size(); ++i) {
            propsAtOnce_[i] = wanted[i].prop;
            typesAtOnce_[i] = wanted[i].type;
        }
        requestData_ = wanted.data();
        requestType_ = rec.ObjType;
    }
    // The value buffer only grows; values.first(found) limits each answer to what was filled.
    if (valuesAtOnce_.size() < wanted.size())
        valuesAtOnce_.resize(wanted.size());
    TQltOpenApi& api = QltOpenApi();
    int32_t found = 0;
    int32_t shared = 0;
    const std::span<QltPropValue> values(valuesAtOnce_.data(), wanted.size());
    if (api.GetValueChanges(rec.Obj, propsAtOnce_, typesAtOnce_, values, found, shared)) {
        const std::vector<QltPropValue>* sharedValues = shared ? SharedValues(shared) : nullptr;
        // With a shared number whose values cannot be had, the change list alone is incomplete, so
        // the full read below is used instead.
        if (!shared || sharedValues) {
            const std::span<const QltPropValue> none;
            ObjectValues(ctx, rec, shared, sharedValues ? *sharedValues : none,
                         values.first(static_cast<size_t>(found)), propsAtOnce_, typesAtOnce_,
                         node);
            return true;
        }
    }
    if (!api.GetPropValues(rec.Obj, propsAtOnce_, typesAtOnce_, values, found))
        return false;
    ObjectValues(ctx, rec, 0, {}, values.first(static_cast<size_t>(found)), propsAtOnce_,
                 typesAtOnce_, node);
    return true;
}

// Shared value sets are cached by number until LoadCatalogue clears them; a failed read is not
// cached and is retried next time.
const std::vector<QltPropValue>* TOperationBase::SharedValues(int32_t number) {
    if (const auto it = sharedValues_.find(number); it != sharedValues_.end())
        return &it->second;
    std::vector<QltPropValue> values(propsAtOnce_.size());
    int32_t found = 0;
    if (!QltOpenApi().GetSharedValues(number, values, found))
        return nullptr;
    values.resize(static_cast<size_t>(found));
    return &sharedValues_.emplace(number, std::move(values)).first->second;
}

void TOperationBase::ObjectValues(TContextBase& ctx, TObj& rec, int32_t sharedNumber,
                                  std::span<const QltPropValue> shared,
                                  std::span<const QltPropValue> own, std::span<const int32_t> props,
                                  std::span<const int32_t> types, TContextTreeNodeBase* node) {
    (void)sharedNumber;
    // Both lists are in request order: one merge gives the whole answer.
    size_t a = 0;
    size_t b = 0;
    while (a < shared.size() || b < own.size()) {
        const QltPropValue* v = nullptr;
        // When both lists hold an Index, the object's own value replaces the shared one. Shared
        // indices 0, 2 and 3 with own indices 2 and 4 give 0 shared, 2 own, 3 shared and 4 own.
        if (b == own.size() || (a < shared.size() && shared[a].Index < own[b].Index)) {
            v = &shared[a++];
        } else {
            if (a < shared.size() && shared[a].Index == own[b].Index)
                ++a;
            v = &own[b++];
        }
        // Index is the position in the request, which names the property and its type.
        const auto i = static_cast<size_t>(v->Index);
        ValueEntry(ctx, rec, *v, props[i], types[i], node);
    }
}

void TOperationBase::ValueEntry(TContextBase& ctx, TObj& rec, const QltPropValue& v, int32_t prop,
                                int32_t type, TContextTreeNodeBase* node) {
    try {
        // A value with a non-zero Result is logged as unreadable and does not reach the hooks.
        if (v.Result != 0)
            LogUnreadable(ctx, rec, prop, v.Result);
        else if (type == qptBoolean)
            BoolProp(ctx, rec, prop, v.Number != 0, node);
        else if (type == qptNumeric)
            NumProp(ctx, rec, prop, v.Number, node);
        else
            TextProp(ctx, rec, prop, v.Text, node);
    } catch (const std::exception& e) {
        LogPropertyException(ctx, e.what(), prop);
    }
}

void TOperationBase::WalkObjectProps(TContextBase& ctx, TObj& rec, TContextTreeNodeBase* node) {
    // Without tracing only the object-valued properties that the type has have work here.
    const bool tracing = TraceEnabled(0);
    // Tracing walks the full catalogue so that every property shows up in the trace. The cached
    // child list is used only without tracing; it is null when the type is outside the catalogue
    // or the check failed.
    const std::vector<TPropInfo>* known = tracing ? nullptr : ChildProps(rec);
    if (known && ReadsValuesAtOnce() && WalkChildrenAtOnce(ctx, rec, *known, node))
        return;
    if (known) {
        for (const TPropInfo& info : *known) {
            try {
                WalkChildren(ctx, rec, info.prop, node);
            } catch (const std::exception& e) {
                LogPropertyException(ctx, e.what(), info.prop);
            }
        }
        return;
    }
    // When tracing, every property present is traced, but only object-valued ones are walked.
    for (const TPropInfo& info : tracing ? props_ : objectProps_) {
        const int32_t p = info.prop;
        try {
            if (!CallHasProp(rec.Obj, p))
                continue;
            if (tracing) {
                const std::string text = rec.Name + ": " + PathPrefix(rec.Path) +
                                         QltOpenApi().GetFPName(p) + " [" +
                                         PropTypeName(info.type) + "]";
                Trace(0, "opb.parse(2) " + text);
                if (info.type == qptObject)
                    Trace(0, "opb.parse " + text);
            }
            if (info.type == qptObject)
                WalkChildren(ctx, rec, p, node);
        } catch (const std::exception& e) {
            LogPropertyException(ctx, e.what(), p);
        }
    }
}

bool TOperationBase::WalkChildrenAtOnce(TContextBase& ctx, TObj& rec,
                                        const std::vector<TPropInfo>& props,
                                        TContextTreeNodeBase* node) {
    // With no object-valued properties there is nothing to fetch, which counts as done.
    if (props.empty())
        return true;
    // The walk recurses into the children before it is done with the list: one list per depth.
    const auto level = static_cast<size_t>(depth_);
    // depth_ was already raised by ParseObject, so each level keeps its own buffer, and a deeper
    // level cannot overwrite the list this level is still walking.
    if (childrenAtOnce_.size() <= level)
        childrenAtOnce_.resize(level + 1);
    childPropsAtOnce_.resize(props.size());
    for (size_t i = 0; i < props.size(); ++i)
        childPropsAtOnce_[i] = props[i].prop;
    if (!QltOpenApi().GetChildren(rec.Obj, childPropsAtOnce_, childrenAtOnce_[level]))
        return false;
    struct TRelease {
        std::vector<QltChild>& children;
        ~TRelease() { TQltOpenApi::ReleaseChildren(children); }
    } release{childrenAtOnce_[level]};
    const std::vector<QltChild>& children = release.children;
    size_t c = 0;
    for (size_t i = 0; i < props.size(); ++i) {
        const int32_t prop = props[i].prop;
        size_t end = c;
        // Children come grouped by the position of their property in the request, so each
        // property's children form one run.
        while (end < children.size() && children[end].Index == static_cast<int32_t>(i))
            ++end;
        // BeginObjProp and EndObjProp are sent only for properties that have children.
        if (c == end)
            continue;
        try {
            BeginObjProp(ctx, rec, prop, node);
            for (; c < end; ++c) {
                const QltChild& child = children[c];
                TContextTreeNodeBase* childNode =
                    AddTreeNode(node, child.Object, child.Type, child.Name, rec.Path);
                known_ = {child.Object, child.Name, child.Type};
                ChildObject(ctx, rec, prop, child.Object, childNode);
                ParseObject(ctx, child.Object, prop, PathPrefix(rec.Path) + child.Name, childNode);
                // Cancelling ends this property's list; ParseObject then returns at once for
                // everything still to come.
                if (ctx.Cancelled())
                    break;
            }
            EndObjProp(ctx, rec, prop, node);
        } catch (const std::exception& e) {
            LogPropertyException(ctx, e.what(), prop);
        }
        c = end;
    }
    return true;
}

void TOperationBase::WalkChildren(TContextBase& ctx, TObj& rec, int32_t prop,
                                  TContextTreeNodeBase* node) {
    TComPtr<IQltObject> child;
    // The property yields the first object of a list, which is walked through CallGetNext.
    CallGetObjProp(rec.Obj, prop, child);
    const int32_t objData = CallGetData(rec.Obj);
    bool announced = false;
    while (child) {
        TraceOp("..obj 1");
        TComPtr<IQltObject> owner = CallGetOwner(child.Get());
        TraceOp([&] { return "... " + IdentityText(rec.Obj); });
        if (owner)
            TraceOp([&] { return "... " + IdentityText(owner.Get()); });
        // A property that only refers to an object owned elsewhere yields foreign children.
        if (owner && CallGetData(owner.Get()) == objData) {
            // The property is announced at its first owned child, so a property with only foreign
            // children gets neither BeginObjProp nor EndObjProp.
            if (!announced) {
                BeginObjProp(ctx, rec, prop, node);
                announced = true;
            }
            TraceOp("..obj 2");
            const std::string childName = CallGetName(child.Get());
            const int32_t childType = CallQueryType(child.Get());
            TContextTreeNodeBase* childNode =
                AddTreeNode(node, child.Get(), childType, childName, rec.Path);
            known_ = {child.Get(), childName, childType};
            ChildObject(ctx, rec, prop, child.Get(), childNode);
            TraceOp("..obj 3");
            ParseObject(ctx, child.Get(), prop, PathPrefix(rec.Path) + childName, childNode);
            TraceOp("..obj 4");
            if (ctx.Cancelled())
                break;
        } else if (!TraceEnabled(0)) {
            // The objects that follow in a list have the same owner, so the rest of a
            // foreign list is foreign too; only the trace shows the steps through it.
            break;
        }
        TraceOp("..obj 5");
        child = CallGetNext(child.Get());
        TraceOp("..obj 5a");
    }
    if (announced)
        EndObjProp(ctx, rec, prop, node);
}

void TOperationBase::WalkLibraryMembers(TContextBase& ctx, TObj& rec, TContextTreeNodeBase* node) {
    const bool library = IsOfKind(rec, qotObjLib);
    // Members are walked when the catalogue parses libraries and this is a library, or when it
    // parses library tabs and this is a tab.
    const bool members = (parseOlb_ && library) || (parseOlt_ && IsOfKind(rec, qotObjLibTab));
    // When the tabs walk their own objects, a library still walks the objects stored beside
    // its tabs (the members of its object groups), which no tab reaches.
    const bool besideTabs = !members && library && parseOlt_;
    if (!members && !besideTabs)
        return;
    const int32_t objData = besideTabs ? CallGetData(rec.Obj) : 0;
    // Positions count from 1, and the first failed lookup or empty object ends the members.
    for (int32_t k = 1;; ++k) {
        TComPtr<IQltObject> child;
        if (CallFindObjByPos(rec.Obj, k, child) != 0 || !child)
            break;
        if (besideTabs) {
            TComPtr<IQltObject> owner = CallGetOwner(child.Get());
            // Only objects owned directly by the library are walked here; those owned by a tab are
            // reached through the tab.
            if (!owner || CallGetData(owner.Get()) != objData)
                continue;
        }
        const std::string childName = CallGetName(child.Get());
        const int32_t childType = CallQueryType(child.Get());
        TContextTreeNodeBase* childNode =
            AddTreeNode(node, child.Get(), childType, childName, rec.Path);
        TraceOp("..obj 3");
        known_ = {child.Get(), childName, childType};
        // The position takes the place of a property number, and ParseObject does not use it.
        ParseObject(ctx, child.Get(), k, PathPrefix(rec.Path) + childName, childNode);
        TraceOp("..obj 4");
        if (ctx.Cancelled())
            break;
    }
}

TContextTreeNodeBase* TOperationBase::AddTreeNode(TContextTreeNodeBase* node, IQltObject* child,
                                                  int32_t childType, const std::string& childName,
                                                  const std::string& path) {
    // Without a parent node no tree is built, and every child node is null too.
    if (!node)
        return nullptr;
    TContextTreeNodeBase* childNode =
        node->AddChild(child, childType, QltOpenApi().GetFFOName(childType) + " " + childName,
                       PathPrefix(path) + childName);
    if (childNode)
        childNode->SetExpanded(true);
    return childNode;
}

std::string TOperationFile::EnterFileDir(TContextBase& ctx, const std::string& fileName) {
    // The directory is saved before any change, and RestoreDir returns to it.
    SavedDir = CurrentDirectory();
    const std::string workingDir = Source ? Source->WorkingDir() : std::string();
    // A working directory takes precedence: the name is kept as it is and is resolved from there.
    if (!workingDir.empty()) {
        if (!ChangeDirectory(workingDir))
            ctx.Log("Failed to change to working directory \"" + workingDir + "\"");
        return fileName;
    }
    const std::filesystem::path file(fileName);
    const std::string dir = file.parent_path().string();
    // A bare file name is in the current directory already.
    if (dir.empty())
        return fileName;
    // A relative name is made absolute first: after the change it would point elsewhere.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (!ChangeDirectory(dir)) {
        ctx.Log("Failed to change to file directory \"" + dir + "\"");
        // When the change fails the process is still in the old directory, so the name as given
        // still points to the file.
        return fileName;
    }
    // The absolute form computed before the change is returned for a relative name; an absolute
    // name, or one whose absolute form failed, comes back unchanged.
    return ec || file.is_absolute() ? fileName : absolute.string();
}

int32_t TOperationFile::OpenForm(TContextBase& ctx, int index, TComPtr<IQltFileObject>& fileObj,
                                 const std::string& fileName) {
    TraceOp("... Opening form");
    const std::string loadName = EnterFileDir(ctx, fileName);
    // LoadedName records the name actually passed to the loader, which may differ from the listed
    // name.
    LoadedName = loadName;
    fileObj.Reset();
    const int32_t code = QltOpenApi().LoadFile(loadName, fileObj);
    if (code == 0)
        return 0;
    LogLoadError(ctx, code, "form file " + fileName);
    // A failed load sets the "Load error" status and marks the file failed; the error code is
    // returned to the caller.
    SetFileStatus(index, "Load error");
    MarkFileFailed();
    return code;
}

void TOperationFile::RestoreDir(TContextBase& ctx) {
    // Without a saved directory there is nothing to go back to.
    if (!SavedDir.empty() && !ChangeDirectory(SavedDir))
        ctx.Log("Failed to change back to original directory \"" + SavedDir + "\"");
}

/*
 * Builds an in-memory Forms adapter for tests. TFakeForms keeps a table of nodes keyed by integer
 * handle; each node has a type, a name, an owner, a module, typed property maps and child lists.
 * TFakeApi and TFakeObject expose that table through the IQltOpenApi and IQltFileObject COM
 * interfaces. An object holds only its handle and looks its node up again on every call, which
 * lets it spot deleted nodes and closed modules; each call also checks the configured faults
 * first. Type and property metadata come from two static tables indexed by number, and changing
 * calls are appended as text lines to Calls.
 */
#include "fake_forms.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "platform/com_object.h"

namespace {

// Metadata of one object type: its constant name, its Open API type, which of the owner's list
// properties holds objects of this type, the properties the type has, and which of those are
// read-only.
struct TTypeRow {
    const char* constName;
    QltObjectType qltType;
    int32_t listProp;  // the owner's property under which objects of the type hang
    std::vector<int32_t> props;
    std::vector<int32_t> readOnly;
};

// One row per type number.
const TTypeRow kTypes[] = {
    {"ANY", qotNull, 0, {}, {}},
    {"FORM_MODULE",
     qotFormModule,
     0,
     {fpName, fpHint, fpBlocks, fpTriggers, fpCanvases, fpAttLibs},
     {}},
    {"BLOCK",
     qotBlock,
     fpBlocks,
     {fpName, fpVisible, fpHint, fpItems, fpTriggers, fpNext, fpOwner},
     {}},
    {"ITEM",
     qotItem,
     fpItems,
     {fpNone, fpName, fpVisible, fpWidth, fpPrompt, fpTriggers, fpNext, fpOwner, fpItemCanvas,
      fpHeight, fpHint},
     {fpHeight}},
    {"TRIGGER", qotNull, fpTriggers, {fpName, fpTriggerText, fpNext, fpOwner}, {}},
    {"CANVAS", qotCanvas, fpCanvases, {fpName, fpVisible, fpWidth, fpHeight, fpNext, fpOwner}, {}},
    {"ATT_LIB", qotNull, fpAttLibs, {fpName, fpNext, fpOwner}, {}},
    {"OBJ_LIB", qotObjLib, 0, {fpName, fpLibTabs}, {}},
    {"OBJ_LIB_TAB", qotObjLibTab, fpLibTabs, {fpName, fpNext, fpOwner}, {}},
    {"COORD", qotNull, 0, {fpWidth, fpHeight}, {}},
};

struct TPropRow {
    const char* name;
    int32_t type;
};
// Rows are in property-number order, with row 0 the unnamed unknown property; PropName and
// PropType index this table directly.
const TPropRow kProps[] = {
    {"", qptUnknown},           {"Name", qptText},
    {"Visible", qptBoolean},    {"Width", qptNumeric},
    {"Prompt", qptText},        {"Trigger Text", qptText},
    {"Block", qptObject},       {"Item", qptObject},
    {"Trigger", qptObject},     {"Next", qptObject},
    {"Owner", qptObject},       {"Canvas", qptObject},
    {"Item Canvas", qptObject}, {"Height", qptNumeric},
    {"Hint", qptText},          {"Attached Library", qptObject},
    {"Library Tab", qptObject},
};

// A type number out of range maps to an empty row. Lookups on it therefore find no properties,
// list property 0 and qotNull instead of indexing past kTypes.
const TTypeRow& TypeRow(int32_t type) {
    static const TTypeRow none{"", qotNull, 0, {}, {}};
    return type >= 0 && type <= fkMaxType ? kTypes[type] : none;
}

template <class T>
void Out(T* target, T value) {
    if (target)
        *target = value;
}

// Wraps one node by handle. Each call runs Enter first, which refreshes node_ and applies faults.
// Getters that clear their outputs do it before Enter, so an early return still leaves them empty
// or null.
class TFakeObject : public TComObject<IQltFileObject, IID_IQltObject, IID_IQltFileObject> {
  public:
    // Keeps the world's LiveObjects equal to the number of TFakeObject instances alive for it.
    TFakeObject(std::shared_ptr<TFakeForms> world, int32_t handle)
        : world_(std::move(world)), handle_(handle) {
        ++world_->LiveObjects;
    }
    ~TFakeObject() override { --world_->LiveObjects; }

    HRESULT QueryType(int32_t* type) override {
        HRESULT hr;
        if (Enter("QueryType", -1, nullptr, hr))
            return hr;
        *type = node_->type;
        return S_OK;
    }
    // If the type lacks the property or the property is not boolean, Result becomes 1 and the
    // answer is VARIANT_FALSE. A boolean property that was never set reads as false.
    HRESULT GetBoolProp(int32_t uFP, VARIANT_BOOL* b, int32_t* Result) override {
        *b = VARIANT_FALSE;
        HRESULT hr;
        if (Enter("GetBoolProp", uFP, Result, hr))
            return hr;
        if (!Readable(uFP, qptBoolean, Result))
            return S_OK;
        auto it = node_->bools.find(uFP);
        *b = ToVariantBool(it != node_->bools.end() && it->second);
        return S_OK;
    }
    // Same checks as GetBoolProp; a numeric property that was never set reads as 0.
    HRESULT GetNumProp(int32_t uFP, int32_t* n, int32_t* Result) override {
        *n = 0;
        HRESULT hr;
        if (Enter("GetNumProp", uFP, Result, hr))
            return hr;
        if (!Readable(uFP, qptNumeric, Result))
            return S_OK;
        auto it = node_->nums.find(uFP);
        *n = it != node_->nums.end() ? it->second : 0;
        return S_OK;
    }
    // Name is stored in the node's name field, not in the text map. Any other text property that
    // was never set reads as empty.
    HRESULT GetTextProp(int32_t uFP, std::string* sText, int32_t* Result) override {
        sText->clear();
        HRESULT hr;
        if (Enter("GetTextProp", uFP, Result, hr))
            return hr;
        if (!Readable(uFP, qptText, Result))
            return S_OK;
        if (uFP == fpName) {
            *sText = node_->name;
        } else if (auto it = node_->texts.find(uFP); it != node_->texts.end()) {
            *sText = it->second;
        }
        return S_OK;
    }
    // Resolves the property to a handle. Owner gives the node's owner, Next gives the following
    // sibling, a non-empty list property gives its first child, and anything else is looked up in
    // refs. Handle 0 gives a null object while Result stays 0.
    HRESULT GetObjProp(int32_t uFP, IQltObject** obj, int32_t* Result) override {
        *obj = nullptr;
        HRESULT hr;
        if (Enter("GetObjProp", uFP, Result, hr))
            return hr;
        if (!Readable(uFP, qptObject, Result))
            return S_OK;
        int32_t target = 0;
        if (uFP == fpOwner) {
            target = node_->owner;
        } else if (uFP == fpNext) {
            target = world_->NextSibling(handle_);
        } else if (auto it = node_->lists.find(uFP);
                   it != node_->lists.end() && !it->second.empty()) {
            target = it->second.front();
        } else if (auto ref = node_->refs.find(uFP); ref != node_->refs.end()) {
            target = ref->second;
        }
        *obj = MakeObject(target);
        return S_OK;
    }
    // On a type mismatch or a read-only property, Writable sets Result to 1, and nothing is stored
    // or recorded.
    HRESULT SetBoolProp(int32_t uFP, VARIANT_BOOL bValue, int32_t* Result) override {
        HRESULT hr;
        if (Enter("SetBoolProp", uFP, Result, hr))
            return hr;
        if (!Writable(uFP, qptBoolean, Result))
            return S_OK;
        node_->bools[uFP] = bValue != VARIANT_FALSE;
        Record("SetBoolProp " + node_->name + " " + std::to_string(uFP) + " " +
               (bValue ? "True" : "False"));
        return S_OK;
    }
    HRESULT SetNumProp(int32_t uFP, int32_t nValue, int32_t* Result) override {
        HRESULT hr;
        if (Enter("SetNumProp", uFP, Result, hr))
            return hr;
        if (!Writable(uFP, qptNumeric, Result))
            return S_OK;
        node_->nums[uFP] = nValue;
        Record("SetNumProp " + node_->name + " " + std::to_string(uFP) + " " +
               std::to_string(nValue));
        return S_OK;
    }
    HRESULT SetTextProp(int32_t uFP, const std::string& sText, int32_t* Result) override {
        HRESULT hr;
        if (Enter("SetTextProp", uFP, Result, hr))
            return hr;
        if (!Writable(uFP, qptText, Result))
            return S_OK;
        // The call is recorded before a rename, so the line shows the object's old name.
        Record("SetTextProp " + node_->name + " " + std::to_string(uFP) + " " + sText);
        if (uFP == fpName)
            node_->name = sText;
        else
            node_->texts[uFP] = sText;
        return S_OK;
    }
    // Object properties can never be set: this skips Enter and faults and always answers Result 1.
    HRESULT SetObjProp(int32_t, IQltObject*, int32_t* Result) override {
        *Result = 1;
        return S_OK;
    }
    HRESULT GetName(std::string* name) override {
        name->clear();
        HRESULT hr;
        if (Enter("GetName", -1, nullptr, hr))
            return hr;
        *name = node_->name;
        return S_OK;
    }
    // Answers from the type table, not from whether the node holds a value for the property.
    HRESULT HasProp(int32_t uFP, VARIANT_BOOL* has) override {
        *has = VARIANT_FALSE;
        HRESULT hr;
        if (Enter("HasProp", uFP, nullptr, hr))
            return hr;
        *has = ToVariantBool(TFakeForms::TypeHasProp(node_->type, uFP));
        return S_OK;
    }
    HRESULT GetOwner(IQltObject** owner) override {
        *owner = nullptr;
        HRESULT hr;
        if (Enter("GetOwner", -1, nullptr, hr))
            return hr;
        *owner = MakeObject(node_->owner);
        return S_OK;
    }
    HRESULT GetNext(IQltObject** next) override {
        *next = nullptr;
        HRESULT hr;
        if (Enter("GetNext", -1, nullptr, hr))
            return hr;
        *next = MakeObject(world_->NextSibling(handle_));
        return S_OK;
    }
    // Skips Enter, so it answers even for a deleted object or a closed module; HandleOf depends on
    // this.
    HRESULT GetData(int32_t* handle) override {
        *handle = handle_;
        return S_OK;
    }
    // Marks the node and its whole subtree deleted, then clears this wrapper's handle, so every
    // later call on it fails in Enter. Other wrappers of the same handle see the deleted flag
    // instead.
    HRESULT Delete(int32_t* Result) override {
        HRESULT hr;
        if (Enter("Delete", -1, Result, hr))
            return hr;
        Record("Delete " + node_->name);
        world_->DeleteSubtree(handle_);
        handle_ = 0;
        node_ = nullptr;
        *Result = 0;
        return S_OK;
    }
    // Duplicate and Replicate behave the same way here: both copy the subtree under the new owner
    // with the given name.
    HRESULT Duplicate(IQltObject* objNewOwner, const std::string& sName, IQltObject** obj,
                      int32_t* Result) override {
        return Copy("Duplicate", objNewOwner, sName, obj, Result);
    }
    HRESULT Replicate(IQltObject* objNewOwner, const std::string& sName, IQltObject** obj,
                      int32_t* Result) override {
        return Copy("Replicate", objNewOwner, sName, obj, Result);
    }
    // Only records the parent's handle in subclassedFrom; no properties are copied.
    HRESULT SubClass(IQltObject* objParent, VARIANT_BOOL bKeepPath, int32_t* Result) override {
        HRESULT hr;
        if (Enter("SubClass", -1, Result, hr))
            return hr;
        const int32_t parent = HandleOf(objParent);
        node_->subclassedFrom = parent;
        Record("SubClass " + node_->name + " from " + world_->Node(parent).name +
               (bKeepPath ? " keep path" : ""));
        return S_OK;
    }
    // The new node is appended to this node's list for the list property of its type.
    HRESULT CreateObject(int32_t uFFOType, const std::string& sName, IQltObject** obj,
                         int32_t* Result) override {
        *obj = nullptr;
        HRESULT hr;
        if (Enter("CreateObject", -1, Result, hr))
            return hr;
        Record("CreateObject " + sName + " under " + node_->name);
        *obj = MakeObject(world_->NewNode(handle_, uFFOType, sName));
        return S_OK;
    }
    HRESULT AttachLibrary(const std::string& sName, IQltFileObject** obj,
                          int32_t* Result) override {
        *obj = nullptr;
        HRESULT hr;
        if (Enter("AttachLibrary", -1, Result, hr))
            return hr;
        Record("AttachLibrary " + sName + " to " + node_->name);
        *obj = MakeObject(world_->NewNode(handle_, fkAttLib, sName));
        return S_OK;
    }
    // Positions start at 1. On a library tab they index the tab's members; on an object library
    // they index the members of all its tabs, tab by tab. For example, with tabs of 2 and 3
    // members, position 4 is the second member of the second tab. Any other type, 0, or a position
    // past the end gives Result 1.
    HRESULT FindObjByPos(int32_t uPos, IQltObject** obj, int32_t* Result) override {
        *obj = nullptr;
        HRESULT hr;
        if (Enter("FindObjByPos", -1, Result, hr))
            return hr;
        std::vector<int32_t> members;
        if (node_->type == fkObjLibTab) {
            members = node_->members;
        } else if (node_->type == fkObjLib) {
            for (int32_t tab : node_->lists[fpLibTabs]) {
                const auto& m = world_->Node(tab).members;
                members.insert(members.end(), m.begin(), m.end());
            }
        } else {
            *Result = 1;
            return S_OK;
        }
        if (uPos >= 1 && static_cast<size_t>(uPos) <= members.size())
            *obj = MakeObject(members[uPos - 1]);
        else
            *Result = 1;
        return S_OK;
    }
    HRESULT GetFirstOlt(IQltObject** tab) override {
        *tab = nullptr;
        HRESULT hr;
        if (Enter("GetFirstOlt", -1, nullptr, hr))
            return hr;
        const auto& tabs = node_->lists[fpLibTabs];
        *tab = MakeObject(tabs.empty() ? 0 : tabs.front());
        return S_OK;
    }
    // Searches only the list that objects of uFFOType hang under, and needs both type and name to
    // match. The first match wins; no match leaves obj null with Result 0.
    HRESULT FindObject(int32_t uFFOType, const std::string& sName, IQltObject** obj,
                       int32_t* Result) override {
        *obj = nullptr;
        HRESULT hr;
        if (Enter("FindObject", -1, Result, hr))
            return hr;
        for (int32_t child : node_->lists[TFakeForms::ListPropOf(uFFOType)]) {
            const TFakeNode& c = world_->Node(child);
            if (c.type == uFFOType && c.name == sName) {
                *obj = MakeObject(child);
                break;
            }
        }
        return S_OK;
    }
    // A realObj of 0 gives null; CanSubClass answers true exactly when realObj is 0.
    HRESULT GetOgcRealObj(IQltObject** real) override {
        *real = nullptr;
        HRESULT hr;
        if (Enter("GetOgcRealObj", -1, nullptr, hr))
            return hr;
        *real = MakeObject(node_->realObj);
        return S_OK;
    }
    HRESULT CanSubClass(VARIANT_BOOL* can) override {
        HRESULT hr;
        if (Enter("CanSubClass", -1, nullptr, hr))
            return hr;
        *can = ToVariantBool(node_->realObj == 0);
        return S_OK;
    }
    // qotNull never matches, so TRIGGER, ATT_LIB and COORD, which map to qotNull, are never
    // reported as any type.
    HRESULT IsObjectType(QltObjectType ot, VARIANT_BOOL* is) override {
        *is = VARIANT_FALSE;
        HRESULT hr;
        if (Enter("IsObjectType", -1, nullptr, hr))
            return hr;
        *is = ToVariantBool(ot != qotNull && TFakeForms::QltTypeOf(node_->type) == ot);
        return S_OK;
    }
    // Compiling writes nothing; it records the call and returns the status preset in the node's
    // compileResult.
    HRESULT CompileFile(int32_t* Result) override {
        HRESULT hr;
        if (Enter("CompileFile", -1, Result, hr))
            return hr;
        Record("CompileFile " + node_->fileName);
        *Result = node_->compileResult;
        return S_OK;
    }
    // Saving writes no file; it records the call and returns the status preset in the node's
    // saveResult.
    HRESULT Save(int32_t* Result) override {
        HRESULT hr;
        if (Enter("Save", -1, Result, hr))
            return hr;
        Record("Save " + node_->fileName);
        *Result = node_->saveResult;
        return S_OK;
    }
    // After this, calls on any object of the module still run, but Enter counts each of them in
    // UseAfterClose.
    HRESULT Close() override {
        HRESULT hr;
        if (Enter("Close", -1, nullptr, hr))
            return hr;
        Record("Close " + node_->fileName);
        node_->loaded = false;
        return S_OK;
    }
    // Reads the coordinate system's width and height with at(), so the system must have both set,
    // as CreateCoordSys does.
    HRESULT SetCoordSystem(IQltObject* oCoordSys, int32_t* Result) override {
        HRESULT hr;
        if (Enter("SetCoordSystem", -1, Result, hr))
            return hr;
        const TFakeNode& cs = world_->Node(HandleOf(oCoordSys));
        Record("SetCoordSystem " + node_->fileName + " " + std::to_string(cs.nums.at(fpWidth)) +
               "x" + std::to_string(cs.nums.at(fpHeight)));
        return S_OK;
    }

    int32_t Handle() const { return handle_; }

  private:
    // Checks the object and applies faults; true when the call must answer `hr` at once.
    bool Enter(const char* call, int32_t prop, int32_t* Result, HRESULT& hr) {
        // Result starts at 0, so a call that passes every check reports success unless a fault or
        // a type check changes it.
        if (Result)
            *Result = 0;
        // node_ is looked up from the handle on every call instead of being kept from
        // construction.
        node_ = handle_ ? &world_->Node(handle_) : nullptr;
        if (!node_ || node_->deleted) {
            hr = SetErrorMessage(std::string(call) + " on a deleted object");
            return true;
        }
        // Use after Close is counted, not refused.
        if (!world_->Node(node_->module).loaded)
            ++world_->UseAfterClose;
        // Faults are applied only to live nodes. A Throw fault leaves this call as an exception.
        return world_->ApplyFault(call, node_, prop, Result, hr);
    }
    bool Readable(int32_t uFP, int32_t type, int32_t* Result) {
        // Every read attempt is counted, including those that fail the type check.
        ++world_->PropReads;
        if (TFakeForms::TypeHasProp(node_->type, uFP) && TFakeForms::PropType(uFP) == type)
            return true;
        *Result = 1;
        return false;
    }
    bool Writable(int32_t uFP, int32_t type, int32_t* Result) {
        if (TFakeForms::TypeHasProp(node_->type, uFP) && TFakeForms::PropType(uFP) == type &&
            !TFakeForms::IsReadOnly(node_->type, uFP))
            return true;
        *Result = 1;
        return false;
    }
    HRESULT Copy(const char* call, IQltObject* newOwner, const std::string& name, IQltObject** obj,
                 int32_t* Result) {
        *obj = nullptr;
        HRESULT hr;
        if (Enter(call, -1, Result, hr))
            return hr;
        const int32_t owner = HandleOf(newOwner);
        Record(std::string(call) + " " + node_->name + " under " + world_->Node(owner).name +
               " as " + name);
        *obj = MakeObject(world_->CopySubtree(handle_, owner, name));
        return S_OK;
    }
    void Record(std::string line) { world_->Calls.push_back(std::move(line)); }
    // Detach hands the caller the new object's reference; handle 0 becomes null.
    IQltFileObject* MakeObject(int32_t h) { return h ? world_->Wrap(h).Detach() : nullptr; }
    // A null object gives 0; otherwise GetData supplies the handle even when the object is
    // deleted.
    static int32_t HandleOf(IQltObject* obj) {
        int32_t h = 0;
        if (obj)
            obj->GetData(&h);
        return h;
    }

    std::shared_ptr<TFakeForms> world_;
    int32_t handle_;
    TFakeNode* node_ = nullptr;
};

// The API entry point over the same world. Metadata answers come from the static tables, and
// LoadFile can only return modules added earlier with AddModule.
class TFakeApi : public TComObject<IQltOpenApi, IID_IQltOpenApi> {
  public:
    explicit TFakeApi(std::shared_ptr<TFakeForms> world) : world_(std::move(world)) {}

    HRESULT Initialize() override { return S_OK; }
    HRESULT Finalize() override { return S_OK; }
    HRESULT GetFFOMax(int32_t* max) override {
        *max = fkMaxType;
        return S_OK;
    }
    HRESULT GetFPMax(int32_t* max) override {
        *max = fpMaxProp;
        return S_OK;
    }
    HRESULT GetSelectableFFO(int32_t iFFO, int32_t* uFFO) override {
        *uFFO = iFFO >= 0 && iFFO < fkMaxType ? iFFO + 1 : -1;
        return S_OK;
    }
    HRESULT GetFFOName(int32_t uFFO, std::string* name) override {
        *name = TFakeForms::TypeConstName(uFFO);
        return S_OK;
    }
    HRESULT GetFPName(int32_t uFP, std::string* name) override {
        *name = TFakeForms::PropName(uFP);
        return S_OK;
    }
    HRESULT GetFPType(int32_t uFP, int32_t* type) override {
        *type = TFakeForms::PropType(uFP);
        return S_OK;
    }
    HRESULT GetFFONextFP(int32_t uFFO, int32_t iFP, int32_t* uFP, VARIANT_BOOL* found) override {
        // The readable part of the list, then the writable part again.
        std::vector<int32_t> sequence = TFakeForms::TypeProps(uFFO);
        for (int32_t p : TFakeForms::TypeProps(uFFO))
            if (!TFakeForms::IsReadOnly(uFFO, p))
                sequence.push_back(p);
        // For ITEM, which has 11 properties including the read-only Height, the sequence holds 11
        // + 10 = 21 entries. Indices 0-10 are all of its properties, 11-20 are the writable ones
        // again, and index 21 gives found false and 0.
        const bool in = iFP >= 0 && static_cast<size_t>(iFP) < sequence.size();
        *uFP = in ? sequence[iFP] : 0;
        *found = ToVariantBool(in);
        return S_OK;
    }
    // A constant name is never resolved; the answer is always -1.
    HRESULT GetFPFromConstName(const std::string&, int32_t* uFP) override {
        *uFP = -1;
        return S_OK;
    }
    // Next and Owner are reported as not parsable; every other property is parsable.
    HRESULT IsFPParsable(int32_t uFP, VARIANT_BOOL* parsable) override {
        *parsable = ToVariantBool(uFP != fpNext && uFP != fpOwner);
        return S_OK;
    }
    HRESULT Connect(const std::string& sConnect, int32_t* Result) override {
        world_->Calls.push_back("Connect " + sConnect);
        *Result = world_->ConnectResult;
        return S_OK;
    }
    HRESULT Disconnect(int32_t* Result) override {
        world_->Calls.push_back("Disconnect");
        *Result = 0;
        return S_OK;
    }
    // A LoadFile fault applies before the call is recorded, so a faulted load leaves no line in
    // Calls. A file with no matching module gives LoadMissingStatus and a null object.
    HRESULT LoadFile(const std::string& sFilename, IQltFileObject** obj, int32_t* Result) override {
        *obj = nullptr;
        HRESULT hr;
        if (world_->ApplyFault("LoadFile", nullptr, -1, Result, hr))
            return hr;
        // The recorded line includes the process's current directory at the moment of the load.
        world_->Calls.push_back("LoadFile " + sFilename + " in " +
                                std::filesystem::current_path().string());
        const int32_t module = world_->LoadModule(sFilename);
        if (!module) {
            *Result = world_->LoadMissingStatus;
            return S_OK;
        }
        *obj = world_->Wrap(module).Detach();
        *Result = 0;
        return S_OK;
    }
    HRESULT GetErrorText(int32_t uError, std::string* text) override {
        *text = world_->ErrorText(uError);
        return S_OK;
    }
    HRESULT IsFPReadOnly(int32_t uFFO, int32_t uFP, VARIANT_BOOL* readOnly) override {
        *readOnly = ToVariantBool(TFakeForms::IsReadOnly(uFFO, uFP));
        return S_OK;
    }
    HRESULT GetLibName(std::string* name) override {
        *name = world_->LibName;
        return S_OK;
    }
    // Always reports version 90400 with success.
    HRESULT GetBuilderVersion(int32_t* uVersion, int32_t* Result) override {
        *uVersion = 90400;
        *Result = 0;
        return S_OK;
    }
    // Validity depends only on the extension, compared case-sensitively.
    HRESULT IsValidFilename(const std::string& sFilename, VARIANT_BOOL* valid) override {
        const std::string ext = std::filesystem::path(sFilename).extension().string();
        *valid = ToVariantBool(ext == ".fmb" || ext == ".olb" || ext == ".pll" || ext == ".mmb");
        return S_OK;
    }
    HRESULT GetFPValueName(int32_t, int32_t, std::string* name) override {
        name->clear();
        return S_OK;
    }
    // Indices start at 1. qpcCode gives Trigger Text at 1; any other class gives Prompt at 1 and
    // Hint at 2; anything else gives 0.
    HRESULT GetClassFP(QltPropClass uClass, int32_t uIndex, int32_t* uFP) override {
        static const std::vector<int32_t> code{fpTriggerText};
        static const std::vector<int32_t> display{fpPrompt, fpHint};
        const auto& list = uClass == qpcCode ? code : display;
        *uFP = uIndex >= 1 && static_cast<size_t>(uIndex) <= list.size() ? list[uIndex - 1] : 0;
        return S_OK;
    }
    HRESULT IsValidChildType(int32_t, int32_t, VARIANT_BOOL* valid) override {
        *valid = VARIANT_TRUE;
        return S_OK;
    }
    // Only qfnParseOLT can be reported as implemented, and only while ParseOlt is set.
    HRESULT IsImplemented(QltFunction qfn, VARIANT_BOOL* implemented) override {
        *implemented = ToVariantBool(qfn == qfnParseOLT && world_->ParseOlt);
        return S_OK;
    }
    HRESULT GetDisplayTextFPCode(int32_t, int32_t, std::string* code) override {
        code->clear();
        return S_OK;
    }
    // A fault applies before anything is recorded or created. The result is an ownerless node that
    // holds the cell size as Width and Height, for SetCoordSystem to read.
    HRESULT CreateCoordSys(int32_t uCoordSys, int32_t uRealUnit, VARIANT_BOOL bDefaultFontScaling,
                           int32_t uCellWidth, int32_t uCellHeight, IQltObject** oCoordSys,
                           int32_t* Result) override {
        *oCoordSys = nullptr;
        HRESULT hr;
        if (world_->ApplyFault("CreateCoordSys", nullptr, -1, Result, hr))
            return hr;
        world_->Calls.push_back("CreateCoordSys " + std::to_string(uCoordSys) + " " +
                                std::to_string(uRealUnit) + " " +
                                (bDefaultFontScaling ? "scaled" : "unscaled") + " " +
                                std::to_string(uCellWidth) + "x" + std::to_string(uCellHeight));
        const int32_t cs = world_->NewNode(0, fkCoord, "");
        world_->SetNum(cs, fpWidth, uCellWidth);
        world_->SetNum(cs, fpHeight, uCellHeight);
        world_->Node(cs).loaded = true;  // stands alone: its own "module"
        *oCoordSys = world_->Wrap(cs).Detach();
        return S_OK;
    }

  private:
    std::shared_ptr<TFakeForms> world_;
};

}  // namespace

const char* TFakeForms::TypeConstName(int32_t type) {
    return TypeRow(type).constName;
}

const char* TFakeForms::PropName(int32_t prop) {
    return prop >= 0 && prop <= fpMaxProp ? kProps[prop].name : "";
}

int32_t TFakeForms::PropType(int32_t prop) {
    return prop >= 0 && prop <= fpMaxProp ? kProps[prop].type : qptUnknown;
}

bool TFakeForms::TypeHasProp(int32_t type, int32_t prop) {
    const auto& props = TypeRow(type).props;
    return std::find(props.begin(), props.end(), prop) != props.end();
}

bool TFakeForms::IsReadOnly(int32_t type, int32_t prop) {
    const auto& ro = TypeRow(type).readOnly;
    // A property the type does not have counts as read-only, so Writable and GetFFONextFP treat it
    // as not writable.
    return !TypeHasProp(type, prop) || std::find(ro.begin(), ro.end(), prop) != ro.end();
}

int32_t TFakeForms::ListPropOf(int32_t type) {
    return TypeRow(type).listProp;
}

QltObjectType TFakeForms::QltTypeOf(int32_t type) {
    return TypeRow(type).qltType;
}

const std::vector<int32_t>& TFakeForms::TypeProps(int32_t type) {
    return TypeRow(type).props;
}

// Handles come from a counter, so none is reused after a deletion. An ownerless node is its own
// module; any other node takes its owner's module and is appended to the owner's list for its
// type.
int32_t TFakeForms::NewNode(int32_t owner, int32_t type, const std::string& name) {
    TFakeNode node;
    node.handle = nextHandle_++;
    node.type = type;
    node.name = name;
    node.owner = owner;
    node.module = owner ? Node(owner).module : node.handle;
    if (owner)
        Node(owner).lists[ListPropOf(type)].push_back(node.handle);
    const int32_t h = node.handle;
    nodes_.emplace(h, std::move(node));
    return h;
}

int32_t TFakeForms::AddModule(const std::string& fileName, const std::string& name, int32_t type) {
    const int32_t h = NewNode(0, type, name);
    Node(h).fileName = fileName;
    return h;
}

int32_t TFakeForms::Add(int32_t owner, int32_t type, const std::string& name) {
    return NewNode(owner, type, name);
}

// Library-tab members go into the tab's members vector, not into a property list. Find and the
// list branch of GetObjProp therefore never see them, while FindObjByPos and NextSibling do.
int32_t TFakeForms::AddMember(int32_t tab, int32_t type, const std::string& name) {
    const int32_t h = nextHandle_++;
    TFakeNode node;
    node.handle = h;
    node.type = type;
    node.name = name;
    node.owner = tab;
    node.module = Node(tab).module;
    nodes_.emplace(h, std::move(node));
    Node(tab).members.push_back(h);
    return h;
}

// Walks a dot-separated path from the module, taking at each step the first child with that name
// across all list properties. For example, "B1.I2" finds child B1 and then its child I2. A name
// that is not found makes current 0 and ends the walk; an empty path returns the module itself.
int32_t TFakeForms::Find(int32_t module, const std::string& path) const {
    int32_t current = module;
    size_t begin = 0;
    while (current && begin <= path.size() && !path.empty()) {
        size_t dot = path.find('.', begin);
        if (dot == std::string::npos)
            dot = path.size();
        const std::string name = path.substr(begin, dot - begin);
        int32_t found = 0;
        for (const auto& [prop, children] : nodes_.at(current).lists)
            for (int32_t child : children)
                if (!found && nodes_.at(child).name == name)
                    found = child;
        current = found;
        begin = dot + 1;
    }
    return current;
}

// Returns, in list order, the names of h's children under list property p; an absent list gives an
// empty vector.
std::vector<std::string> TFakeForms::ChildNames(int32_t h, int32_t p) const {
    std::vector<std::string> names;
    const auto& lists = nodes_.at(h).lists;
    if (auto it = lists.find(p); it != lists.end())
        for (int32_t child : it->second)
            names.push_back(nodes_.at(child).name);
    return names;
}

// Faults are checked in order, and the first match wins. A fault must match the call name, then
// its object name if it has one (calls without a node never match those), then its property if
// that is not negative. A Status fault sets Result and answers S_OK; on a call without a Result it
// falls back to an error HRESULT carrying the fault's message.
bool TFakeForms::ApplyFault(const char* call, const TFakeNode* node, int32_t prop, int32_t* result,
                            HRESULT& hr) {
    for (const TFakeFault& f : faults_) {
        if (f.call != call)
            continue;
        if (!f.object.empty() && (!node || node->name != f.object))
            continue;
        if (f.prop >= 0 && f.prop != prop)
            continue;
        if (f.kind == TFaultKind::Throw)
            throw std::runtime_error(f.message);
        if (f.kind == TFaultKind::Status && result) {
            *result = f.status;
            hr = S_OK;
        } else {
            hr = SetErrorMessage(f.message);
        }
        return true;
    }
    return false;
}

// shared_from_this needs the world to be owned by a shared_ptr, as TScopedFakeClient does; every
// API and object then keeps the world alive.
TComPtr<IQltOpenApi> TFakeForms::CreateApi() {
    return TComPtr<IQltOpenApi>::Attach(new TFakeApi(shared_from_this()));
}

TComPtr<IQltFileObject> TFakeForms::Wrap(int32_t h) {
    return TComPtr<IQltFileObject>::Attach(new TFakeObject(shared_from_this(), h));
}

// Takes a snapshot of the source first, so children added to the live source during the copy (when
// a node is copied under itself) are not copied again. Children are copied recursively under their
// own names. Members and subclassedFrom are not copied, and refs still point at the original
// targets.
int32_t TFakeForms::CopySubtree(int32_t source, int32_t newOwner, const std::string& name) {
    const TFakeNode original = Node(source);
    const int32_t copy = NewNode(newOwner, original.type, name);
    TFakeNode& node = Node(copy);
    node.bools = original.bools;
    node.nums = original.nums;
    node.texts = original.texts;
    node.refs = original.refs;
    node.realObj = original.realObj;
    for (const auto& [prop, children] : original.lists)
        for (int32_t child : children)
            CopySubtree(child, copy, Node(child).name);
    return copy;
}

// Unlinks the node from its owner's lists and members, marks it deleted and recurses into its list
// children. Nodes stay in the table, so their handles still resolve, with deleted set.
void TFakeForms::DeleteSubtree(int32_t h) {
    TFakeNode& node = Node(h);
    if (node.owner) {
        for (auto& [prop, children] : Node(node.owner).lists)
            std::erase(children, h);
        std::erase(Node(node.owner).members, h);
    }
    std::vector<int32_t> children;
    for (const auto& [prop, list] : node.lists)
        children.insert(children.end(), list.begin(), list.end());
    node.deleted = true;
    node.lists.clear();
    for (int32_t child : children) {
        Node(child).owner = 0;  // detached first, so it does not touch this node's lists
        DeleteSubtree(child);
    }
}

// Looks for the entry after h first in the owner's list for h's type and then in the owner's
// members. A last entry, or a node without an owner, gives 0.
int32_t TFakeForms::NextSibling(int32_t h) const {
    const TFakeNode& node = nodes_.at(h);
    if (!node.owner)
        return 0;
    const TFakeNode& owner = nodes_.at(node.owner);
    auto next = [h](const std::vector<int32_t>& list) -> int32_t {
        auto it = std::find(list.begin(), list.end(), h);
        return it != list.end() && it + 1 != list.end() ? *(it + 1) : 0;
    };
    if (auto it = owner.lists.find(ListPropOf(node.type)); it != owner.lists.end())
        if (const int32_t n = next(it->second))
            return n;
    return next(owner.members);
}

// Only ownerless, undeleted nodes with a file name can load. The first one whose file name matches
// in full, or by its last path component, is marked loaded. For example, loading
// "dir/customers.fmb" finds a module added as "customers.fmb".
int32_t TFakeForms::LoadModule(const std::string& fileName) {
    const std::string wanted = std::filesystem::path(fileName).filename().string();
    for (auto& [h, node] : nodes_) {
        if (node.owner || node.fileName.empty() || node.deleted)
            continue;
        if (node.fileName == fileName ||
            std::filesystem::path(node.fileName).filename().string() == wanted) {
            node.loaded = true;
            return h;
        }
    }
    return 0;
}

// Codes 1 to 3 have fixed texts; any other code, 0 included, gives "Fake error" followed by the
// number.
std::string TFakeForms::ErrorText(int32_t code) const {
    switch (code) {
        case 1:
            return "Failed";
        case 2:
            return "Yes";
        case 3:
            return "No";
        default:
            return "Fake error " + std::to_string(code);
    }
}

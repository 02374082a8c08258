/*
 * Implements the guarded client and the program-wide state around it. Without an adapter, each
 * method answers from the built-in catalogue. With one, it runs the adapter call through
 * RunAdapterCall, which turns a failing HRESULT or an exception into message text, and then
 * through Guard, which shows that text so the method can return its default. The bulk-read
 * interfaces are looked up once per client, and their answers are checked for order and range
 * before any caller sees them. One TClientState holds the client, a fallback demo client, the
 * selected adapter and the version text. CreateQltOpenApi and DestroyQltOpenApi replace the
 * client, and QltOpenApi answers the demo client while none exists.
 */
#include "client/qlt_open_api.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <utility>

#include "client/notifier.h"
#include "client/type_names.h"
#include "platform/com_server.h"
#include "platform/registry.h"

namespace {

// Registry location, under the current user, of the stored adapter selection.
constexpr const char* kSettingsKey = "Software\\Norvane\\Quillet";
constexpr const char* kSelectionValue = "QltGuid";

struct TDefProp {
    const char* name;
    int32_t type;
};
// The built-in catalogue of no-adapter mode: properties 1 to 5 and types 1 to 3.
constexpr TDefProp kDefProps[] = {
    {"Name", qptText},     {"Font Name", qptText}, {"Visible", qptBoolean},
    {"Width", qptNumeric}, {"Height", qptNumeric},
};
// Type names of no-adapter mode, indexed by type number minus 1, so GetFFOName(1) is "Module";
// GetSelectableFFO maps indices 0 to 2 onto numbers 1 to 3.
constexpr const char* kDefTypes[] = {"Module", "Block", "Item"};

std::string UpperExtension(const std::string& fileName) {
    // Searching for the last dot or slash keeps a dot in a directory name from being taken for an
    // extension: "a.d/file" gives empty, and "x.fmb" gives ".FMB".
    const size_t dot = fileName.find_last_of("./");
    if (dot == std::string::npos || fileName[dot] != '.')
        return {};
    std::string ext = fileName.substr(dot);
    for (char& c : ext)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return ext;
}

// Used when a failed call left no message, so the user still sees the raw result code in
// hexadecimal.
std::string HresultText(HRESULT hr) {
    char text[32];
    std::snprintf(text, sizeof text, "Error 0x%08X", static_cast<unsigned>(hr));
    return text;
}

// Runs an adapter call; a failing result or an escaping exception becomes the message of the
// returned text, which is empty on success.
template <class TCall>
std::optional<std::string> RunAdapterCall(TCall&& call) {
    TakeErrorMessage();  // a message nobody took must not pass for this call's
    try {
        // A failing result takes whatever message the call left, and an empty one is replaced by
        // the hexadecimal code, so a failing HRESULT never produces an empty reason.
        const HRESULT hr = call();
        if (Succeeded(hr))
            return std::nullopt;
        std::string message = TakeErrorMessage();
        return message.empty() ? HresultText(hr) : message;
    } catch (const std::exception& e) {
        return std::string(e.what());
    } catch (...) {
        return std::string("Unknown exception");
    }
}

// The box shows the call's name, a blank line, and then the reason.
void ReportCallFailure(std::string_view callName, const std::string& message) {
    ShowMessage("Exception calling " + std::string(callName) + "\r\n\r\n" + message);
}

// The demo member is a client without an adapter, so QltOpenApi always has one to return, both
// before CreateQltOpenApi and after DestroyQltOpenApi.
struct TClientState {
    std::unique_ptr<TQltOpenApi> client;
    TQltOpenApi demo;  // answers while no client exists
    std::string selectedAdapter;
    std::string versionText;
};

// A function-local static, so the state is built on first use whatever order other statics start
// in.
TClientState& State() {
    static TClientState state;
    return state;
}

}  // namespace

// Wraps the call expression in a lambda so RunAdapterCall can catch what it throws. The lambda
// captures by reference, so out-parameters land in the caller's locals.
#define QLT_GUARDED(name, call) Guard(name, RunAdapterCall([&] { return call; }))

bool TQltOpenApi::Guard(std::string_view callName, std::optional<std::string> failure) {
    if (!failure)
        return true;
    ReportCallFailure(callName, *failure);
    return false;
}

void TQltOpenApi::Initialize() {
    if (api_)
        QLT_GUARDED("Initialize", api_->Initialize());
}

void TQltOpenApi::Finalize() {
    if (api_)
        QLT_GUARDED("Finalize", api_->Finalize());
}

int32_t TQltOpenApi::Connect(const std::string& sConnect) {
    // Result starts at 1, the failure value, and stays 1 with no adapter or a failed call. A
    // nonzero answer from a call that ran collects the adapter's reason for FailureReason.
    int32_t result = 1;
    // Cleared first, so a reason from an earlier failure does not outlive a success.
    failureReason_.clear();
    if (api_ && !QLT_GUARDED("Connect", api_->Connect(sConnect, &result)))
        result = 1;
    else if (result != 0)
        failureReason_ = TakeErrorMessage();  // the adapter leaves the reason of a refusal there
    return result;
}

int32_t TQltOpenApi::Disconnect() {
    int32_t result = 1;
    if (api_ && !QLT_GUARDED("Disconnect", api_->Disconnect(&result)))
        result = 1;
    return result;
}

int32_t TQltOpenApi::GetBuilderVersion(int32_t& uVersion) {
    int32_t result = 1;
    // uVersion is zeroed on every path that got no answer, so CreateQltOpenApi turns a missing
    // version into "0....".
    uVersion = 0;
    if (api_ && !QLT_GUARDED("GetBuilderVersion", api_->GetBuilderVersion(&uVersion, &result))) {
        uVersion = 0;
        result = 1;
    }
    return result;
}

std::string TQltOpenApi::GetErrorText(int32_t uError) {
    // Without an adapter the text is built from the number, so 5 gives "Error #5".
    if (!api_)
        return "Error #" + std::to_string(uError);
    std::string text;
    return QLT_GUARDED("GetErrorText", api_->GetErrorText(uError, &text)) ? text : std::string();
}

int32_t TQltOpenApi::GetFFOMax() {
    if (!api_)
        return static_cast<int32_t>(std::size(kDefTypes));
    int32_t max = 0;
    return QLT_GUARDED("GetFFOMax", api_->GetFFOMax(&max)) ? max : 0;
}

std::string TQltOpenApi::GetFFOName(int32_t uFFO) {
    if (!api_)
        return uFFO >= 1 && uFFO <= 3 ? kDefTypes[uFFO - 1] : "";
    std::string name;
    if (!QLT_GUARDED("GetFFOName", api_->GetFFOName(uFFO, &name)))
        return {};
    // Maps a known constant name to its display name, so "ALERT" becomes "Alert"; unknown names
    // pass unchanged.
    const char* display = TypeDisplayName(name);
    return display ? display : name;
}

bool TQltOpenApi::GetFFONextFP(int32_t uFFO, int32_t iFP, int32_t& uFP) {
    // Without an adapter, uFP is -1 and no next property exists.
    if (!api_) {
        uFP = -1;
        return false;
    }
    VARIANT_BOOL found = VARIANT_FALSE;
    auto failure = RunAdapterCall([&] { return api_->GetFFONextFP(uFFO, iFP, &uFP, &found); });
    if (!failure)
        return found != VARIANT_FALSE;
    // The message names the type and position asked for, so a failure inside a loop over
    // properties shows where it stopped.
    ReportCallFailure("GetFFONextFP " + std::to_string(uFFO) + " " + std::to_string(iFP), *failure);
    return false;
}

int32_t TQltOpenApi::GetFPMax() {
    if (!api_)
        return static_cast<int32_t>(std::size(kDefProps));
    int32_t max = 0;
    return QLT_GUARDED("GetFPMax", api_->GetFPMax(&max)) ? max : 0;
}

std::string TQltOpenApi::GetFPName(int32_t uFP) {
    if (!api_)
        return uFP >= 1 && uFP <= 5 ? kDefProps[uFP - 1].name : "";
    std::string name;
    return QLT_GUARDED("GetFPName", api_->GetFPName(uFP, &name)) ? name : std::string();
}

int32_t TQltOpenApi::GetFPType(int32_t uFP) {
    // In no-adapter mode, a property outside 1 to 5 answers qptUnknown; a failed adapter call
    // answers 0.
    if (!api_)
        return uFP >= 1 && uFP <= 5 ? kDefProps[uFP - 1].type : qptUnknown;
    int32_t type = 0;
    return QLT_GUARDED("GetFPType", api_->GetFPType(uFP, &type)) ? type : 0;
}

std::string TQltOpenApi::GetLibName() {
    if (!api_)
        return "qltdefault";
    std::string name;
    return QLT_GUARDED("GetLibName", api_->GetLibName(&name)) ? name : std::string();
}

int32_t TQltOpenApi::GetSelectableFFO(int32_t iFFO) {
    // Selectable index i maps to type i + 1 for i from 0 to 2, so 0 gives 1 ("Module"); any other
    // index gives -1.
    if (!api_)
        return iFFO >= 0 && iFFO <= 2 ? iFFO + 1 : -1;
    int32_t uFFO = -1;
    return QLT_GUARDED("GetSelectableFFO", api_->GetSelectableFFO(iFFO, &uFFO)) ? uFFO : -1;
}

bool TQltOpenApi::IsFPParsable(int32_t uFP) {
    if (!api_)
        return true;
    VARIANT_BOOL parsable = VARIANT_FALSE;
    return QLT_GUARDED("IsFPParsable", api_->IsFPParsable(uFP, &parsable)) &&
           parsable != VARIANT_FALSE;
}

bool TQltOpenApi::IsFPReadOnly(int32_t uFFO, int32_t uFP) {
    if (!api_)
        return false;
    VARIANT_BOOL readOnly = VARIANT_FALSE;
    return QLT_GUARDED("IsFPReadOnly", api_->IsFPReadOnly(uFFO, uFP, &readOnly)) &&
           readOnly != VARIANT_FALSE;
}

bool TQltOpenApi::IsValidFilename(const std::string& sFilename) {
    if (api_) {
        VARIANT_BOOL valid = VARIANT_FALSE;
        // A failed call falls through to the extension test, as no-adapter mode does: "form.fmb"
        // is valid, "form.txt" is not.
        if (QLT_GUARDED("IsValidFilename", api_->IsValidFilename(sFilename, &valid)))
            return valid != VARIANT_FALSE;
    }
    return UpperExtension(sFilename) == ".FMB";
}

int32_t TQltOpenApi::LoadFile(const std::string& sFilename, TComPtr<IQltFileObject>& obj) {
    // Reset first, so a caller never keeps a file object from an earlier load.
    obj.Reset();
    failureReason_.clear();
    if (!api_)
        return 1;
    int32_t result = 1;
    // After a failed call, any reference the adapter wrote is dropped, so a failed load never
    // hands out an object.
    if (!QLT_GUARDED("LoadFile", api_->LoadFile(sFilename, obj.Put(), &result))) {
        obj.Reset();
        return 1;
    }
    if (result != 0)
        failureReason_ = TakeErrorMessage();
    return result;
}

std::string TQltOpenApi::GetFPValueName(int32_t uFP, int32_t uValue) {
    if (!api_)
        return {};
    std::string name;
    return QLT_GUARDED("GetFPValueName", api_->GetFPValueName(uFP, uValue, &name)) ? name
                                                                                   : std::string();
}

bool TQltOpenApi::IsImplemented(QltFunction qfn) {
    if (!api_)
        return false;
    VARIANT_BOOL implemented = VARIANT_FALSE;
    return QLT_GUARDED("IsImplemented", api_->IsImplemented(qfn, &implemented)) &&
           implemented != VARIANT_FALSE;
}

std::string TQltOpenApi::GetDisplayTextFPCode(int32_t uFFO, int32_t uFP) {
    if (!api_)
        return {};
    std::string code;
    return QLT_GUARDED("GetDisplayTextFPCode", api_->GetDisplayTextFPCode(uFFO, uFP, &code))
               ? code
               : std::string();
}

int32_t TQltOpenApi::GetClassFP(QltPropClass uClass, int32_t uIndex) {
    if (!api_)
        return 0;
    int32_t uFP = 0;
    return QLT_GUARDED("GetClassFP", api_->GetClassFP(uClass, uIndex, &uFP)) ? uFP : 0;
}

int32_t TQltOpenApi::CreateCoordSys(int32_t uCoordSys, int32_t uRealUnit, bool bDefaultFontScaling,
                                    int32_t uCellWidth, int32_t uCellHeight,
                                    TComPtr<IQltObject>& oCoordSys) {
    oCoordSys.Reset();
    if (!api_)
        return 0;
    // Unlike most methods, both no-adapter mode and a failed call answer 0 here, with the
    // coordinate system left empty.
    int32_t result = 0;
    if (!QLT_GUARDED("CreateCoordSys",
                     api_->CreateCoordSys(uCoordSys, uRealUnit, ToVariantBool(bDefaultFontScaling),
                                          uCellWidth, uCellHeight, oCoordSys.Put(), &result))) {
        oCoordSys.Reset();
        return 0;
    }
    return result;
}

bool TQltOpenApi::GetPropValues(IQltObject* obj, std::span<const int32_t> props,
                                std::span<const int32_t> types, std::span<QltPropValue> values,
                                int32_t& found) {
    found = 0;
    // Mismatched spans are refused before any call, because the adapter reads props.size() entries
    // of props and types and writes up to that many values.
    if (!api_ || !obj || types.size() != props.size() || values.size() < props.size())
        return false;
    // The interface query runs once per client. RunAdapterCall swallows any exception from As and
    // leaves propValues_ null, so later calls return false at once.
    if (!propValuesAsked_) {
        propValuesAsked_ = true;
        RunAdapterCall([&] {
            propValues_ = api_.As<IQltPropValues>(IID_IQltPropValues);
            return S_OK;
        });
    }
    if (!propValues_)
        return false;
    // A failure is not shown: the reads one by one that follow report what is wrong.
    const bool read = !RunAdapterCall([&] {
        return propValues_->GetPropValues(obj, static_cast<int32_t>(props.size()), props.data(),
                                          types.data(), values.data(), &found);
    });
    // The answer is trusted only when it passes InRequestOrder; otherwise found is reset, so no
    // caller uses a partial answer.
    const bool sound = read && InRequestOrder(values, found, props.size());
    if (!sound)
        found = 0;
    return sound;
}

bool TQltOpenApi::InRequestOrder(std::span<const QltPropValue> values, int32_t found,
                                 size_t count) {
    // Entries must name the request's properties in order, so that the caller can trust them.
    if (found < 0 || static_cast<size_t>(found) > count)
        return false;
    // Indices must rise strictly and stay below count, and found may not exceed count. For a
    // request of 3, indices 0, 2 pass, while 2, 1 or 0, 3 fail.
    for (int32_t i = 0; i < found; ++i) {
        const int32_t index = values[static_cast<size_t>(i)].Index;
        if (index < 0 || static_cast<size_t>(index) >= count ||
            (i > 0 && index <= values[static_cast<size_t>(i) - 1].Index))
            return false;
    }
    return true;
}

// The same once-only lookup as for the property-value interface, shared by GetValueChanges,
// GetSharedValues, GetChildren and ReadTree.
IQltBulkReads* TQltOpenApi::BulkReads() {
    if (!api_)
        return nullptr;
    if (!bulkReadsAsked_) {
        bulkReadsAsked_ = true;
        RunAdapterCall([&] {
            bulkReads_ = api_.As<IQltBulkReads>(IID_IQltBulkReads);
            return S_OK;
        });
    }
    return bulkReads_.Get();
}

bool TQltOpenApi::GetValueChanges(IQltObject* obj, std::span<const int32_t> props,
                                  std::span<const int32_t> types, std::span<QltPropValue> values,
                                  int32_t& found, int32_t& shared) {
    found = 0;
    shared = 0;
    IQltBulkReads* bulk = BulkReads();
    if (!bulk || !obj || types.size() != props.size() || values.size() < props.size())
        return false;
    // A failure is not shown: the reads that follow instead report what is wrong.
    const bool read = !RunAdapterCall([&] {
        return bulk->GetValueChanges(obj, static_cast<int32_t>(props.size()), props.data(),
                                     types.data(), &shared, values.data(), &found);
    });
    // On an unsound answer, shared is reset along with found, so no caller asks GetSharedValues
    // for entries of a rejected read.
    const bool sound = read && InRequestOrder(values, found, props.size());
    if (!sound) {
        found = 0;
        shared = 0;
    }
    return sound;
}

bool TQltOpenApi::GetSharedValues(int32_t shared, std::span<QltPropValue> values, int32_t& found) {
    found = 0;
    IQltBulkReads* bulk = BulkReads();
    if (!bulk)
        return false;
    const bool read = !RunAdapterCall([&] {
        return bulk->GetSharedValues(shared, static_cast<int32_t>(values.size()), values.data(),
                                     &found);
    });
    // The shared entries are checked against values.size(), which the caller passes as the request
    // size.
    const bool sound = read && InRequestOrder(values, found, values.size());
    if (!sound)
        found = 0;
    return sound;
}

bool TQltOpenApi::GetChildren(IQltObject* obj, std::span<const int32_t> props,
                              std::vector<QltChild>& children) {
    // Releasing first drops references left from a previous call, so the same vector can be reused
    // without leaking.
    ReleaseChildren(children);
    IQltBulkReads* bulk = BulkReads();
    if (!bulk || !obj)
        return false;
    const bool read = !RunAdapterCall([&] {
        return bulk->GetChildren(obj, static_cast<int32_t>(props.size()), props.data(), &children);
    });
    bool sound = read;
    // Each child needs an object and an index into props that never goes back. Equal indices in a
    // row pass, since one property can own many objects.
    for (size_t i = 0; sound && i < children.size(); ++i)
        sound = children[i].Object && children[i].Index >= 0 &&
                static_cast<size_t>(children[i].Index) < props.size() &&
                (i == 0 || children[i].Index >= children[i - 1].Index);
    // A rejected answer releases every reference it brought, so the caller gets either a checked
    // list or an empty one.
    if (!sound)
        ReleaseChildren(children);
    return sound;
}

bool TQltOpenApi::ReadTree(IQltObject* obj, const std::vector<std::vector<int32_t>>& props,
                           const std::vector<std::vector<int32_t>>& types,
                           std::span<const int32_t> childProps, QltTree& tree,
                           bool& everyValueRead) {
    tree = {};
    everyValueRead = false;
    IQltBulkReads* bulk = BulkReads();
    if (!bulk || !obj || props.size() != types.size())
        return false;
    // The per-type lists are flattened into parallel arrays of counts and pointers for the
    // adapter. A type whose types list differs in length from its props list aborts before the
    // call.
    std::vector<int32_t> counts(props.size());
    std::vector<const int32_t*> propLists(props.size());
    std::vector<const int32_t*> typeLists(props.size());
    for (size_t t = 0; t < props.size(); ++t) {
        if (types[t].size() != props[t].size())
            return false;
        counts[t] = static_cast<int32_t>(props[t].size());
        propLists[t] = props[t].data();
        typeLists[t] = types[t].data();
    }
    const bool read = !RunAdapterCall([&] {
        return bulk->ReadTree(obj, static_cast<int32_t>(props.size()), counts.data(),
                              propLists.data(), typeLists.data(),
                              static_cast<int32_t>(childProps.size()), childProps.data(), &tree);
    });
    // Every object must come after its owner, every value entry must name a property of its
    // object's request, in order, and every text must start inside Texts, which ends with a
    // zero, so that the caller can trust them.
    const auto textSize = static_cast<uint64_t>(tree.Texts.size());
    // -1 (no text) or a start inside Texts, in one comparison.
    auto textFits = [&](int32_t at) { return static_cast<uint64_t>(int64_t{at} + 1) <= textSize; };
    // Object 0 must be the root, with owner -1. Texts, when present, must end in a zero, so every
    // text start inside it reaches a terminator.
    bool sound = read && !tree.Objects.empty() && tree.Objects[0].Owner == -1 &&
                 (tree.Texts.empty() || tree.Texts.back() == '\0');
    // The results are seen with the entries they belong to; entries that no object or more
    // than one holds are looked at on their own below.
    bool failed = false;
    // next follows the value ranges laid end to end. Ranges (0,2) then (2,3) bring it to 2 and
    // then 5. The first gap or overlap sets it to SIZE_MAX, where it stays.
    size_t next = 0;
    for (size_t i = 0; sound && i < tree.Objects.size(); ++i) {
        const QltTreeObject& o = tree.Objects[i];
        // An owner must come earlier in the list, so every owner is seen before the objects it
        // holds; Index names which child property reached the object.
        sound = (i == 0 || (o.Owner >= 0 && static_cast<size_t>(o.Owner) < i && o.Index >= 0 &&
                            static_cast<size_t>(o.Index) < childProps.size())) &&
                o.Type >= 0 && textFits(o.Name) && o.FirstValue >= 0 && o.ValueCount >= 0 &&
                static_cast<size_t>(o.FirstValue) + static_cast<size_t>(o.ValueCount) <=
                    tree.Values.size();
        if (!sound)
            break;
        // A type outside the request gets count 0, so any value entry of such an object fails the
        // check below.
        const size_t count = static_cast<size_t>(o.Type) < props.size()
                                 ? props[static_cast<size_t>(o.Type)].size()
                                 : 0;
        next = next == static_cast<size_t>(o.FirstValue) ? next + static_cast<size_t>(o.ValueCount)
                                                         : SIZE_MAX;
        int32_t previous = -1;
        const auto first = static_cast<size_t>(o.FirstValue);
        for (size_t k = 0; sound && k < static_cast<size_t>(o.ValueCount); ++k) {
            const QltTreeValue& v = tree.Values[first + k];
            // Value indices rise strictly within an object and stay below its type's request size.
            // A nonzero Result is only collected here, since one failed value does not make the
            // tree unsound.
            sound = textFits(v.Text) && v.Index > previous && static_cast<size_t>(v.Index) < count;
            previous = v.Index;
            failed |= v.Result != 0;
        }
    }
    if (!sound) {
        tree = {};
        return false;
    }
    // When the ranges did not tile Values exactly, some entries belong to no object or to several;
    // for example, two objects both naming entries 0 to 1 leave next at SIZE_MAX. Every entry's
    // Result is then checked directly.
    if (next != tree.Values.size())
        for (const QltTreeValue& v : tree.Values)
            failed |= v.Result != 0;
    everyValueRead = !failed;
    return true;
}

void TQltOpenApi::ReleaseChildren(std::vector<QltChild>& children) {
    // Each child arrived with a reference that is released here. The vector is then emptied, so no
    // pointer is released twice.
    for (QltChild& c : children)
        if (c.Object)
            c.Object->Release();
    children.clear();
}

#undef QLT_GUARDED

TQltOpenApi& QltOpenApi() {
    TClientState& s = State();
    // Without a client, callers get the demo member, so a call between DestroyQltOpenApi and
    // CreateQltOpenApi runs in no-adapter mode.
    return s.client ? *s.client : s.demo;
}

const std::string& SelectedAdapter() {
    return State().selectedAdapter;
}

void SetSelectedAdapter(const std::string& adapter) {
    State().selectedAdapter = adapter;
}

const std::string& OpenApiVersionText() {
    return State().versionText;
}

void ReadSelection() {
    // A missing key leaves the current selection. An existing key without the value reads as
    // empty, which CreateQltOpenApi treats as no adapter.
    if (!RegKeyExists(THive::CurrentUser, kSettingsKey))
        return;
    std::string value =
        RegReadString(THive::CurrentUser, kSettingsKey, kSelectionValue).value_or("");
    // The Windows program read the value into a 257-byte buffer and stopped at its first zero.
    value = value.substr(0, std::min(value.find('\0'), size_t{256}));
    State().selectedAdapter = value;
}

void WriteSelection() {
    // A failed write leaves the in-memory selection as it was.
    RegWriteString(THive::CurrentUser, kSettingsKey, kSelectionValue, State().selectedAdapter);
}

std::string MakeOpenApiVersionText(int32_t builderVersion) {
    // Pieces are cut from the decimal digits: 9012 gives "9.0.12..", and a negative number keeps
    // its minus sign as the first piece.
    const std::string s = std::to_string(builderVersion);
    auto piece = [&s](size_t from, size_t length) {
        return from < s.size() ? s.substr(from, length) : std::string();
    };
    return piece(0, 1) + "." + piece(1, 1) + "." + piece(2, 2) + "." + piece(4, 2) + "." +
           piece(6, 2);
}

void CreateQltOpenApi() {
    // Destroying first finalizes any adapter still in use before the new one is created.
    DestroyQltOpenApi();
    TClientState& s = State();
    // The client starts in no-adapter mode and is replaced only when creation succeeds, so every
    // failure below still leaves a usable client.
    auto client = std::make_unique<TQltOpenApi>();
    if (!s.selectedAdapter.empty()) {
        TComPtr<IQltOpenApi> api;
        std::string error;
        if (const auto clsid = ParseGuid(s.selectedAdapter); !clsid) {
            error = "\"" + s.selectedAdapter + "\" is not a class identifier in braced GUID form";
        } else {
            try {
                if (Failed(CreateInstance(*clsid, IID_IQltOpenApi,
                                          reinterpret_cast<void**>(api.Put()), &error)))
                    api.Reset();
            } catch (const std::exception& e) {
                error = e.what();
                api.Reset();
            }
        }
        if (api) {
            client = std::make_unique<TQltOpenApi>(std::move(api));
            // Initialize runs only on a created adapter; a failure is shown by the guard, but the
            // client is kept.
            client->Initialize();
        } else {
            ShowMessage("Error loading class " + s.selectedAdapter + "\r\n\r\n" + error +
                        "\r\n\r\nReverting to demo mode");
        }
    }
    s.client = std::move(client);
    int32_t version = 0;
    // The version comes from the installed client, so demo mode and a failed call both give the
    // text for 0.
    s.client->GetBuilderVersion(version);
    s.versionText = MakeOpenApiVersionText(version);
}

std::unique_ptr<TQltOpenApi> SetQltOpenApiForTesting(std::unique_ptr<TQltOpenApi> client) {
    // Swaps in the client without Finalize or Initialize and returns the old one, so the caller
    // can restore it later.
    return std::exchange(State().client, std::move(client));
}

void DestroyQltOpenApi() {
    TClientState& s = State();
    if (!s.client)
        return;
    // Only a client with an adapter is finalized. The demo member is never touched, so QltOpenApi
    // keeps answering afterwards.
    if (s.client->HasAdapter())
        s.client->Finalize();
    s.client.reset();
}

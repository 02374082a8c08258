/*
 * Implements the adapter's API object on top of the Open API. Initialize creates the context and
 * then fills the property and type-name caches that the catalogue methods answer from, and
 * Finalize destroys that context. LoadFile picks a loader through ModuleKindOf, and CreateCoordSys
 * builds a coordinate system; each hands out a new wrapper whose site points at context_, so the
 * wrapper reads whatever context the object holds at the time of each call. The bulk readers
 * convert the caller's property numbers into member buffers that each call overwrites. Every
 * method body runs inside Guarded.
 */
#include "qlt_open_api.h"

#include <algorithm>
#include <stdexcept>

#include "openapi/property_def.h"
#include "platform/exception_log.h"
#include "guarded.h"

namespace {

// Indexed by status number: the table has 34 entries, so they cover statuses 0 to 33. GetErrorText
// also caps the index at build_.maxStatus.
const char* const kStatusTexts[] = {
    "Success",
    "Failed",
    "Yes",
    "No",
    "Bad Context",
    "Bad Property",
    "Bad Argument",
    "Bad Type",
    "Wrong Object",
    "Wrong Parent",
    "Null Object",
    "Null Container",
    "Null Property",
    "Not Connected",
    "Out of Memory",
    "No Message File Found",
    "Generation Failed",
    "Not Yet Implemented",
    "Type Mismatch",
    "Warning",
    "Null Data",
    "Invalid Data",
    "Invalid Index",
    "No Such Property",
    "No Instance Handle",
    "Object Not Unique",
    "Object Not Found",
    "Not in Translation Mode",
    "Bad Database Context",
    "Missing Subclassed Module",
    "Duplicate String ID",
    "Value out of Range",
    "File not Found",
    "Missing Library Module",
};

// The texts of the module file statuses that the Open API library of this project adds to
// every generation's (D2FS_FILE_CHANGED and on).
const char* const kFileStatusTexts[] = {
    "Module Changed on Disk",
    "Module in Use by Another Run",
    "Not a Regular File",
};
// Equals the entry count of kStatusTexts, so the file statuses carry on directly after the last
// general text. For example, 35 maps to kFileStatusTexts[1].
constexpr int32_t kFirstFileStatus = 34;

// Takes its argument by value and upper-cases that copy. Letters outside a to z, including bytes
// of multibyte characters, pass through unchanged.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')  // ASCII only: the C library's toupper follows the locale
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Inclusive on both ends. A negative max therefore accepts no value at all.
bool InRange(int32_t value, int32_t max) {
    return value >= 0 && value <= max;
}

}  // namespace

// Compares only the part after the last '/', upper-cased, so "dir/Orders_fmb.xml" becomes
// "ORDERS_FMB.XML" and gives mkForm.
std::optional<TModuleKind> ModuleKindOf(const std::string& fileName) {
    const size_t slash = fileName.find_last_of('/');
    const std::string name =
        Upper(slash == std::string::npos ? fileName : fileName.substr(slash + 1));
    struct TConverterName {
        const char* suffix;
        TModuleKind kind;
    };
    // The converter names are tried before the plain extension, because their extension ".XML"
    // alone maps to no kind.
    static const TConverterName kConverterNames[] = {
        {"_FMB.XML", mkForm}, {"_MMB.XML", mkMenu}, {"_OLB.XML", mkObjectLibrary}};
    for (const TConverterName& c : kConverterNames) {
        const std::string_view suffix = c.suffix;
        // The name must be longer than the suffix, so a bare "_fmb.xml" is not taken as a
        // converter name. It then falls through to ".XML" and gives nullopt.
        if (name.size() > suffix.size() && name.ends_with(suffix))
            return c.kind;
    }
    // Only the text from the last point counts as the extension, so "a.b.pll" gives ".PLL" and
    // mkLibrary. A name without a point gives nullopt.
    const size_t point = name.find_last_of('.');
    if (point == std::string::npos)
        return std::nullopt;
    const std::string ext = name.substr(point);
    if (ext == ".FMB")
        return mkForm;
    if (ext == ".MMB")
        return mkMenu;
    if (ext == ".PLL")
        return mkLibrary;
    if (ext == ".OLB")
        return mkObjectLibrary;
    return std::nullopt;
}

TQltOpenApi::TQltOpenApi(const TAdapterBuild& build, TServerLocks* locks)
    : TComObject(locks), build_(build) {}

// Reads through context_, so it must run after the context is created; Initialize keeps that
// order.
void TQltOpenApi::FillCaches() {
    // Each type's list in two parts: every property, then again the writable ones.
    const TGeneration& generation = build_.generation();
    // One list per type number from 0 to ffoMax inclusive, hence the + 1.
    propLists_.assign(static_cast<size_t>(build_.ffoMax) + 1, {});
    for (int32_t type = 0; type <= build_.ffoMax; ++type) {
        auto& list = propLists_[static_cast<size_t>(type)];
        for (const TPropListEntry& entry : generation.PropertyList(type))
            list.push_back(entry.number);
        // The second pass appends the writable properties again. A type with three properties, one
        // of them writable, gets a list of four; GetFFONextFP index 3 then yields the writable
        // one.
        for (const TPropListEntry& entry : generation.PropertyList(type))
            if (entry.writable)
                list.push_back(entry.number);
    }
    props_.assign(static_cast<size_t>(build_.fpMax) + 1, {});
    for (int32_t i = 0; i <= build_.fpMax; ++i) {
        TPropInfo& info = props_[static_cast<size_t>(i)];
        // Only the low eight bits of the Open API's type value are kept.
        info.type = d2fprgt_GetType(context_, static_cast<d2fprop>(i)) & 0xFF;
        char* name = nullptr;
        // A property without a name, or whose name read fails, keeps the empty name that GetFPName
        // then returns.
        if (d2fprgn_GetName(context_, static_cast<d2fprop>(i), &name) == D2FS_SUCCESS && name &&
            *name)
            info.name = name;
    }
    typeNames_.clear();
    // Every type first gets the placeholder "Type #n", so a type whose constant name cannot be
    // read still has a text.
    for (int32_t n = 0; n <= build_.ffoMax; ++n)
        typeNames_.push_back("Type #" + std::to_string(n));
    for (int32_t n = 0; n <= build_.ffoMax; ++n) {
        char* name = nullptr;
        if (d2fobgcn_GetConstName(context_, static_cast<d2fotyp>(n), &name) == D2FS_SUCCESS &&
            name && *name)
            typeNames_[static_cast<size_t>(n)] = name;
    }
}

HRESULT TQltOpenApi::Initialize() {
    return Guarded([&] {
        // The attributes are reset before each create, so a second Initialize does not pass on the
        // values of the first.
        attributes_ = {};
        d2fctxcr_Create(&context_, &attributes_);
        // The log names the failure, and the rethrow lets the exception still reach Guarded.
        try {
            FillCaches();
        } catch (const std::exception& e) {
            LogException("InitOACache", e);
            throw;
        }
    });
}

HRESULT TQltOpenApi::Finalize() {
    return Guarded([&] {
        d2fctxde_Destroy(context_);
        // Wrappers read the context through a pointer to this field, so after Finalize they see 0
        // rather than the destroyed context.
        context_ = 0;
    });
}

HRESULT TQltOpenApi::GetFFOMax(int32_t* max) {
    return Guarded([&] { *max = build_.ffoMax; });
}

HRESULT TQltOpenApi::GetFPMax(int32_t* max) {
    return Guarded([&] { *max = build_.fpMax; });
}

// iFFO is a position in the build's selectable list; any position outside it gives -1.
HRESULT TQltOpenApi::GetSelectableFFO(int32_t iFFO, int32_t* uFFO) {
    return Guarded([&] {
        *uFFO = iFFO >= 0 && static_cast<size_t>(iFFO) < build_.selectable.size()
                    ? build_.selectable[static_cast<size_t>(iFFO)]
                    : -1;
    });
}

// An out-of-range type gives an empty name, not the placeholder.
HRESULT TQltOpenApi::GetFFOName(int32_t uFFO, std::string* name) {
    return Guarded([&] {
        *name = InRange(uFFO, build_.ffoMax) && static_cast<size_t>(uFFO) < typeNames_.size()
                    ? typeNames_[static_cast<size_t>(uFFO)]
                    : std::string();
    });
}

HRESULT TQltOpenApi::GetFPName(int32_t uFP, std::string* name) {
    return Guarded([&] {
        *name = InRange(uFP, build_.fpMax) && static_cast<size_t>(uFP) < props_.size()
                    ? props_[static_cast<size_t>(uFP)].name
                    : std::string();
    });
}

HRESULT TQltOpenApi::GetFPType(int32_t uFP, int32_t* type) {
    return Guarded([&] {
        *type = InRange(uFP, build_.fpMax) && static_cast<size_t>(uFP) < props_.size()
                    ? props_[static_cast<size_t>(uFP)].type
                    : qptUnknown;
    });
}

// iFP walks the concatenated list that FillCaches built: all properties first, then the writable
// ones. On any bad type or index the outputs stay at 0 and VARIANT_FALSE.
HRESULT TQltOpenApi::GetFFONextFP(int32_t uFFO, int32_t iFP, int32_t* uFP, VARIANT_BOOL* found) {
    return Guarded([&] {
        *uFP = 0;
        *found = VARIANT_FALSE;
        if (!InRange(uFFO, build_.ffoMax) || static_cast<size_t>(uFFO) >= propLists_.size())
            return;
        const auto& list = propLists_[static_cast<size_t>(uFFO)];
        if (iFP < 0 || static_cast<size_t>(iFP) >= list.size())
            return;
        *uFP = list[static_cast<size_t>(iFP)];
        *found = VARIANT_TRUE;
    });
}

// The constant name is ignored and every call answers -1.
HRESULT TQltOpenApi::GetFPFromConstName(const std::string&, int32_t* uFP) {
    return Guarded([&] { *uFP = -1; });
}

// A property is parsable unless it is listed in the build's nonParsable table.
HRESULT TQltOpenApi::IsFPParsable(int32_t uFP, VARIANT_BOOL* parsable) {
    return Guarded([&] {
        const auto& skip = build_.nonParsable;
        *parsable = ToVariantBool(std::find(skip.begin(), skip.end(), uFP) == skip.end());
    });
}

HRESULT TQltOpenApi::Connect(const std::string& sConnect, int32_t* Result) {
    return Guarded([&] {
        *Result = d2fctxcn_Connect(context_, sConnect.c_str(), nullptr);
        // Runs whatever the status, since PassFailureReason itself acts only on a nonzero status.
        PassFailureReason(context_, *Result);
    });
}

HRESULT TQltOpenApi::Disconnect(int32_t* Result) {
    return Guarded([&] { *Result = d2fctxdc_Disconnect(context_); });
}

HRESULT TQltOpenApi::LoadFile(const std::string& sFilename, IQltFileObject** obj, int32_t* Result) {
    return Guarded([&] {
        *obj = nullptr;
        // An unknown name is tried as a form module; the Open API then answers for it.
        const TModuleKind kind = ModuleKindOf(sFilename).value_or(mkForm);
        d2fob module = 0;
        const char* file = sFilename.c_str();
        switch (kind) {
            case mkForm:
                *Result = d2ffmdld_Load(context_, &module, file);
                break;
            case mkMenu:
                *Result = d2fmmdld_Load(context_, &module, file);
                break;
            case mkLibrary:
                *Result = d2flibld_Load(context_, &module, file);
                break;
            case mkObjectLibrary:
                *Result = d2folbld_Load(context_, &module, file);
                break;
        }
        PassFailureReason(context_, *Result);
        // Depends only on the handle: a wrapper is made whenever the loader left a module,
        // whatever *Result says.
        if (module != 0)
            *obj = new TQltFileObject(Site(), module, kind);
    });
}

HRESULT TQltOpenApi::GetErrorText(int32_t uError, std::string* text) {
    return Guarded([&] {
        // Statuses above build_.maxStatus (when that is below 33) skip the general table. They
        // then get "Error n" unless they fall in the file status range, which does not depend on
        // maxStatus.
        if (InRange(uError, std::min<int32_t>(build_.maxStatus, std::size(kStatusTexts) - 1)))
            *text = kStatusTexts[uError];
        else if (InRange(uError - kFirstFileStatus, static_cast<int32_t>(std::size(kFileStatusTexts)) - 1))
            *text = kFileStatusTexts[uError - kFirstFileStatus];
        else
            *text = "Error " + std::to_string(uError);
    });
}

HRESULT TQltOpenApi::IsFPReadOnly(int32_t uFFO, int32_t uFP, VARIANT_BOOL* readOnly) {
    return Guarded([&] {
        // Both numbers are narrowed to 16 bits before the lookup, so a negative value wraps around
        // to a large one.
        const auto type = static_cast<uint16_t>(uFFO);
        const auto prop = static_cast<uint16_t>(uFP);
        *readOnly = ToVariantBool(!build_.generation().IsWritable(type, prop));
    });
}

HRESULT TQltOpenApi::GetLibName(std::string* name) {
    return Guarded([&] { *name = build_.libName; });
}

HRESULT TQltOpenApi::GetBuilderVersion(int32_t* uVersion, int32_t* Result) {
    return Guarded([&] {
        // The out value receives the local, which starts at 0, whatever status the call returns.
        int32_t version = 0;
        *Result = d2fctxbv_BuilderVersion(context_, &version);
        *uVersion = version;
    });
}

HRESULT TQltOpenApi::IsValidFilename(const std::string& sFilename, VARIANT_BOOL* valid) {
    return Guarded([&] { *valid = ToVariantBool(ModuleKindOf(sFilename).has_value()); });
}

static_assert(kQltFirstUnlistedValue == kFirstUnlistedValue,
              "the adapter hands out the model's numbers of unlisted value names");

// The name stays empty when the Open API has no text for this value.
HRESULT TQltOpenApi::GetFPValueName(int32_t uFP, int32_t uValue, std::string* name) {
    return Guarded([&] {
        name->clear();
        char* text = nullptr;
        if (d2fprgvn_GetValueName(context_, static_cast<d2fprop>(uFP), uValue, &text) ==
                D2FS_SUCCESS &&
            text)
            *name = text;
    });
}

// uIndex counts from 1, so uIndex 1 gives list[0]. Any class other than code or display text
// leaves the list empty, and 0 comes back.
HRESULT TQltOpenApi::GetClassFP(QltPropClass uClass, int32_t uIndex, int32_t* uFP) {
    return Guarded([&] {
        *uFP = 0;
        std::span<const int32_t> list;
        if (uClass == qpcCode)
            list = build_.codeClass;
        else if (uClass == qpcDisplayText)
            list = build_.displayTextClass;
        if (uIndex >= 1 && static_cast<size_t>(uIndex) <= list.size())
            *uFP = list[static_cast<size_t>(uIndex) - 1];
    });
}

// Both types are ignored and every pair is accepted.
HRESULT TQltOpenApi::IsValidChildType(int32_t, int32_t, VARIANT_BOOL* valid) {
    return Guarded([&] { *valid = VARIANT_TRUE; });
}

// Only qfnParseOLT is reported as implemented.
HRESULT TQltOpenApi::IsImplemented(QltFunction qfn, VARIANT_BOOL* implemented) {
    return Guarded([&] { *implemented = ToVariantBool(qfn == qfnParseOLT); });
}

HRESULT TQltOpenApi::GetDisplayTextFPCode(int32_t uFFO, int32_t uFP, std::string* code) {
    return Guarded([&] {
        code->clear();
        // The loop does not stop at a match, so when several entries match, the last one wins.
        // With no match the code stays empty.
        for (const TDisplayTextCode& entry : build_.displayTextCodes)
            if (entry.type == uFFO && entry.prop == uFP)
                *code = entry.code;
    });
}

HRESULT TQltOpenApi::CreateCoordSys(int32_t uCoordSys, int32_t uRealUnit,
                                    VARIANT_BOOL bDefaultFontScaling, int32_t uCellWidth,
                                    int32_t uCellHeight, IQltObject** oCoordSys, int32_t* Result) {
    return Guarded([&] {
        *oCoordSys = nullptr;
        *Result = 0;
        // The five property numbers are used in argument order: coordinate system, real unit,
        // default font scaling, cell width and cell height.
        const auto& fp = build_.coordSysFP;
        if (fp.size() < 5)
            return;  // a build without coordinate systems
        d2fob coord = 0;
        *Result = d2fcrdcr_Create(context_, &coord);
        // With no object created, the create status is returned with a null wrapper.
        if (coord == 0)
            return;
        // The statuses of the settings are not looked at: a value the Open API refuses keeps
        // the coordinate system's default.
        d2fobsn_SetNumProp(context_, coord, static_cast<d2fprop>(fp[0]), uCoordSys);
        d2fobsn_SetNumProp(context_, coord, static_cast<d2fprop>(fp[1]), uRealUnit);
        d2fobsb_SetBoolProp(context_, coord, static_cast<d2fprop>(fp[2]), bDefaultFontScaling != 0);
        d2fobsn_SetNumProp(context_, coord, static_cast<d2fprop>(fp[3]), uCellWidth);
        d2fobsn_SetNumProp(context_, coord, static_cast<d2fprop>(fp[4]), uCellHeight);
        *oCoordSys = new TQltObject(Site(), coord);
    });
}

// valuesFound_ only ever grows, so a shorter request reuses the larger buffer.
void TQltOpenApi::PrepareValues(int32_t count, const int32_t* uFPs) {
    const auto size = static_cast<size_t>(count);
    // A walk asks the same list for every object of a type: it is converted once.
    if (valueRequest_.size() != size || !std::equal(uFPs, uFPs + size, valueRequest_.begin())) {
        valueRequest_.assign(uFPs, uFPs + size);
        valueProps_.resize(size);
        for (size_t i = 0; i < size; ++i)
            valueProps_[i] = static_cast<d2fprop>(uFPs[i]);
    }
    if (valuesFound_.size() < size)
        valuesFound_.resize(size);
}

// The caller's n, as returned by the Open API, bounds the copy. A null text clears any text that
// was left in a reused QltPropValue.
void TQltOpenApi::CopyValues(int32_t n, QltPropValue* values) const {
    for (int32_t i = 0; i < n; ++i) {
        const d2fpval& d = valuesFound_[static_cast<size_t>(i)];
        QltPropValue& v = values[i];
        v.Index = d.index;
        v.Result = d.status;
        v.Number = d.number;
        if (d.text)
            v.Text = d.text;
        else
            v.Text.clear();
    }
}

HRESULT TQltOpenApi::GetPropValues(IQltObject* obj, int32_t count, const int32_t* uFPs,
                                   const int32_t* uTypes, QltPropValue* values, int32_t* found) {
    return Guarded([&] {
        // The arrays may be null only when count is 0.
        if (!found || count < 0 || (count > 0 && (!uFPs || !uTypes || !values)))
            throw std::invalid_argument("Missing argument");
        *found = 0;
        // Leaves valueProps_ holding count entries and valuesFound_ at least that size, as the
        // read below needs.
        PrepareValues(count, uFPs);
        int32_t n = 0;
        // A read that fails as a whole (no such object) finds nothing, as HasProp would answer
        // for each property.
        if (d2fobgv_GetValues(context_, HandleOf(obj), valueProps_.data(), uTypes, count,
                              valuesFound_.data(), &n) != D2FS_SUCCESS)
            return;
        CopyValues(n, values);
        *found = n;
    });
}

// Like GetPropValues, but also returns a shared handle, which GetSharedValues later reads back.
HRESULT TQltOpenApi::GetValueChanges(IQltObject* obj, int32_t count, const int32_t* uFPs,
                                     const int32_t* uTypes, int32_t* shared, QltPropValue* values,
                                     int32_t* found) {
    return Guarded([&] {
        if (!found || !shared || count < 0 || (count > 0 && (!uFPs || !uTypes || !values)))
            throw std::invalid_argument("Missing argument");
        *found = 0;
        *shared = 0;
        PrepareValues(count, uFPs);
        int32_t n = 0;
        if (d2fobgc_GetValueChanges(context_, HandleOf(obj), valueProps_.data(), uTypes, count,
                                    shared, valuesFound_.data(), &n) != D2FS_SUCCESS) {
            *shared = 0;
            return;
        }
        CopyValues(n, values);
        *found = n;
    });
}

// shared is a number handed out by GetValueChanges. Any other value fails the read and is thrown
// as an unknown set of shared values.
HRESULT TQltOpenApi::GetSharedValues(int32_t shared, int32_t count, QltPropValue* values,
                                     int32_t* found) {
    return Guarded([&] {
        if (!found || count < 0 || (count > 0 && !values))
            throw std::invalid_argument("Missing argument");
        *found = 0;
        // This buffer is shared with GetPropValues; the entries this call writes replace what the
        // last request found.
        if (valuesFound_.size() < static_cast<size_t>(count))
            valuesFound_.resize(static_cast<size_t>(count));
        int32_t n = 0;
        if (d2fobgs_GetSharedValues(context_, shared, valuesFound_.data(), count, &n) !=
            D2FS_SUCCESS)
            throw std::invalid_argument("Unknown shared values");
        CopyValues(n, values);
        *found = n;
    });
}

HRESULT TQltOpenApi::GetChildren(IQltObject* obj, int32_t count, const int32_t* uFPs,
                                 std::vector<QltChild>* children) {
    return Guarded([&] {
        if (!children || count < 0 || (count > 0 && !uFPs))
            throw std::invalid_argument("Missing argument");
        children->clear();
        // Converts the caller's numbers into Open API numbers. The owner and next properties let
        // the Open API walk the children itself.
        childProps_.assign(uFPs, uFPs + count);
        const d2fchild* found = nullptr;
        int32_t n = 0;
        if (d2fobgk_GetChildren(context_, HandleOf(obj), childProps_.data(), count,
                                static_cast<d2fprop>(build_.ownerFP),
                                static_cast<d2fprop>(build_.nextFP), &found, &n) != D2FS_SUCCESS)
            throw std::runtime_error("The children cannot be read");
        children->resize(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            const d2fchild& d = found[i];
            QltChild& c = (*children)[static_cast<size_t>(i)];
            c.Index = d.index;
            c.Type = d.type;
            // Each child gets its own new wrapper; wrappers are never shared.
            c.Object = new TQltObject(Site(), d.object);
            // Objects of otherNameType carry their name in otherNameFP, and every other type in
            // nameFP. A failed name read leaves the name empty.
            const int32_t nameProp =
                d.type == build_.otherNameType ? build_.otherNameFP : build_.nameFP;
            char* name = nullptr;
            if (d2fobgt_GetTextProp(context_, d.object, static_cast<d2fprop>(nameProp), &name) ==
                    D2FS_SUCCESS &&
                name)
                c.Name = name;
            else
                c.Name.clear();
        }
    });
}

HRESULT TQltOpenApi::ReadTree(IQltObject* obj, int32_t typeCount, const int32_t* counts,
                              const int32_t* const* uFPs, const int32_t* const* uTypes,
                              int32_t childCount, const int32_t* childFPs, QltTree* tree) {
    return Guarded([&] {
        if (!tree || typeCount < 0 || childCount < 0 || (childCount > 0 && !childFPs) ||
            (typeCount > 0 && (!counts || !uFPs || !uTypes)))
            throw std::invalid_argument("Missing argument");
        tree->Objects.clear();
        tree->Values.clear();
        tree->Texts.clear();
        const auto types = static_cast<size_t>(typeCount);
        treeProps_.resize(types);
        treePropLists_.resize(types);
        for (size_t t = 0; t < types; ++t) {
            // A negative count is treated as 0, and a null list copies nothing for that type.
            const int32_t count = std::max(counts[t], 0);
            treeProps_[t].assign(uFPs[t], uFPs[t] + (uFPs[t] ? count : 0));
            // Taken after the assign, so each pointer refers to the current buffer of
            // treeProps_[t].
            treePropLists_[t] = treeProps_[t].data();
        }
        childProps_.assign(childFPs, childFPs + childCount);
        const d2ftreereq request{typeCount,
                                 counts,
                                 treePropLists_.data(),
                                 uTypes,
                                 childCount,
                                 childProps_.data(),
                                 static_cast<d2fprop>(build_.ownerFP),
                                 static_cast<d2fprop>(build_.nextFP),
                                 static_cast<d2fprop>(build_.nameFP),
                                 static_cast<d2fotyp>(build_.otherNameType),
                                 static_cast<d2fprop>(build_.otherNameFP)};
        const d2ftreeobj* objects = nullptr;
        const d2ftreeval* values = nullptr;
        const char* texts = nullptr;
        int32_t objectCount = 0;
        int32_t valueCount = 0;
        int32_t textSize = 0;
        if (d2fobrt_ReadTree(context_, HandleOf(obj), &request, &objects, &objectCount, &values,
                             &valueCount, &texts, &textSize) != D2FS_SUCCESS)
            throw std::runtime_error("The objects cannot be read at once");
        // The Open API's copy is freed at once, so that a large module is not held twice.
        struct TFree {
            d2fctx context;
            ~TFree() { d2fobrf_FreeTree(context); }
        } freeTree{context_};
        // The members of an object library are found by position, not through properties.
        const auto& kinds = build_.objectTypes;
        // A short objectTypes table or a 0 entry turns this check off for that kind.
        const int32_t library = kinds.size() > qotObjLib ? kinds[qotObjLib] : 0;
        const int32_t libraryTab = kinds.size() > qotObjLibTab ? kinds[qotObjLibTab] : 0;
        tree->Objects.resize(static_cast<size_t>(objectCount));
        for (int32_t i = 0; i < objectCount; ++i) {
            const d2ftreeobj& d = objects[i];
            // The whole read is refused as soon as one object of either object library type
            // appears, even after earlier objects were copied.
            if ((library != 0 && d.type == library) || (libraryTab != 0 && d.type == libraryTab))
                throw std::runtime_error("An object library is read object by object");
            tree->Objects[static_cast<size_t>(i)] = {d.owner,  d.index,      d.type,      d.name,
                                                     d.shared, d.firstValue, d.valueCount};
        }
        tree->Values.resize(static_cast<size_t>(valueCount));
        for (int32_t i = 0; i < valueCount; ++i) {
            const d2ftreeval& d = values[i];
            tree->Values[static_cast<size_t>(i)] = {d.index, d.status, d.number, d.text};
        }
        // Copies exactly textSize bytes, as one block.
        tree->Texts.assign(texts, static_cast<size_t>(textSize));
    });
}

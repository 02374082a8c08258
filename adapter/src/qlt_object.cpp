/*
 * Implements the object wrappers over Open API handles: each TQltObjectBase method runs through
 * Guarded, calls the Open API with Context() and handle_, and hands the Open API status back in
 * *Result. Handles that come back are wrapped by Wrap into new TQltObjects sharing site_, and
 * property and type numbers come from Build(), so one body serves every generation. TQltFileObject
 * adds compiling, saving, closing and coordinate systems, chosen by its module kind.
 */
#include "qlt_object.h"

#include <stdexcept>

#include "guarded.h"

// Only a nonzero status together with a non-empty reason from the context sets the error message;
// the status itself is left to the caller.
void PassFailureReason(d2fctx context, int32_t status) {
    char* reason = nullptr;
    if (status != 0 && d2fctxce_ConnectError(context, &reason) == D2FS_SUCCESS && reason &&
        *reason)
        SetErrorMessage(reason);
}

namespace {

d2fprop Prop(int32_t uFP) {
    return static_cast<d2fprop>(uFP);
}

// A null out pointer is skipped silently, unlike Clear, which rejects it.
void SetOut(VARIANT_BOOL* out, bool value) {
    if (out)
        *out = ToVariantBool(value);
}

// A null pointer throws, so Guarded reports "Missing out argument"; otherwise the out value is
// null before any work, and a failing path returns no object.
template <class T>
void Clear(T** out) {
    if (!out)
        throw std::invalid_argument("Missing out argument");
    *out = nullptr;
}

// Zeroes the status before the call and returns the same pointer, so callers can write
// *CheckedResult(Result) = call.
int32_t* CheckedResult(int32_t* Result) {
    if (!Result)
        throw std::invalid_argument("Missing status argument");
    *Result = 0;
    return Result;
}

}  // namespace

// A null object gives handle 0, and handle starts at 0, so a GetData that writes nothing also
// yields 0; GetData's HRESULT is not checked.
d2fob HandleOf(IQltObject* obj) {
    if (!obj)
        return 0;
    int32_t handle = 0;
    obj->GetData(&handle);
    return static_cast<d2fob>(handle);
}

// Expands to the template header and the qualified return type, so each definition below is a
// member of TQltObjectBase for every interface and IID list.
#define QLT_OBJECT_METHOD(ret)                      \
    template <class Interface, const IID&... kIids> \
    ret TQltObjectBase<Interface, kIids...>

// The query's status is ignored; on failure the type stays 0.
QLT_OBJECT_METHOD(int32_t)::Type() const {
    d2fotyp type = 0;
    d2fobqt_QueryType(Context(), handle_, &type);
    return type;
}

// status must be non-null; on any non-success status 0 is returned, whatever the call left in
// value.
QLT_OBJECT_METHOD(d2fob)::ObjProp(int32_t uFP, int32_t* status) const {
    d2fob value = 0;
    *status = d2fobgo_GetObjProp(Context(), handle_, Prop(uFP), &value);
    return *status == D2FS_SUCCESS ? value : 0;
}

// Both a failing status and a zero handle give null, so callers need no separate check.
QLT_OBJECT_METHOD(IQltObject*)::Wrap(int32_t status, d2fob handle) const {
    if (status != D2FS_SUCCESS || handle == 0)
        return nullptr;
    return new TQltObject(site_, handle);
}

QLT_OBJECT_METHOD(HRESULT)::QueryType(int32_t* type) {
    return Guarded([&] { *type = Type(); });
}

QLT_OBJECT_METHOD(HRESULT)::GetBoolProp(int32_t uFP, VARIANT_BOOL* b, int32_t* Result) {
    return Guarded([&] {
        // Result is required but b may be null; any nonzero value counts as true.
        d2fbool value = 0;
        *CheckedResult(Result) = d2fobgb_GetBoolProp(Context(), handle_, Prop(uFP), &value);
        SetOut(b, value != 0);
    });
}

QLT_OBJECT_METHOD(HRESULT)::GetNumProp(int32_t uFP, int32_t* n, int32_t* Result) {
    return Guarded([&] {
        int32_t value = 0;
        *CheckedResult(Result) = d2fobgn_GetNumProp(Context(), handle_, Prop(uFP), &value);
        if (n)
            *n = value;
    });
}

QLT_OBJECT_METHOD(HRESULT)::GetTextProp(int32_t uFP, std::string* sText, int32_t* Result) {
    return Guarded([&] {
        // The string is emptied first, so a failing call leaves it empty; it is copied only on
        // success with non-null text.
        if (sText)
            sText->clear();
        char* text = nullptr;
        *CheckedResult(Result) = d2fobgt_GetTextProp(Context(), handle_, Prop(uFP), &text);
        if (*Result == D2FS_SUCCESS && text && sText)
            *sText = text;
    });
}

QLT_OBJECT_METHOD(HRESULT)::GetObjProp(int32_t uFP, IQltObject** obj, int32_t* Result) {
    return Guarded([&] {
        Clear(obj);
        // CheckedResult runs before ObjProp, so a missing Result throws before the Open API is
        // called.
        const d2fob value = ObjProp(uFP, CheckedResult(Result));
        *obj = Wrap(*Result, value);
    });
}

QLT_OBJECT_METHOD(HRESULT)::SetBoolProp(int32_t uFP, VARIANT_BOOL bValue, int32_t* Result) {
    return Guarded([&] {
        *CheckedResult(Result) =
            d2fobsb_SetBoolProp(Context(), handle_, Prop(uFP), bValue != 0 ? 1 : 0);
    });
}

QLT_OBJECT_METHOD(HRESULT)::SetNumProp(int32_t uFP, int32_t nValue, int32_t* Result) {
    return Guarded([&] {
        *CheckedResult(Result) = d2fobsn_SetNumProp(Context(), handle_, Prop(uFP), nValue);
    });
}

QLT_OBJECT_METHOD(HRESULT)::SetTextProp(int32_t uFP, const std::string& sText, int32_t* Result) {
    return Guarded([&] {
        *CheckedResult(Result) = d2fobst_SetTextProp(Context(), handle_, Prop(uFP), sText.c_str());
    });
}

QLT_OBJECT_METHOD(HRESULT)::SetObjProp(int32_t, IQltObject*, int32_t* Result) {
    // Always reports D2FS_FAILED without calling the Open API; both arguments are ignored.
    return Guarded([&] { *CheckedResult(Result) = D2FS_FAILED; });
}

QLT_OBJECT_METHOD(HRESULT)::GetName(std::string* name) {
    return Guarded([&] {
        // In the qltf10 build an object of type 9 reads property 372, and any other reads 154.
        const int32_t prop = Type() == Build().otherNameType ? Build().otherNameFP : Build().nameFP;
        int32_t status = 0;
        GetTextProp(prop, name, &status);
        if (status != D2FS_SUCCESS)
            name->clear();
    });
}

QLT_OBJECT_METHOD(HRESULT)::HasProp(int32_t uFP, VARIANT_BOOL* has) {
    // Only D2FS_YES counts; any other return, errors included, gives false.
    return Guarded(
        [&] { SetOut(has, d2fobhp_HasProp(Context(), handle_, Prop(uFP)) == D2FS_YES); });
}

QLT_OBJECT_METHOD(HRESULT)::GetOwner(IQltObject** owner) {
    return Guarded([&] {
        Clear(owner);
        int32_t status = 0;
        const d2fob value = ObjProp(Build().ownerFP, &status);
        *owner = Wrap(status, value);
    });
}

QLT_OBJECT_METHOD(HRESULT)::GetNext(IQltObject** next) {
    return Guarded([&] {
        Clear(next);
        int32_t status = 0;
        const d2fob value = ObjProp(Build().nextFP, &status);
        *next = Wrap(status, value);
    });
}

QLT_OBJECT_METHOD(HRESULT)::GetData(int32_t* handle) {
    // The handle is narrowed to int32_t; HandleOf turns it back into a d2fob.
    return Guarded([&] { *handle = static_cast<int32_t>(handle_); });
}

// handle_ is cleared even when Destroy fails; an already cleared object skips the call and leaves
// *Result at 0.
QLT_OBJECT_METHOD(HRESULT)::Delete(int32_t* Result) {
    return Guarded([&] {
        CheckedResult(Result);
        if (handle_ != 0)
            *Result = d2fobde_Destroy(Context(), handle_);
        handle_ = 0;
    });
}

QLT_OBJECT_METHOD(HRESULT)::Duplicate(IQltObject* objNewOwner, const std::string& sName,
                                      IQltObject** obj, int32_t* Result) {
    // Duplicate never fails as a call: what goes wrong comes back as a status, so that a copy
    // that was not made is never reported as made.
    if (obj)
        *obj = nullptr;
    if (!obj || !Result)
        return S_OK;
    *Result = D2FS_BAD_ARGUMENT;
    if (!objNewOwner)
        return S_OK;
    try {
        d2fob copy = 0;
        *Result =
            d2fobdu_Duplicate(Context(), HandleOf(objNewOwner), handle_, &copy, sName.c_str());
        *obj = Wrap(*Result, copy);
    } catch (...) {
        *Result = D2FS_FAILED;
    }
    return S_OK;
}

QLT_OBJECT_METHOD(HRESULT)::Replicate(IQltObject* objNewOwner, const std::string& sName,
                                      IQltObject** obj, int32_t* Result) {
    return Guarded([&] {
        Clear(obj);
        CheckedResult(Result);
        // Unlike Duplicate, a missing owner is a failing HRESULT from Guarded, with *Result left
        // at 0.
        if (!objNewOwner)
            throw std::invalid_argument("Replicate needs a new owner");
        d2fob copy = 0;
        *Result =
            d2fobre_Replicate(Context(), HandleOf(objNewOwner), handle_, &copy, sName.c_str());
        *obj = Wrap(*Result, copy);
    });
}

QLT_OBJECT_METHOD(HRESULT)::SubClass(IQltObject* objParent, VARIANT_BOOL bKeepPath,
                                     int32_t* Result) {
    return Guarded([&] {
        CheckedResult(Result);
        if (!objParent)
            throw std::invalid_argument("SubClass needs a parent object");
        *Result = d2fobsc_SubClass(Context(), handle_, HandleOf(objParent), bKeepPath != 0);
    });
}

QLT_OBJECT_METHOD(HRESULT)::CreateObject(int32_t uFFOType, const std::string& sName,
                                         IQltObject** obj, int32_t* Result) {
    return Guarded([&] {
        // The new object is created with handle_ as its owner; uFFOType is passed on unchecked.
        Clear(obj);
        d2fob created = 0;
        *CheckedResult(Result) = d2fobcr_Create(Context(), handle_, &created, sName.c_str(),
                                                static_cast<d2fotyp>(uFFOType));
        *obj = Wrap(*Result, created);
    });
}

QLT_OBJECT_METHOD(HRESULT)::AttachLibrary(const std::string& sName, IQltFileObject** obj,
                                          int32_t* Result) {
    return Guarded([&] {
        Clear(obj);
        d2fob attached = 0;
        *CheckedResult(Result) = AttachLibraryCall(Context(), handle_, &attached, sName.c_str());
        // The attached library is a PL/SQL library: its Save and CompileFile do nothing.
        if (*Result == D2FS_SUCCESS && attached != 0)
            *obj = new TQltFileObject(site_, attached, mkLibrary);
    });
}

QLT_OBJECT_METHOD(HRESULT)::FindObjByPos(int32_t uPos, IQltObject** obj, int32_t* Result) {
    return Guarded([&] {
        Clear(obj);
        CheckedResult(Result);
        const int32_t type = Type();
        d2fob found = 0;
        // Only object libraries and object library tabs are searched; any other type gets
        // D2FS_FAILED without an Open API call, and found stays 0, so the result is null.
        if (type == Build().olbType)
            *Result = d2folbf2_Findobjbypos(Context(), handle_, uPos, &found);
        else if (type == Build().oltType)
            *Result = d2foltf2_Findobjbypos(Context(), handle_, uPos, &found);
        else
            *Result = D2FS_FAILED;
        *obj = Wrap(*Result, found);
    });
}

// The Open API status is not returned: a failure only shows as a null tab.
QLT_OBJECT_METHOD(HRESULT)::GetFirstOlt(IQltObject** tab) {
    return Guarded([&] {
        Clear(tab);
        int32_t status = 0;
        const d2fob value = ObjProp(Build().firstOltFP, &status);
        *tab = Wrap(status, value);
    });
}

QLT_OBJECT_METHOD(HRESULT)::FindObject(int32_t uFFOType, const std::string& sName, IQltObject** obj,
                                       int32_t* Result) {
    return Guarded([&] {
        Clear(obj);
        d2fob found = 0;
        *CheckedResult(Result) = d2fobfo_FindObj(Context(), handle_, sName.c_str(),
                                                 static_cast<d2fotyp>(uFFOType), &found);
        *obj = Wrap(*Result, found);
    });
}

QLT_OBJECT_METHOD(HRESULT)::GetOgcRealObj(IQltObject** real) {
    return Guarded([&] {
        Clear(real);
        const d2fprop prop = Prop(Build().ogcRealObjFP);
        // Objects without the property return null with S_OK and no Open API error, before ObjProp
        // is tried.
        if (d2fobhp_HasProp(Context(), handle_, prop) != D2FS_YES)
            return;
        int32_t status = 0;
        const d2fob value = ObjProp(Build().ogcRealObjFP, &status);
        *real = Wrap(status, value);
    });
}

QLT_OBJECT_METHOD(HRESULT)::CanSubClass(VARIANT_BOOL* can) {
    // False only for objects of type ogcType; every other type may be subclassed.
    return Guarded([&] { SetOut(can, Type() != Build().ogcType); });
}

QLT_OBJECT_METHOD(HRESULT)::IsObjectType(QltObjectType ot, VARIANT_BOOL* is) {
    return Guarded([&] {
        const auto& types = Build().objectTypes;
        // qotNull, values outside the table and 0 entries are unknown; then the short-circuit
        // skips Type(), and *is becomes false.
        const bool known = ot > qotNull && static_cast<size_t>(ot) < types.size() &&
                           types[static_cast<size_t>(ot)] != 0;
        SetOut(is, known && Type() == types[static_cast<size_t>(ot)]);
    });
}

#undef QLT_OBJECT_METHOD

// The member definitions live only in this file, so these two instantiations are the only ones
// other files can link against.
template class TQltObjectBase<IQltObject, IID_IQltObject>;
template class TQltObjectBase<IQltFileObject, IID_IQltObject, IID_IQltFileObject>;

HRESULT TQltFileObject::CompileFile(int32_t* Result) {
    return Guarded([&] {
        // mkObjectLibrary has no branch: *Result stays 0 and nothing is compiled.
        CheckedResult(Result);
        if (kind_ == mkForm)
            *Result = d2ffmdcf_CompileFile(Context(), Handle());
        else if (kind_ == mkMenu)
            *Result = d2fmmdcf_CompileFile(Context(), Handle());
        else if (kind_ == mkLibrary)
            *Result = d2flibcf_CompileFile(Context(), Handle());
    });
}

HRESULT TQltFileObject::Save(int32_t* Result) {
    return Guarded([&] {
        CheckedResult(Result);
        // mkLibrary skips the call and leaves *Result at 0; for the other kinds a failing save
        // also passes the context's reason on.
        if (kind_ != mkLibrary) {
            *Result = SaveModuleCall(Context(), Handle(), kind_);
            PassFailureReason(Context(), *Result);
        }
    });
}

HRESULT TQltFileObject::Close() {
    // The Destroy status is discarded and the handle is not cleared.
    return Guarded([&] { d2fobde_Destroy(Context(), Handle()); });
}

HRESULT TQltFileObject::SetCoordSystem(IQltObject* oCoordSys, int32_t* Result) {
    return Guarded([&] {
        CheckedResult(Result);
        // An empty coordSysFP, as in the qltf90 build, reports D2FS_FAILED without calling the
        // Open API; a null oCoordSys passes handle 0 to the apply call.
        if (Build().coordSysFP.empty()) {
            *Result = D2FS_FAILED;
            return;
        }
        *Result = d2fcrdap_Apply(Context(), HandleOf(oCoordSys), Handle());
    });
}

/*
 * Wraps the adapter's IQltObject calls so that callers get plain values back instead of checking
 * HRESULTs. Every wrapper passes the call's HRESULT to ThrowIfFailed, which turns a failure into
 * an EAdapterError. The property and position look-ups also report an integer status of their own.
 * Their wrappers return that status and change the caller's out-value only when it is 0, so a
 * non-zero status leaves the caller to decide what to do.
 */
#include "operations/object_calls.h"

#include <cstdio>

// A failed HRESULT becomes an EAdapterError carrying the adapter's pending message. Without one,
// the code itself is shown, so an hr of 0x1F gives "Error 0x0000001F".
void ThrowIfFailed(HRESULT hr) {
    if (Succeeded(hr))
        return;
    std::string message = TakeErrorMessage();
    if (message.empty())
        message = "Error 0x" + Hex8(static_cast<uint32_t>(hr));
    throw EAdapterError(message);
}

int32_t CallQueryType(IQltObject* obj) {
    int32_t type = 0;
    ThrowIfFailed(obj->QueryType(&type));
    return type;
}

std::string CallGetName(IQltObject* obj) {
    std::string name;
    ThrowIfFailed(obj->GetName(&name));
    return name;
}

int32_t CallGetData(IQltObject* obj) {
    int32_t data = 0;
    ThrowIfFailed(obj->GetData(&data));
    return data;
}

bool CallHasProp(IQltObject* obj, int32_t prop) {
    // Any non-zero VARIANT_BOOL counts as true, not only VARIANT_TRUE.
    VARIANT_BOOL has = VARIANT_FALSE;
    ThrowIfFailed(obj->HasProp(prop, &has));
    return has != VARIANT_FALSE;
}

bool CallIsObjectType(IQltObject* obj, QltObjectType ot) {
    VARIANT_BOOL is = VARIANT_FALSE;
    ThrowIfFailed(obj->IsObjectType(ot, &is));
    return is != VARIANT_FALSE;
}

bool CallCanSubClass(IQltObject* obj) {
    VARIANT_BOOL can = VARIANT_FALSE;
    ThrowIfFailed(obj->CanSubClass(&can));
    return can != VARIANT_FALSE;
}

TComPtr<IQltObject> CallGetOwner(IQltObject* obj) {
    TComPtr<IQltObject> owner;
    ThrowIfFailed(obj->GetOwner(owner.Put()));
    return owner;
}

TComPtr<IQltObject> CallGetNext(IQltObject* obj) {
    TComPtr<IQltObject> next;
    ThrowIfFailed(obj->GetNext(next.Put()));
    return next;
}

TComPtr<IQltObject> CallGetOgcRealObj(IQltObject* obj) {
    TComPtr<IQltObject> real;
    ThrowIfFailed(obj->GetOgcRealObj(real.Put()));
    return real;
}

// A failed HRESULT throws. A non-zero status is returned with `value` left as the caller set it,
// so the caller can keep a default.
int32_t CallGetBoolProp(IQltObject* obj, int32_t prop, bool& value) {
    VARIANT_BOOL b = VARIANT_FALSE;
    int32_t result = 0;
    ThrowIfFailed(obj->GetBoolProp(prop, &b, &result));
    if (result == 0)
        value = b != VARIANT_FALSE;
    return result;
}

int32_t CallGetNumProp(IQltObject* obj, int32_t prop, int32_t& value) {
    int32_t n = 0;
    int32_t result = 0;
    ThrowIfFailed(obj->GetNumProp(prop, &n, &result));
    if (result == 0)
        value = n;
    return result;
}

int32_t CallGetTextProp(IQltObject* obj, int32_t prop, std::string& value) {
    std::string text;
    int32_t result = 0;
    ThrowIfFailed(obj->GetTextProp(prop, &text, &result));
    if (result == 0)
        value = std::move(text);
    return result;
}

// The adapter writes into `value` directly, so on a non-zero status the pointer is reset and the
// caller never holds an object from a failed look-up.
int32_t CallGetObjProp(IQltObject* obj, int32_t prop, TComPtr<IQltObject>& value) {
    int32_t result = 0;
    ThrowIfFailed(obj->GetObjProp(prop, value.Put(), &result));
    if (result != 0)
        value.Reset();
    return result;
}

int32_t CallFindObjByPos(IQltObject* obj, int32_t pos, TComPtr<IQltObject>& value) {
    int32_t result = 0;
    ThrowIfFailed(obj->FindObjByPos(pos, value.Put(), &result));
    if (result != 0)
        value.Reset();
    return result;
}

// Nine bytes hold eight digits and the terminator. %08X pads with zeros in upper case, so 255
// gives "000000FF".
std::string Hex8(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

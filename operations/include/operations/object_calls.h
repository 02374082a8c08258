#pragma once

// Calls on adapter objects for the walks of the operations: a call whose own result signals
// failure throws `EAdapterError` with the adapter's message; a non-zero status (`Result`) of a
// property call is returned, not thrown.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/com.h"
#include "typelib/qlt_interfaces.h"

class EAdapterError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Throws EAdapterError with the pending automation error message when `hr` is a failure.
void ThrowIfFailed(HRESULT hr);

int32_t CallQueryType(IQltObject* obj);
std::string CallGetName(IQltObject* obj);
int32_t CallGetData(IQltObject* obj);
bool CallHasProp(IQltObject* obj, int32_t prop);
bool CallIsObjectType(IQltObject* obj, QltObjectType ot);
bool CallCanSubClass(IQltObject* obj);
TComPtr<IQltObject> CallGetOwner(IQltObject* obj);
TComPtr<IQltObject> CallGetNext(IQltObject* obj);
TComPtr<IQltObject> CallGetOgcRealObj(IQltObject* obj);
// The status of the read; the out value is set only when it is 0.
int32_t CallGetBoolProp(IQltObject* obj, int32_t prop, bool& value);
int32_t CallGetNumProp(IQltObject* obj, int32_t prop, int32_t& value);
int32_t CallGetTextProp(IQltObject* obj, int32_t prop, std::string& value);
int32_t CallGetObjProp(IQltObject* obj, int32_t prop, TComPtr<IQltObject>& value);
int32_t CallFindObjByPos(IQltObject* obj, int32_t pos, TComPtr<IQltObject>& value);

// The 8 upper-case hexadecimal digits of a 32-bit value.
std::string Hex8(uint32_t value);

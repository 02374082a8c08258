#pragma once

// The object wrappers: one small counted object per reference to a Forms object, holding the
// Open API handle and the address of the API object's context field (read at every call, so a
// wrapper holds no reference to the API object). Module files are wrapped by TQltFileObject,
// which also knows the kind of module. Wrappers are never shared: every method that hands out
// an object makes a new wrapper, and identity is GetData.

#include <cstdint>

#include "adapter_build.h"
#include "openapi/d2f.h"
#include "platform/com_object.h"
#include "typelib/qlt_interfaces.h"

// After a refused connect, load or save (status not 0): leaves the Open API's reason where the
// client takes it (the error message of the call, which itself succeeds).
void PassFailureReason(d2fctx context, int32_t status);

// Module kinds, from the file name.
enum TModuleKind : uint8_t { mkForm = 0, mkMenu = 1, mkLibrary = 2, mkObjectLibrary = 3 };

// Where a wrapper's calls go: the build's constants, the context field and the library's
// object count.
struct TWrapperSite {
    const TAdapterBuild* build;
    const d2fctx* context;
    TServerLocks* locks;
};

// The IQltObject methods, shared by the object and the module file wrappers.
template <class Interface, const IID&... kIids>
class TQltObjectBase : public TComObject<Interface, kIids...> {
  public:
    TQltObjectBase(const TWrapperSite& site, d2fob handle)
        : TComObject<Interface, kIids...>(site.locks), site_(site), handle_(handle) {}

    HRESULT QueryType(int32_t* type) override;
    HRESULT GetBoolProp(int32_t uFP, VARIANT_BOOL* b, int32_t* Result) override;
    HRESULT GetNumProp(int32_t uFP, int32_t* n, int32_t* Result) override;
    HRESULT GetTextProp(int32_t uFP, std::string* sText, int32_t* Result) override;
    HRESULT GetObjProp(int32_t uFP, IQltObject** obj, int32_t* Result) override;
    HRESULT SetBoolProp(int32_t uFP, VARIANT_BOOL bValue, int32_t* Result) override;
    HRESULT SetNumProp(int32_t uFP, int32_t nValue, int32_t* Result) override;
    HRESULT SetTextProp(int32_t uFP, const std::string& sText, int32_t* Result) override;
    HRESULT SetObjProp(int32_t uFP, IQltObject* obj, int32_t* Result) override;
    HRESULT GetName(std::string* name) override;
    HRESULT HasProp(int32_t uFP, VARIANT_BOOL* has) override;
    HRESULT GetOwner(IQltObject** owner) override;
    HRESULT GetNext(IQltObject** next) override;
    HRESULT GetData(int32_t* handle) override;
    HRESULT Delete(int32_t* Result) override;
    HRESULT Duplicate(IQltObject* objNewOwner, const std::string& sName, IQltObject** obj,
                      int32_t* Result) override;
    HRESULT Replicate(IQltObject* objNewOwner, const std::string& sName, IQltObject** obj,
                      int32_t* Result) override;
    HRESULT SubClass(IQltObject* objParent, VARIANT_BOOL bKeepPath, int32_t* Result) override;
    HRESULT CreateObject(int32_t uFFOType, const std::string& sName, IQltObject** obj,
                         int32_t* Result) override;
    HRESULT AttachLibrary(const std::string& sName, IQltFileObject** obj, int32_t* Result) override;
    HRESULT FindObjByPos(int32_t uPos, IQltObject** obj, int32_t* Result) override;
    HRESULT GetFirstOlt(IQltObject** tab) override;
    HRESULT FindObject(int32_t uFFOType, const std::string& sName, IQltObject** obj,
                       int32_t* Result) override;
    HRESULT GetOgcRealObj(IQltObject** real) override;
    HRESULT CanSubClass(VARIANT_BOOL* can) override;
    HRESULT IsObjectType(QltObjectType ot, VARIANT_BOOL* is) override;

  protected:
    d2fctx Context() const { return *site_.context; }
    d2fob Handle() const { return handle_; }
    const TAdapterBuild& Build() const { return *site_.build; }
    const TWrapperSite& Site() const { return site_; }

  private:
    int32_t Type() const;
    // The object behind an object property, or 0; the status of the read in *status.
    d2fob ObjProp(int32_t uFP, int32_t* status) const;
    // A new object wrapper for `handle` when the status is 0 and the handle is not 0.
    IQltObject* Wrap(int32_t status, d2fob handle) const;

    TWrapperSite site_;
    d2fob handle_;
};

class TQltObject : public TQltObjectBase<IQltObject, IID_IQltObject> {
  public:
    using TQltObjectBase::TQltObjectBase;
};

class TQltFileObject : public TQltObjectBase<IQltFileObject, IID_IQltObject, IID_IQltFileObject> {
  public:
    TQltFileObject(const TWrapperSite& site, d2fob handle, TModuleKind kind)
        : TQltObjectBase(site, handle), kind_(kind) {}

    HRESULT CompileFile(int32_t* Result) override;
    HRESULT Save(int32_t* Result) override;
    HRESULT Close() override;
    HRESULT SetCoordSystem(IQltObject* oCoordSys, int32_t* Result) override;

  private:
    TModuleKind kind_;
};

// The handle of a wrapper of this adapter or of any other IQltObject (through GetData).
d2fob HandleOf(IQltObject* obj);

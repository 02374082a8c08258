// A fake adapter library for the client tests: one API class, registered like a real adapter.
// The methods named in $QLT_FAKE_ADAPTER_FAIL (comma separated) fail with a message, those in
// $QLT_FAKE_ADAPTER_THROW throw a C++ exception, those in $QLT_FAKE_ADAPTER_BARE fail with
// E_FAIL and no message.

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "fake_com.h"
#include "typelib/qlt_interfaces.h"

namespace {

// DllGetClassObject accepts only this identifier. The client tests register the same text against
// this library.
constexpr CLSID kFakeClsid = GuidLiteral("{7D3A5E21-9B4C-4F0E-8A61-2C5D7E9F1B30}");

// Wraps both the list and the method in commas so that only whole names match. For example,
// "GetFFOMax,Connect" becomes ",GetFFOMax,Connect,", which contains ",Connect," but not
// ",Disconnect,". An unset variable lists nothing. The variable is read on every call, so a test
// can change it between calls.
bool Listed(const char* variable, const char* method) {
    const char* list = std::getenv(variable);
    if (!list)
        return false;
    const std::string text = std::string(",") + list + ",";
    return text.find(std::string(",") + method + ",") != std::string::npos;
}

// THROW is checked before FAIL, and FAIL before BARE, so a method listed in several variables
// behaves as in the first. The methods fill their out parameters before calling this, so even a
// failing call has written values, and any default the client answers comes from the client.
HRESULT Outcome(const char* method) {
    if (Listed("QLT_FAKE_ADAPTER_THROW", method))
        throw std::runtime_error(std::string(method) + " threw");
    if (Listed("QLT_FAKE_ADAPTER_FAIL", method))
        return SetErrorMessage(std::string(method) + " failed in the fake adapter");
    if (Listed("QLT_FAKE_ADAPTER_BARE", method))
        return E_FAIL;
    return S_OK;
}

class TFakeOpenApi : public TFakeCom<IQltOpenApi> {
  public:
    TFakeOpenApi() : TFakeCom(IID_IQltOpenApi) {}

    HRESULT Initialize() override { return Outcome("Initialize"); }
    HRESULT Finalize() override { return Outcome("Finalize"); }
    // The comma operator stores the value first, then returns whatever Outcome decides.
    HRESULT GetFFOMax(int32_t* max) override { return *max = 41, Outcome("GetFFOMax"); }
    HRESULT GetFPMax(int32_t* max) override { return *max = 573, Outcome("GetFPMax"); }
    // Indexes 0 and 1 give types 1 and 2. Index 2 and above give -1, which ends the list.
    HRESULT GetSelectableFFO(int32_t iFFO, int32_t* uFFO) override {
        *uFFO = iFFO < 2 ? iFFO + 1 : -1;
        return Outcome("GetSelectableFFO");
    }
    // Only types 1 and 41 have names of their own, in upper case. The client test expects "Alert"
    // and "Window" from the client for them, and "Type #40" for 40.
    HRESULT GetFFOName(int32_t uFFO, std::string* name) override {
        *name = uFFO == 1 ? "ALERT" : uFFO == 41 ? "WINDOW" : "Type #" + std::to_string(uFFO);
        return Outcome("GetFFOName");
    }
    HRESULT GetFPName(int32_t uFP, std::string* name) override {
        *name = uFP == 154 ? "Name" : "";
        return Outcome("GetFPName");
    }
    HRESULT GetFPType(int32_t uFP, int32_t* type) override {
        *type = uFP == 154 ? qptText : qptUnknown;
        return Outcome("GetFPType");
    }
    // Any nonzero type reports property 154 at positions 0 and 1 and nothing from position 2 on.
    // Type 0 reports nothing.
    HRESULT GetFFONextFP(int32_t uFFO, int32_t iFP, int32_t* uFP, VARIANT_BOOL* found) override {
        *found = ToVariantBool(uFFO != 0 && iFP < 2);
        *uFP = *found ? 154 : 0;
        return Outcome("GetFFONextFP");
    }
    // Returns S_OK directly, so this method and IsValidChildType ignore the fault variables.
    HRESULT GetFPFromConstName(const std::string&, int32_t* uFP) override {
        return *uFP = -1, S_OK;
    }
    HRESULT IsFPParsable(int32_t uFP, VARIANT_BOOL* parsable) override {
        *parsable = ToVariantBool(uFP != 159);
        return Outcome("IsFPParsable");
    }
    // Result is 0 only for this exact connect string; anything else gives 13.
    HRESULT Connect(const std::string& sConnect, int32_t* Result) override {
        *Result = sConnect == "scott/tiger@orcl" ? 0 : 13;
        return Outcome("Connect");
    }
    HRESULT Disconnect(int32_t* Result) override { return *Result = 0, Outcome("Disconnect"); }
    // Never yields a module. The result 32 is the one code that GetErrorText names.
    HRESULT LoadFile(const std::string&, IQltFileObject** obj, int32_t* Result) override {
        *obj = nullptr;
        *Result = 32;
        return Outcome("LoadFile");
    }
    HRESULT GetErrorText(int32_t uError, std::string* text) override {
        *text = uError == 32 ? "File not Found" : "Error " + std::to_string(uError);
        return Outcome("GetErrorText");
    }
    HRESULT IsFPReadOnly(int32_t, int32_t, VARIANT_BOOL* readOnly) override {
        *readOnly = VARIANT_TRUE;
        return Outcome("IsFPReadOnly");
    }
    HRESULT GetLibName(std::string* name) override {
        return *name = "ifd2ffake", Outcome("GetLibName");
    }
    // The client test expects 100160000 to appear as "1.0.01.60.00".
    HRESULT GetBuilderVersion(int32_t* uVersion, int32_t* Result) override {
        *uVersion = 100160000;
        *Result = 0;
        return Outcome("GetBuilderVersion");
    }
    // Accepts only ".mmb", the reverse of the built-in catalogue, which lets a test tell which of
    // the two answered.
    HRESULT IsValidFilename(const std::string& sFilename, VARIANT_BOOL* valid) override {
        *valid = ToVariantBool(sFilename.ends_with(".mmb"));
        return Outcome("IsValidFilename");
    }
    HRESULT GetFPValueName(int32_t, int32_t uValue, std::string* name) override {
        *name = "Value " + std::to_string(uValue);
        return Outcome("GetFPValueName");
    }
    HRESULT GetClassFP(QltPropClass, int32_t uIndex, int32_t* uFP) override {
        *uFP = uIndex == 1 ? 154 : 0;
        return Outcome("GetClassFP");
    }
    HRESULT IsValidChildType(int32_t, int32_t, VARIANT_BOOL* valid) override {
        return *valid = VARIANT_TRUE, S_OK;
    }
    // Reports only qfnParseOLT as implemented.
    HRESULT IsImplemented(QltFunction qfn, VARIANT_BOOL* implemented) override {
        *implemented = ToVariantBool(qfn == qfnParseOLT);
        return Outcome("IsImplemented");
    }
    HRESULT GetDisplayTextFPCode(int32_t, int32_t, std::string* code) override {
        return *code = "ITMLBL", Outcome("GetDisplayTextFPCode");
    }
    HRESULT CreateCoordSys(int32_t, int32_t, VARIANT_BOOL, int32_t, int32_t, IQltObject** oCoordSys,
                           int32_t* Result) override {
        *oCoordSys = nullptr;
        *Result = 0;
        return Outcome("CreateCoordSys");
    }
};

class TFakeFactory : public TFakeCom<IClassFactory> {
  public:
    TFakeFactory() : TFakeCom(IID_IClassFactory) {}
    // The new object starts with no references. AddRef holds it while QueryInterface runs, and
    // Release then leaves the caller's reference as the only one, or deletes the object if
    // QueryInterface refused the iid.
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* api = new TFakeOpenApi;
        api->AddRef();
        const HRESULT hr = api->QueryInterface(iid, object);
        api->Release();
        return hr;
    }
    HRESULT LockServer(bool) override { return S_OK; }
};

}  // namespace

// object is cleared first, so every failure path leaves it null. Any class identifier other than
// kFakeClsid is refused.
extern "C" [[gnu::visibility("default")]] HRESULT DllGetClassObject(const CLSID& clsid,
                                                                    const IID& iid, void** object) {
    *object = nullptr;
    if (clsid != kFakeClsid)
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new TFakeFactory;
    factory->AddRef();
    const HRESULT hr = factory->QueryInterface(iid, object);
    factory->Release();
    return hr;
}

// Always answers S_FALSE, so the library never reports that it may be unloaded.
extern "C" [[gnu::visibility("default")]] HRESULT DllCanUnloadNow() {
    return S_FALSE;
}

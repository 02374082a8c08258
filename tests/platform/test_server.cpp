// A server library with one class, registered in a component category the way adapters
// register theirs.

#include "test_server.h"
#include "platform/com_object.h"
#include "platform/server_exports.h"

namespace {

// The lock count given to each created object and to ServeClassObject; DllCanUnloadNow asks it
// whether the library may be unloaded.
TServerLocks gLocks;

class TTestGreeter : public TComObject<ITestGreeter, IID_ITestGreeter> {
  public:
    using TComObject::TComObject;
    HRESULT Greet(const std::string& name, std::string* greeting) override {
        // With an empty name, the result of SetErrorMessage is returned and greeting is left
        // unchanged.
        if (name.empty())
            return SetErrorMessage("Greet needs a name");
        *greeting = "Hello, " + name;
        return S_OK;
    }
};

// ServeClassObject looks up the requested class identifier here and makes objects with the paired
// factory.
const TClassEntry kClasses[] = {
    {CLSID_TestGreeter, [](TServerLocks* locks) -> IUnknown* { return new TTestGreeter(locks); }},
};

// The class identifier, its description and the name "Quillet.TestGreeter", which are the keys the
// qltregsvr tests check.
const std::vector<TClassRegistration> kRegistrations = {
    {CLSID_TestGreeter, kTestGreeterDescription, "Quillet.TestGreeter"},
};

}  // namespace

HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    return ServeClassObject(kClasses, &gLocks, clsid, iid, object);
}

HRESULT DllCanUnloadNow() {
    return gLocks.CanUnload() ? S_OK : S_FALSE;
}

HRESULT DllRegisterServer() {
    // ModulePath of an address inside this library gives this library's own file, which is written
    // as its InprocServer32 path.
    const HRESULT hr = RegisterServer(ModulePath(reinterpret_cast<const void*>(&DllRegisterServer)),
                                      kRegistrations, nullptr);
    // The category calls do not change the result; only the HRESULT of RegisterServer is returned.
    RegisterCategory(CATID_TestServers, 1033, kTestServersCategory);
    RegisterClassImplCategory(CLSID_TestGreeter, CATID_TestServers);
    return hr;
}

HRESULT DllUnregisterServer() {
    // The class leaves the category before its own keys go; the category itself stays registered.
    UnregisterClassImplCategory(CLSID_TestGreeter, CATID_TestServers);
    return UnregisterServer(kRegistrations, nullptr);
}

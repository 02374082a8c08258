// The four exports of an adapter library, for the build that the library is.

#include "adapter_build.h"
#include "adapter_server.h"
#include "platform/server_exports.h"

namespace {
TServerLocks gLocks;
}

HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    return AdapterGetClassObject(ThisAdapterBuild(), gLocks, clsid, iid, object);
}

HRESULT DllCanUnloadNow() {
    return gLocks.CanUnload() ? S_OK : S_FALSE;
}

HRESULT DllRegisterServer() {
    return AdapterRegisterServer(ThisAdapterBuild(),
                                 reinterpret_cast<const void*>(&DllRegisterServer));
}

HRESULT DllUnregisterServer() {
    return AdapterUnregisterServer(ThisAdapterBuild());
}

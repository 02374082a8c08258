// The exports of the qltf10 adapter library.

#include "adapter_build.h"
#include "adapter_server.h"
#include "platform/server_exports.h"

namespace {
// Shared by DllGetClassObject, which hands it to AdapterGetClassObject, and DllCanUnloadNow, which
// answers S_OK only when CanUnload is true.
TServerLocks gLocks;
}

HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    return AdapterGetClassObject(kQltf10, gLocks, clsid, iid, object);
}

HRESULT DllCanUnloadNow() {
    return gLocks.CanUnload() ? S_OK : S_FALSE;
}

HRESULT DllRegisterServer() {
    // Registration also gets an address inside this library.
    return AdapterRegisterServer(kQltf10, reinterpret_cast<const void*>(&DllRegisterServer));
}

HRESULT DllUnregisterServer() {
    return AdapterUnregisterServer(kQltf10);
}

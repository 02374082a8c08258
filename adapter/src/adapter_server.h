#pragma once

// The four exports of an adapter library, for one build: class factories for the API class
// (the wrappers are made by the adapter itself and not offered), and registration of the three
// classes, the type library and the API class's membership of the "QLT Open API" category.

#include "adapter_build.h"
#include "platform/com_server.h"

HRESULT AdapterGetClassObject(const TAdapterBuild& build, TServerLocks& locks, const CLSID& clsid,
                              const IID& iid, void** object);
// Registers with the library that holds `addressInLibrary`.
HRESULT AdapterRegisterServer(const TAdapterBuild& build, const void* addressInLibrary);
HRESULT AdapterUnregisterServer(const TAdapterBuild& build);

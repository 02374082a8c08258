#pragma once

// The four exports of every server library (qltlib, the adapters, test servers). A library
// includes this header and defines the four functions; they keep default visibility when the
// library hides the rest of its symbols.

#include <type_traits>

#include "platform/com_server.h"

#define QLT_SERVER_EXPORT __attribute__((visibility("default")))

extern "C" {
QLT_SERVER_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object);
QLT_SERVER_EXPORT HRESULT DllCanUnloadNow();
QLT_SERVER_EXPORT HRESULT DllRegisterServer();
QLT_SERVER_EXPORT HRESULT DllUnregisterServer();
}

static_assert(std::is_same_v<decltype(&DllGetClassObject), DllGetClassObjectFn>);
static_assert(std::is_same_v<decltype(&DllCanUnloadNow), DllCanUnloadNowFn>);
static_assert(std::is_same_v<decltype(&DllRegisterServer), DllRegisterServerFn>);
static_assert(std::is_same_v<decltype(&DllUnregisterServer), DllUnregisterServerFn>);

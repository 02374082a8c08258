#pragma once

// In-process servers and class loading: the reference-counted object base, class factories,
// the four exports of a server library, standard registration keys, the component categories
// manager and creation of an object by class identifier.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com.h"

// Counts live objects and server locks of one library, for DllCanUnloadNow.
class TServerLocks {
public:
    void Add() { count_.fetch_add(1); }
    void Remove() { count_.fetch_sub(1); }
    bool CanUnload() const { return count_.load() == 0; }

private:
    std::atomic<long> count_{0};
};

// What the standard registration writes for one class of a server library:
// CLSID\{clsid} (default: description), InprocServer32 (default: library path,
// ThreadingModel), ProgID, Version and TypeLib keys.
struct TClassRegistration {
    CLSID clsid;
    std::string description;
    std::string progId;  // may be empty
    GUID typeLib = GUID_NULL;
    std::string version = "1.0";
};

// Registration of a type library: TypeLib\{libid}\<version> (default: help string),
// \0\linux64 (default: library path), \FLAGS, \HELPDIR.
struct TTypeLibRegistration {
    GUID libid;
    std::string version = "1.0";
    std::string helpString;
    int locale = 1033;
};

// Path of the shared library that holds `addressInLibrary` (a function of that library).
std::string ModulePath(const void* addressInLibrary);

// Writes or removes the standard keys of a server library's classes and type library.
HRESULT RegisterServer(const std::string& libraryPath, const std::vector<TClassRegistration>& classes,
                       const TTypeLibRegistration* typeLib);
HRESULT UnregisterServer(const std::vector<TClassRegistration>& classes,
                         const TTypeLibRegistration* typeLib);

// The component categories manager stand-in, on the classes hive.
// "Component Categories\{catid}" with value "409" (locale in hex) = description, and
// "CLSID\{clsid}\Implemented Categories\{catid}".
HRESULT RegisterCategory(const GUID& catid, int locale, const std::string& description);
HRESULT RegisterClassImplCategory(const CLSID& clsid, const GUID& catid);
HRESULT UnregisterClassImplCategory(const CLSID& clsid, const GUID& catid);
// Classes that implement the category, in the order of the classes hive.
std::vector<CLSID> EnumClassesOfCategory(const GUID& catid);

// Creates an object of a registered class: reads InprocServer32, loads the library, asks its
// DllGetClassObject for a factory and the factory for the interface. On failure answers a
// failing HRESULT and sets `error` to a message that says what went wrong (class not
// registered, library missing, not a shared library, no DllGetClassObject, ...).
HRESULT CreateInstance(const CLSID& clsid, const IID& iid, void** object, std::string* error);

// The signatures of the four exports of a server library.
using DllGetClassObjectFn = HRESULT (*)(const CLSID& clsid, const IID& iid, void** object);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();

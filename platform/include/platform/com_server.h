#pragma once

// In-process servers and class loading: server locks, the standard registration keys, the
// component categories manager, creation of an object by class identifier and the signatures
// of the four exports. Server libraries build their objects with com_object.h and declare
// their exports with server_exports.h.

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
    std::string progId = {};  // may be empty
    GUID typeLib = GUID_NULL;
    std::string version = "1.0";
};

// An interface described by a type library: Interface\{iid} (default: name) with a TypeLib
// subkey naming the library and its version.
struct TInterfaceRegistration {
    IID iid;
    std::string name;
};

// Registration of a type library: TypeLib\{libid}\<version> (default: help string),
// \<locale in hex>\linux64 (default: library path), \FLAGS, \HELPDIR, and the Interface keys
// of the interfaces it describes.
struct TTypeLibRegistration {
    GUID libid;
    std::string version = "1.0";
    std::string helpString;
    int locale = 1033;
    std::vector<TInterfaceRegistration> interfaces;
};

// Absolute path of the shared library (or executable) that holds `addressInLibrary`, for
// example the address of one of its functions; empty when it cannot be found.
std::string ModulePath(const void* addressInLibrary);

// Writes the standard keys of a server library's classes and type library (`typeLib` may be
// null) into the classes hive. Answers S_OK, or SELFREG_E_CLASS / SELFREG_E_TYPELIB when the
// hive cannot be written.
HRESULT RegisterServer(const std::string& libraryPath,
                       const std::vector<TClassRegistration>& classes,
                       const TTypeLibRegistration* typeLib);
// Removes what RegisterServer wrote: the class keys with all their subkeys, the program
// identifier keys, the type library version (and the library key when no version is left)
// and the Interface keys that belong to the type library.
HRESULT UnregisterServer(const std::vector<TClassRegistration>& classes,
                         const TTypeLibRegistration* typeLib);

// The component categories manager stand-in, on the classes hive:
// "Component Categories\{catid}" with the value "409" (locale in hex) = description, and
// "CLSID\{clsid}\Implemented Categories\{catid}". Each answers S_OK, or E_FAIL when the hive
// cannot be written.
HRESULT RegisterCategory(const GUID& catid, int locale, const std::string& description);
HRESULT RegisterClassImplCategory(const CLSID& clsid, const GUID& catid);
// Removes the class's entry for the category, and its "Implemented Categories" key when no
// other category is left in it.
HRESULT UnregisterClassImplCategory(const CLSID& clsid, const GUID& catid);
// Classes that implement the category, in the order of the classes hive.
std::vector<CLSID> EnumClassesOfCategory(const GUID& catid);

// Failures of creating an object by class identifier, besides those of the class factory.
inline constexpr HRESULT QLT_E_MODULE_NOT_FOUND = static_cast<HRESULT>(0x8007007E);
inline constexpr HRESULT QLT_E_PROC_NOT_FOUND = static_cast<HRESULT>(0x8007007F);
inline constexpr HRESULT QLT_E_BAD_MODULE = static_cast<HRESULT>(0x800700C1);

// Creates an object of a registered class: reads InprocServer32, loads the library (it stays
// loaded for the life of the process), asks its DllGetClassObject for a factory and the
// factory for the interface. On failure answers a failing HRESULT and, when `error` is not
// null, sets it to a message naming the class and what went wrong: not registered
// (REGDB_E_CLASSNOTREG), no library registered (REGDB_E_CLASSNOTREG), library missing
// (QLT_E_MODULE_NOT_FOUND), not a loadable shared library (QLT_E_BAD_MODULE), no
// DllGetClassObject (QLT_E_PROC_NOT_FOUND), the library does not offer the class, or the object
// does not support the interface (E_NOINTERFACE).
HRESULT CreateInstance(const CLSID& clsid, const IID& iid, void** object, std::string* error);

// The signatures of the four exports of a server library.
using DllGetClassObjectFn = HRESULT (*)(const CLSID& clsid, const IID& iid, void** object);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();

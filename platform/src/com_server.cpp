/*
 * Writes and removes class, type-library and category entries in the ClassesRoot hive, and creates
 * objects by reading those entries back. Each registration or removal runs as one RegUpdate, so
 * the hive file is rewritten once, under its lock, with all of that call's changes. CreateInstance
 * reads the hive, takes the library path from the class's InprocServer32 key and loads it with
 * dlopen. It then gets a class factory through DllGetClassObject and asks the factory for the
 * object. Every failure becomes an HRESULT plus, when the caller asks, a text naming the class,
 * the library and the failed step, with any message the library left through SetErrorMessage.
 */
#include "platform/com_server.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/registry.h"

namespace {

std::string ClassKey(const CLSID& clsid) {
    return "CLSID\\" + GuidToString(clsid);
}

std::string CategoryKey(const CLSID& clsid) {
    return ClassKey(clsid) + "\\Implemented Categories";
}

// Lower-case hex without padding, as locale subkey and value names use it: 0 gives "0" and 1033
// gives "409".
std::string LocaleText(int locale) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(locale));
    return text;
}

std::string HexResult(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(hr));
    return text;
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// False when the value is missing or not in braced GUID form. Comparing parsed values makes letter
// case irrelevant.
bool SameGuidText(const std::optional<std::string>& text, const GUID& g) {
    return text && ParseGuid(*text) == g;
}

// Fills `error` only when the caller passed one, and passes `hr` through so callers can return the
// result directly.
HRESULT Fail(std::string* error, HRESULT hr, std::string message) {
    if (error)
        *error = std::move(message);
    return hr;
}

}  // namespace

// dladdr finds the loaded object that contains the address, and realpath makes its name absolute
// with links resolved. When realpath fails, the name as loaded is returned; the result is empty
// when no loaded object contains the address.
std::string ModulePath(const void* addressInLibrary) {
    Dl_info info{};
    if (::dladdr(addressInLibrary, &info) == 0 || !info.dli_fname)
        return {};
    char resolved[PATH_MAX];
    if (::realpath(info.dli_fname, resolved))
        return resolved;
    return info.dli_fname;
}

HRESULT RegisterServer(const std::string& libraryPath,
                       const std::vector<TClassRegistration>& classes,
                       const TTypeLibRegistration* typeLib) {
    // A class gets its description as the key's default value, the library path and the Apartment
    // threading model under InprocServer32, a Version, and optional ProgID and TypeLib links.
    const bool written = RegUpdate(THive::ClassesRoot, [&](TRegKeyTree& tree) {
        for (const auto& c : classes) {
            const std::string key = ClassKey(c.clsid);
            tree.WriteString(key, "", c.description);
            tree.WriteString(key + "\\InprocServer32", "", libraryPath);
            tree.WriteString(key + "\\InprocServer32", "ThreadingModel", "Apartment");
            // The program identifier is linked both ways: CLSID\{...}\ProgID names it, and
            // <progId>\CLSID names the class back. UnregisterServer checks that back link.
            if (!c.progId.empty()) {
                tree.WriteString(key + "\\ProgID", "", c.progId);
                tree.WriteString(c.progId, "", c.description);
                tree.WriteString(c.progId + "\\CLSID", "", GuidToString(c.clsid));
            }
            tree.WriteString(key + "\\Version", "", c.version);
            if (c.typeLib != GUID_NULL) {
                tree.WriteString(key + "\\TypeLib", "", GuidToString(c.typeLib));
            }
        }
        // The library path goes under TypeLib\{libid}\<version>\<locale hex>\linux64, and HELPDIR
        // holds its folder. Each interface key points back to this libid and version.
        if (typeLib) {
            const std::string libid = GuidToString(typeLib->libid);
            const std::string key = "TypeLib\\" + libid + "\\" + typeLib->version;
            tree.WriteString(key, "", typeLib->helpString);
            tree.WriteString(key + "\\" + LocaleText(typeLib->locale) + "\\linux64", "",
                             libraryPath);
            tree.WriteString(key + "\\FLAGS", "", "0");
            tree.WriteString(key + "\\HELPDIR", "", DirectoryOf(libraryPath));
            for (const auto& i : typeLib->interfaces) {
                const std::string iface = "Interface\\" + GuidToString(i.iid);
                tree.WriteString(iface, "", i.name);
                tree.WriteString(iface + "\\TypeLib", "", libid);
                tree.WriteString(iface + "\\TypeLib", "Version", typeLib->version);
            }
        }
    });
    // All writes are one step, so a failure cannot be traced to a part. It is reported as
    // SELFREG_E_CLASS when classes were given, else SELFREG_E_TYPELIB.
    if (written)
        return S_OK;
    return classes.empty() ? SELFREG_E_TYPELIB : SELFREG_E_CLASS;
}

HRESULT UnregisterServer(const std::vector<TClassRegistration>& classes,
                         const TTypeLibRegistration* typeLib) {
    const bool written = RegUpdate(THive::ClassesRoot, [&](TRegKeyTree& tree) {
        for (const auto& c : classes) {
            // Another class may have taken the program identifier over since.
            if (!c.progId.empty() &&
                SameGuidText(tree.ReadString(c.progId + "\\CLSID", ""), c.clsid)) {
                tree.DeleteKey(c.progId);
            }
            // Deleting the class key also removes its subkeys, its Implemented Categories among
            // them.
            tree.DeleteKey(ClassKey(c.clsid));
        }
        if (typeLib) {
            const std::string libid = GuidToString(typeLib->libid);
            for (const auto& i : typeLib->interfaces) {
                const std::string iface = "Interface\\" + GuidToString(i.iid);
                // An interface key is removed only while it still names this libid; its Version
                // value is not compared.
                if (SameGuidText(tree.ReadString(iface + "\\TypeLib", ""), typeLib->libid)) {
                    tree.DeleteKey(iface);
                }
            }
            // Only this version goes; the libid key is removed once no other version remains under
            // it.
            tree.DeleteKey("TypeLib\\" + libid + "\\" + typeLib->version);
            if (tree.SubKeys("TypeLib\\" + libid).empty())
                tree.DeleteKey("TypeLib\\" + libid);
        }
    });
    if (written)
        return S_OK;
    return classes.empty() ? SELFREG_E_TYPELIB : SELFREG_E_CLASS;
}

// The description is stored under Component Categories\{catid} as a value named by the hex locale,
// so locale 1033 gives the value name "409".
HRESULT RegisterCategory(const GUID& catid, int locale, const std::string& description) {
    return RegWriteString(THive::ClassesRoot, "Component Categories\\" + GuidToString(catid),
                          LocaleText(locale), description)
               ? S_OK
               : E_FAIL;
}

// Membership is just the key CLSID\{clsid}\Implemented Categories\{catid}. RegCreateKey also
// creates the class key and the Implemented Categories key when they are missing.
HRESULT RegisterClassImplCategory(const CLSID& clsid, const GUID& catid) {
    return RegCreateKey(THive::ClassesRoot, CategoryKey(clsid) + "\\" + GuidToString(catid))
               ? S_OK
               : E_FAIL;
}

HRESULT UnregisterClassImplCategory(const CLSID& clsid, const GUID& catid) {
    const bool written = RegUpdate(THive::ClassesRoot, [&](TRegKeyTree& tree) {
        tree.DeleteKey(CategoryKey(clsid) + "\\" + GuidToString(catid));
        // The emptiness check runs inside the same locked update, so another writer cannot add a
        // category between the check and the delete.
        if (tree.KeyExists(CategoryKey(clsid)) && tree.SubKeys(CategoryKey(clsid)).empty()) {
            tree.DeleteKey(CategoryKey(clsid));
        }
    });
    return written ? S_OK : E_FAIL;
}

std::vector<CLSID> EnumClassesOfCategory(const GUID& catid) {
    // One read of the hive, so every check sees the same state. Subkeys of CLSID that do not parse
    // as GUIDs are skipped, and the result keeps the subkeys' creation order.
    const TRegKeyTree tree = RegReadHive(THive::ClassesRoot);
    std::vector<CLSID> classes;
    for (const auto& name : tree.SubKeys("CLSID")) {
        const auto clsid = ParseGuid(name);
        if (clsid && tree.KeyExists(CategoryKey(*clsid) + "\\" + GuidToString(catid))) {
            classes.push_back(*clsid);
        }
    }
    return classes;
}

HRESULT CreateInstance(const CLSID& clsid, const IID& iid, void** object, std::string* error) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    const std::string name = GuidToString(clsid);
    const TRegKeyTree tree = RegReadHive(THive::ClassesRoot);
    if (!tree.KeyExists(ClassKey(clsid))) {
        return Fail(error, REGDB_E_CLASSNOTREG,
                    "Class " + name + " is not registered (no key CLSID\\" + name + " in " +
                        RegHivePath(THive::ClassesRoot) + ")");
    }
    const auto path = tree.ReadString(ClassKey(clsid) + "\\InprocServer32", "");
    if (!path || path->empty()) {
        return Fail(error, REGDB_E_CLASSNOTREG,
                    "Class " + name + " has no library registered (no value of CLSID\\" + name +
                        "\\InprocServer32)");
    }
    const std::string library = "Library " + *path + " of class " + name;
    struct stat st {};
    // Existence is checked only for a path containing '/'. A bare name is left to dlopen's library
    // search, and a failure there comes back as QLT_E_BAD_MODULE.
    if (path->find('/') != std::string::npos && ::stat(path->c_str(), &st) != 0) {
        return Fail(error, QLT_E_MODULE_NOT_FOUND, library + " does not exist");
    }
    // Kept open once it has handed out a factory: objects and their code must stay valid for
    // the life of the process. A library that handed out nothing is closed again.
    void* handle = ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        return Fail(error, QLT_E_BAD_MODULE,
                    library + " cannot be loaded: " + (why ? why : "not a shared library"));
    }
    const auto getClassObject =
        reinterpret_cast<DllGetClassObjectFn>(::dlsym(handle, "DllGetClassObject"));
    // The library has handed out nothing yet, so it can be closed again.
    if (!getClassObject) {
        ::dlclose(handle);
        return Fail(error, QLT_E_PROC_NOT_FOUND, library + " has no DllGetClassObject export");
    }
    IClassFactory* factory = nullptr;
    // Clears any message left by earlier calls on this thread, so a stale text cannot be blamed on
    // this library.
    TakeErrorMessage();  // only a message of these calls may explain their failure
    HRESULT hr = getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    // A success code with no factory is reported as E_UNEXPECTED. The library stays loaded
    // whenever a factory pointer came back.
    if (Failed(hr) || !factory) {
        const std::string message = TakeErrorMessage();
        if (!factory)
            ::dlclose(handle);
        return Fail(error, Failed(hr) ? hr : E_UNEXPECTED,
                    library + " does not provide the class (DllGetClassObject answered " +
                        HexResult(hr) + (message.empty() ? "" : ": " + message) + ")");
    }
    // No outer object is passed. The factory is released whatever the result, while the library
    // stays loaded.
    hr = factory->CreateInstance(nullptr, iid, object);
    factory->Release();
    // A missing interface gets its own text naming the interface, and any message the library left
    // is discarded.
    if (hr == E_NOINTERFACE) {
        TakeErrorMessage();
        return Fail(error, hr,
                    "Class " + name + " of library " + *path + " does not support interface " +
                        GuidToString(iid));
    }
    // A success code that leaves *object null is reported as E_UNEXPECTED.
    if (Failed(hr) || !*object) {
        const std::string message = TakeErrorMessage();
        return Fail(error, Failed(hr) ? hr : E_UNEXPECTED,
                    "Class " + name + " of library " + *path + " could not create an object (" +
                        HexResult(hr) + (message.empty() ? "" : ": " + message) + ")");
    }
    return S_OK;
}

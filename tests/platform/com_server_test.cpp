/*
 * Exercises the in-process component layer: the per-thread error slot, reference-counted objects
 * answering a fixed list of interfaces, class factories with server locks, registration keys in
 * the classes hive, component categories, and CreateInstance loading a registered shared library.
 * TServerLocks tracks live objects and server locks, and CanUnload turns true once both are gone,
 * which most tests check at their end. Registry tests run under a TTempRegistry, and libraries are
 * reached through the paths QLT_TEST_SERVER and QLT_NO_EXPORTS_LIB.
 */
#include "platform/com_server.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/com_object.h"
#include "platform/registry.h"
#include "test_server.h"
#include "test_support.h"

namespace {

// Used as the type library id, as a second category and, in the failure test, as a class id.
constexpr GUID kOtherCategory = GuidLiteral("{4AD13FC2-9839-486E-9394-2D99F653AF8B}");
constexpr CLSID kClassA = GuidLiteral("{11111111-0000-0000-0000-00000000000A}");
constexpr CLSID kClassB = GuidLiteral("{11111111-0000-0000-0000-00000000000B}");

// SetErrorMessage stores the text for the calling thread and returns DISP_E_EXCEPTION for the
// caller to pass on; another thread sees nothing, and taking the message empties the slot.
TEST(ErrorSlot, TakesTheMessageOfTheCallingThreadOnce) {
    EXPECT_EQ(SetErrorMessage("Initialize failed"), DISP_E_EXCEPTION);
    std::string other = "untouched";
    std::thread([&] { other = TakeErrorMessage(); }).join();
    EXPECT_EQ(other, "");
    EXPECT_EQ(TakeErrorMessage(), "Initialize failed");
    EXPECT_EQ(TakeErrorMessage(), "");
}

struct IBase : IUnknown {
  protected:
    // A protected destructor stops deletion through an interface pointer, leaving Release to free
    // the object.
    ~IBase() = default;
};
struct IDerived : IBase {
  protected:
    ~IDerived() = default;
};
constexpr IID IID_IBase = GuidLiteral("{11111111-0000-0000-0000-000000000001}");
constexpr IID IID_IDerived = GuidLiteral("{11111111-0000-0000-0000-000000000002}");

// TComObject implements IUnknown for IDerived and answers the IIDs listed after it as well as
// IID_IUnknown.
class TDerived : public TComObject<IDerived, IID_IBase, IID_IDerived> {
  public:
    TDerived(TServerLocks* locks, bool* destroyed) : TComObject(locks), destroyed_(destroyed) {}
    // Records destruction so the test can see which Release freed the object.
    ~TDerived() override { *destroyed_ = true; }

  private:
    bool* destroyed_;
};

TEST(ComObject, AnswersListedInterfacesAndDiesWithItsLastReference) {
    TServerLocks locks;
    bool destroyed = false;
    // Attach takes over the reference the new object starts with, so the two Reset calls below are
    // what destroy it.
    auto object = TComPtr<IDerived>::Attach(new TDerived(&locks, &destroyed));
    // A live object keeps the server from unloading.
    EXPECT_FALSE(locks.CanUnload());
    for (const IID& iid : {IID_IUnknown, IID_IBase, IID_IDerived}) {
        void* p = nullptr;
        ASSERT_EQ(object->QueryInterface(iid, &p), S_OK);
        EXPECT_EQ(p, object.Get());
        // Each successful QueryInterface adds a reference; releasing it here keeps the count right
        // for the destruction check.
        static_cast<IUnknown*>(p)->Release();
    }
    // Non-null beforehand so the test sees a failed QueryInterface clear the out pointer.
    void* p = &locks;
    EXPECT_EQ(object->QueryInterface(IID_IClassFactory, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(object->QueryInterface(IID_IBase, nullptr), E_POINTER);

    // As adds a reference through IBase, so resetting object alone leaves the instance alive.
    TComPtr<IBase> base = object.As<IBase>(IID_IBase);
    object.Reset();
    EXPECT_FALSE(destroyed);
    base.Reset();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(locks.CanUnload());
}

class TPlain : public TComObject<IDerived, IID_IBase, IID_IDerived> {
  public:
    using TComObject::TComObject;
};

TEST(ComObject, FactoryCreatesObjectsAndReportsFailures) {
    TServerLocks locks;
    // Class A builds a TPlain; class B's creator throws, to check that the factory turns an
    // exception into an error code and message.
    const TClassEntry classes[] = {
        {kClassA, [](TServerLocks* l) -> IUnknown* { return new TPlain(l); }},
        {kClassB, [](TServerLocks*) -> IUnknown* { throw std::runtime_error("no licence"); }},
    };
    TComPtr<IClassFactory> factory;
    // A CLSID missing from the table is refused before any factory exists.
    EXPECT_EQ(ServeClassObject(classes, &locks, kOtherCategory, IID_IClassFactory,
                               reinterpret_cast<void**>(factory.Put())),
              CLASS_E_CLASSNOTAVAILABLE);
    ASSERT_EQ(ServeClassObject(classes, &locks, kClassA, IID_IClassFactory,
                               reinterpret_cast<void**>(factory.Put())),
              S_OK);
    TComPtr<IDerived> object;
    EXPECT_EQ(
        factory->CreateInstance(nullptr, IID_IDerived, reinterpret_cast<void**>(object.Put())),
        S_OK);
    EXPECT_TRUE(object);
    void* p = nullptr;
    // Any outer object is refused, as aggregation is not offered.
    EXPECT_EQ(factory->CreateInstance(object.Get(), IID_IDerived, &p), CLASS_E_NOAGGREGATION);
    // The instance made for this failed request must be freed, or CanUnload at the end would stay
    // false.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_ITestGreeter, &p), E_NOINTERFACE);
    // A server lock keeps the library in use after its objects are gone.
    factory->LockServer(true);
    object.Reset();
    factory.Reset();
    EXPECT_FALSE(locks.CanUnload());
    ASSERT_EQ(ServeClassObject(classes, &locks, kClassB, IID_IClassFactory,
                               reinterpret_cast<void**>(factory.Put())),
              S_OK);
    // The lock taken through the first factory is dropped through the second, as both count on the
    // same TServerLocks.
    factory->LockServer(false);
    // The creator's exception becomes DISP_E_EXCEPTION with its what() text in the calling
    // thread's error slot.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDerived, &p), DISP_E_EXCEPTION);
    EXPECT_EQ(TakeErrorMessage(), "no licence");
    factory.Reset();
    EXPECT_TRUE(locks.CanUnload());
}

TEST(Registration, WritesAndRemovesTheStandardKeys) {
    TTempRegistry registry;
    // Locale 1033 appears below as the key 409, its hexadecimal form.
    const TTypeLibRegistration typeLib{kOtherCategory,
                                       "1.0",
                                       "Test Library",
                                       1033,
                                       {{IID_IBase, "IBase"}, {IID_IDerived, "IDerived"}}};
    // Class B has an empty ProgID, so no ProgID keys are written for it.
    const std::vector<TClassRegistration> classes = {
        {kClassA, "Class A", "Quillet.A", kOtherCategory},
        {kClassB, "Class B", "", kOtherCategory},
    };
    // An unrelated class key that unregistering must leave alone.
    ASSERT_TRUE(RegWriteString(THive::ClassesRoot, "CLSID\\{99999999-0000-0000-0000-000000000000}",
                               "", "other"));
    ASSERT_EQ(RegisterServer("/opt/quillet/lib/test.so", classes, &typeLib), S_OK);

    const std::string a = "CLSID\\{11111111-0000-0000-0000-00000000000A}";
    const std::string lib = "TypeLib\\{4AD13FC2-9839-486E-9394-2D99F653AF8B}";
    const std::string iface = "Interface\\{11111111-0000-0000-0000-000000000002}";
    struct Expected {
        std::string key, name, value;
    };
    // Besides the class and type library keys, registration derives HELPDIR from the library's
    // folder and writes the Apartment threading model and the type library version for class and
    // interface.
    const Expected expected[] = {
        {a, "", "Class A"},
        {a + "\\InprocServer32", "", "/opt/quillet/lib/test.so"},
        {a + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {a + "\\ProgID", "", "Quillet.A"},
        {a + "\\Version", "", "1.0"},
        {a + "\\TypeLib", "", "{4AD13FC2-9839-486E-9394-2D99F653AF8B}"},
        {"Quillet.A\\CLSID", "", "{11111111-0000-0000-0000-00000000000A}"},
        {"CLSID\\{11111111-0000-0000-0000-00000000000B}", "", "Class B"},
        {lib + "\\1.0", "", "Test Library"},
        {lib + "\\1.0\\409\\linux64", "", "/opt/quillet/lib/test.so"},
        {lib + "\\1.0\\FLAGS", "", "0"},
        {lib + "\\1.0\\HELPDIR", "", "/opt/quillet/lib"},
        {iface, "", "IDerived"},
        {iface + "\\TypeLib", "", "{4AD13FC2-9839-486E-9394-2D99F653AF8B}"},
        {iface + "\\TypeLib", "Version", "1.0"},
    };
    const TRegKeyTree hive = RegReadHive(THive::ClassesRoot);
    for (const auto& e : expected) {
        SCOPED_TRACE(e.key + " " + e.name);
        EXPECT_EQ(hive.ReadString(e.key, e.name), e.value);
    }
    EXPECT_FALSE(hive.KeyExists("CLSID\\{11111111-0000-0000-0000-00000000000B}\\ProgID"));

    // Unregistering removes whole key trees, including the ProgID key named after the class.
    ASSERT_EQ(UnregisterServer(classes, &typeLib), S_OK);
    const TRegKeyTree after = RegReadHive(THive::ClassesRoot);
    for (const char* key : {"CLSID\\{11111111-0000-0000-0000-00000000000A}",
                            "CLSID\\{11111111-0000-0000-0000-00000000000B}", "Quillet.A",
                            "TypeLib\\{4AD13FC2-9839-486E-9394-2D99F653AF8B}", iface.c_str()}) {
        EXPECT_FALSE(after.KeyExists(key)) << key;
    }
    EXPECT_EQ(after.ReadString("CLSID\\{99999999-0000-0000-0000-000000000000}", ""), "other");
}

TEST(Categories, RegisterEnumerateAndUnregister) {
    TTempRegistry registry;
    // The category description is stored as a value named after the locale in hex.
    ASSERT_EQ(RegisterCategory(CATID_TestServers, 1033, kTestServersCategory), S_OK);
    EXPECT_EQ(RegReadString(THive::ClassesRoot,
                            "Component Categories\\{71515E1A-6E70-487E-B151-0BDA063B5D69}", "409"),
              kTestServersCategory);
    EXPECT_TRUE(EnumClassesOfCategory(CATID_TestServers).empty());

    // B's class key is written before any category, which is what puts B first in hive order
    // below.
    ASSERT_TRUE(RegWriteString(THive::ClassesRoot, "CLSID\\{11111111-0000-0000-0000-00000000000B}",
                               "", "B"));
    ASSERT_EQ(RegisterClassImplCategory(kClassA, CATID_TestServers), S_OK);
    ASSERT_EQ(RegisterClassImplCategory(kClassB, CATID_TestServers), S_OK);
    ASSERT_EQ(RegisterClassImplCategory(kClassB, kOtherCategory), S_OK);
    // A class key whose name is not a GUID is skipped by the enumeration.
    ASSERT_TRUE(RegCreateKey(
        THive::ClassesRoot,
        "CLSID\\not a guid\\Implemented Categories\\{71515E1A-6E70-487E-B151-0BDA063B5D69}"));
    // Hive order: B was written first.
    EXPECT_EQ(EnumClassesOfCategory(CATID_TestServers), (std::vector<CLSID>{kClassB, kClassA}));
    EXPECT_EQ(EnumClassesOfCategory(kOtherCategory), std::vector<CLSID>{kClassB});

    // Removing a class's last category deletes its Implemented Categories key; B keeps its key for
    // kOtherCategory, and the category's own description stays.
    ASSERT_EQ(UnregisterClassImplCategory(kClassA, CATID_TestServers), S_OK);
    ASSERT_EQ(UnregisterClassImplCategory(kClassB, CATID_TestServers), S_OK);
    EXPECT_TRUE(EnumClassesOfCategory(CATID_TestServers).empty());
    EXPECT_FALSE(
        RegKeyExists(THive::ClassesRoot,
                     "CLSID\\{11111111-0000-0000-0000-00000000000A}\\Implemented Categories"));
    EXPECT_TRUE(
        RegKeyExists(THive::ClassesRoot,
                     "CLSID\\{11111111-0000-0000-0000-00000000000B}\\Implemented Categories"));
    EXPECT_TRUE(RegKeyExists(THive::ClassesRoot,
                             "Component Categories\\{71515E1A-6E70-487E-B151-0BDA063B5D69}"));
}

// Registers `clsid` as served by `library`, as RegisterServer does.
void RegisterClassAt(const CLSID& clsid, const std::string& library) {
    // Registers the class with a name only: no ProgID and no type library.
    ASSERT_EQ(RegisterServer(library, {{clsid, "Test class"}}, nullptr), S_OK);
}

TEST(CreateInstance, LoadsTheRegisteredLibraryAndAsksItsFactory) {
    TTempRegistry registry;
    RegisterClassAt(CLSID_TestGreeter, QLT_TEST_SERVER);
    TComPtr<ITestGreeter> greeter;
    std::string error = "untouched";
    // On success the error text is left untouched.
    ASSERT_EQ(CreateInstance(CLSID_TestGreeter, IID_ITestGreeter,
                             reinterpret_cast<void**>(greeter.Put()), &error),
              S_OK);
    EXPECT_EQ(error, "untouched");
    std::string greeting;
    EXPECT_EQ(greeter->Greet("Forms", &greeting), S_OK);
    EXPECT_EQ(greeting, "Hello, Forms");
    // An empty name makes Greet fail with DISP_E_EXCEPTION, its message waiting in this thread's
    // slot.
    EXPECT_EQ(greeter->Greet("", &greeting), DISP_E_EXCEPTION);
    EXPECT_EQ(TakeErrorMessage(), "Greet needs a name");

    // The library stays loaded; it can be unloaded once its last object is gone.
    void* library = ::dlopen(QLT_TEST_SERVER, RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD returns a handle only for a library already loaded, so a non-null result shows
    // CreateInstance kept it loaded.
    ASSERT_NE(library, nullptr);
    const auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(::dlsym(library, "DllCanUnloadNow"));
    // S_FALSE while greeter still holds an object of the library.
    EXPECT_EQ(canUnload(), S_FALSE);
    greeter.Reset();
    EXPECT_EQ(canUnload(), S_OK);
    ::dlclose(library);
}

TEST(CreateInstance, EachFailureSaysWhatWentWrong) {
    TTempRegistry registry;
    // A file that exists but holds text, so dlopen rejects it.
    const std::string textSo = registry.Dir().File("text.so");
    WriteFileText(textSo, "not a library\n");
    // Never created, so the class points at a missing file.
    const std::string missing = registry.Dir().File("missing.so");
    const CLSID refused = GuidLiteral("{22222222-0000-0000-0000-000000000001}");
    RegisterClassAt(kClassA, missing);
    RegisterClassAt(kClassB, textSo);
    // kOtherCategory serves as a class id here, registered at a library without DllGetClassObject.
    RegisterClassAt(kOtherCategory, QLT_NO_EXPORTS_LIB);
    // Registered at the test server, which does not provide this class.
    RegisterClassAt(refused, QLT_TEST_SERVER);
    RegisterClassAt(CLSID_TestGreeter, QLT_TEST_SERVER);
    const CLSID noServer = GuidLiteral("{22222222-0000-0000-0000-000000000002}");
    // A class key with no InprocServer32 subkey.
    ASSERT_TRUE(
        RegWriteString(THive::ClassesRoot, "CLSID\\" + GuidToString(noServer), "", "No server"));

    struct Case {
        const char* name;
        CLSID clsid;
        IID iid;
        HRESULT hr;
        std::string message;
    };
    // Each step of loading has its own code and message: class key, library path, file, dlopen,
    // DllGetClassObject export, the library's answer, and finally QueryInterface.
    const Case cases[] = {
        {"not registered", GuidLiteral("{33333333-0000-0000-0000-000000000000}"), IID_ITestGreeter,
         REGDB_E_CLASSNOTREG,
         "Class {33333333-0000-0000-0000-000000000000} is not registered (no key "
         "CLSID\\{33333333-0000-0000-0000-000000000000} in " +
             RegHivePath(THive::ClassesRoot) + ")"},
        {"no InprocServer32", noServer, IID_ITestGreeter, REGDB_E_CLASSNOTREG,
         "Class {22222222-0000-0000-0000-000000000002} has no library registered (no value of "
         "CLSID\\{22222222-0000-0000-0000-000000000002}\\InprocServer32)"},
        {"library missing", kClassA, IID_ITestGreeter, QLT_E_MODULE_NOT_FOUND,
         "Library " + missing + " of class {11111111-0000-0000-0000-00000000000A} does not exist"},
        {"not a shared library", kClassB, IID_ITestGreeter, QLT_E_BAD_MODULE,
         "Library " + textSo +
             " of class {11111111-0000-0000-0000-00000000000B} cannot be loaded: "},
        {"no DllGetClassObject", kOtherCategory, IID_ITestGreeter, QLT_E_PROC_NOT_FOUND,
         std::string("Library ") + QLT_NO_EXPORTS_LIB +
             " of class {4AD13FC2-9839-486E-9394-2D99F653AF8B} has no DllGetClassObject export"},
        {"class not in the library", refused, IID_ITestGreeter, CLASS_E_CLASSNOTAVAILABLE,
         std::string("Library ") + QLT_TEST_SERVER +
             " of class {22222222-0000-0000-0000-000000000001} does not provide the class "
             "(DllGetClassObject answered 0x80040111)"},
        {"interface not supported", CLSID_TestGreeter, IID_IBase, E_NOINTERFACE,
         std::string("Class {71DBDC81-6421-46DE-A8A9-83C7A2F28AA8} of library ") + QLT_TEST_SERVER +
             " does not support interface {11111111-0000-0000-0000-000000000001}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The out pointer starts non-null so each case checks that failure clears it.
        int sentinel = 0;
        void* object = &sentinel;
        std::string error;
        EXPECT_EQ(CreateInstance(c.clsid, c.iid, &object, &error), c.hr);
        EXPECT_EQ(object, nullptr);
        // dlerror's own words follow the prefix.
        EXPECT_EQ(error.substr(0, c.message.size()), c.message);
        if (c.hr == QLT_E_BAD_MODULE) {
            // Only this case has a variable tail, and it must not be empty.
            EXPECT_GT(error.size(), c.message.size());
        }
    }
    // A library that handed out nothing is not left loaded.
    EXPECT_EQ(::dlopen(QLT_NO_EXPORTS_LIB, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

}  // namespace

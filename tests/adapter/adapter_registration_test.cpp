// Registering the qltf10 library with qltregsvr, finding it in the "QLT Open API" category,
// selecting it in the client, and unregistering it again.

#include "adapter_fixture.h"
#include "client/qlt_open_api.h"
#include "platform/registry.h"
#include "platform/version_info.h"

namespace {

// Registry paths under the classes root: the first is the class key of the API class, the second
// the key of the component category that the client lists adapters from.
const std::string kApiKey = "CLSID\\{CE37E8AB-B185-4569-9395-663747E1DB6D}";
const std::string kCategoryKey = "Component Categories\\{ADE636E4-37EB-428F-9390-C2EBD9F3EF86}";

// The library is registered, checked, then unregistered in one test, so the unregister checks see
// exactly what this registration wrote.
TEST(AdapterRegistration, RegistersItsClassesInTheCategoryAndUnregistersThem) {
    TTempDir home;
    // QUILLET_HOME is pointed at the fresh temporary folder before registering.
    TScopedEnv env("QUILLET_HOME", home.Path().string());
    ASSERT_EQ(RunRegsvr("", QLT_QLTF10), 0);

    EXPECT_EQ(RegReadString(THive::ClassesRoot, kApiKey, ""), "QLT Forms 10g R1 Open Api Library");
    EXPECT_EQ(RegReadString(THive::ClassesRoot, kApiKey + "\\InprocServer32", ""),
              std::string(QLT_QLTF10));
    EXPECT_EQ(
        RegReadString(THive::ClassesRoot, "CLSID\\{C616888A-809B-4089-9D6B-A8BAAE7693B8}", ""),
        "QltFileObject10 Object");
    EXPECT_EQ(
        RegReadString(THive::ClassesRoot, "CLSID\\{B00435D7-81D2-4CDC-A6CC-B02790FE8AE5}", ""),
        "QltObject10 Object");
    // The category's description is read from the value named "409" of the category key, not from
    // its default value.
    EXPECT_EQ(RegReadString(THive::ClassesRoot, kCategoryKey, "409"), "QLT Open API");
    // Only the API class is a member of the category; the two wrapper classes checked above are
    // registered but not listed in it.
    EXPECT_EQ(EnumClassesOfCategory(CATID_QltOpenApi), std::vector<CLSID>{CLSID_QltOpenApi10});

    // The "/u " switch, trailing blank included, is put before the library path and turns the same
    // run into an unregistration.
    ASSERT_EQ(RunRegsvr("/u ", QLT_QLTF10), 0);
    EXPECT_FALSE(RegKeyExists(THive::ClassesRoot, kApiKey));
    EXPECT_FALSE(RegKeyExists(THive::ClassesRoot, kApiKey + "\\Implemented Categories"));
    EXPECT_TRUE(EnumClassesOfCategory(CATID_QltOpenApi).empty());
    // Unregistering removes the class key and its category link but leaves the category key in
    // place.
    EXPECT_TRUE(RegKeyExists(THive::ClassesRoot, kCategoryKey));
}

TEST(AdapterRegistration, VersionInformationDescribesTheGeneration) {
    EXPECT_EQ(ReadVersionInfo(QLT_QLTF10).description, "Quillet Forms 10g R1 Library");
}

TEST(AdapterRegistration, TheClientReportsTheSelectedAdapter) {
    TTempDir home;
    TScopedEnv env("QUILLET_HOME", home.Path().string());
    ASSERT_EQ(RunRegsvr("", QLT_QLTF10), 0);
    // The adapter must be selected, by its class ID as a string, before the client is created, and
    // the client is destroyed at the end of the test.
    SetSelectedAdapter(GuidToString(CLSID_QltOpenApi10));
    CreateQltOpenApi();
    TQltOpenApi& client = QltOpenApi();
    ASSERT_TRUE(client.HasAdapter());
    EXPECT_EQ(client.GetLibName(), "ifd2f10");
    EXPECT_EQ(client.GetFFOMax(), 41);
    EXPECT_EQ(client.GetFPMax(), 573);
    EXPECT_EQ(OpenApiVersionText(), "9.0.04.01.00");
    DestroyQltOpenApi();
}

// Only the API class is made from outside; the wrappers come from the adapter itself.
TEST(AdapterRegistration, WrapperClassesAreNotCreatable) {
    TAdapter api;
    // Asks for the object wrapper's class ID, the one registered as "QltObject10 Object" in the
    // first test, and expects the creation call to fail.
    TComPtr<IQltObject> object;
    std::string error;
    EXPECT_TRUE(
        Failed(CreateInstance(GuidLiteral("{B00435D7-81D2-4CDC-A6CC-B02790FE8AE5}"), IID_IQltObject,
                              reinterpret_cast<void**>(object.Put()), &error)));
}

}  // namespace

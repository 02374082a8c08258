/*
 * Tests the program-wide client TQltOpenApi. Without an adapter, it answers from a built-in
 * catalogue. It loads an adapter by class identifier through the registry and falls back to demo
 * mode when loading fails. When adapter calls fail, it reports them and answers defaults. The
 * tests also cover how the adapter choice is stored, looked up and listed. The fixture gives each
 * test its own QUILLET_HOME and collects every message shown. It tears down the client and
 * selection afterwards, so the program-wide state does not leak from one test into the next. The
 * fake adapter's failures are driven by the QLT_FAKE_ADAPTER_* variables.
 */
#include "client/qlt_open_api.h"

#include <gtest/gtest.h>

#include "client/adapter_choice.h"
#include "client/notifier.h"
#include "platform/com_server.h"
#include "platform/registry.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* kFakeClsid = "{7D3A5E21-9B4C-4F0E-8A61-2C5D7E9F1B30}";

// A private registry, captured messages and a clean program-wide client for each test.
class Client : public ::testing::Test {
  protected:
    // Clears the fault lists so a value inherited from the environment cannot make a fake method
    // fail.
    void SetUp() override {
        SetMessageHandler([this](const std::string& text) { messages.push_back(text); });
        unsetenv("QLT_FAKE_ADAPTER_FAIL");
        unsetenv("QLT_FAKE_ADAPTER_THROW");
        unsetenv("QLT_FAKE_ADAPTER_BARE");
    }
    // The client is destroyed while the handler is still installed, so messages shown during
    // destruction still land in messages. The handler captures this, so it is removed before the
    // fixture goes away.
    void TearDown() override {
        DestroyQltOpenApi();
        SetSelectedAdapter("");
        SetMessageHandler({});
        unsetenv("QLT_FAKE_ADAPTER_FAIL");
        unsetenv("QLT_FAKE_ADAPTER_THROW");
        unsetenv("QLT_FAKE_ADAPTER_BARE");
    }

    // The library path becomes the default value of the InprocServer32 key under the class
    // identifier. An ASSERT here ends only this helper, not the test.
    void RegisterServer(const std::string& clsid, const std::string& library) {
        ASSERT_TRUE(RegWriteString(THive::ClassesRoot, "CLSID\\" + clsid + "\\InprocServer32", "",
                                   library));
    }
    // The selection must be set before CreateQltOpenApi, which loads whatever is selected.
    void Start(const std::string& adapter) {
        SetSelectedAdapter(adapter);
        CreateQltOpenApi();
    }
    void StartFake() {
        RegisterServer(kFakeClsid, QLT_FAKE_ADAPTER);
        Start(kFakeClsid);
    }

    TTempDir home;
    // Declared after home, so the directory exists before QUILLET_HOME points at it.
    TScopedEnv env{"QUILLET_HOME", home.Path().string()};
    std::vector<std::string> messages;
};

}  // namespace

// The catalogue has types 1 to 3 and properties 1 to 5. Numbers past these give an empty name or
// qptUnknown.
TEST_F(Client, NoAdapterAnswersFromBuiltInCatalogue) {
    Start("");
    TQltOpenApi& api = QltOpenApi();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(api.HasAdapter());
    EXPECT_EQ(api.GetFFOMax(), 3);
    EXPECT_EQ(api.GetFPMax(), 5);
    EXPECT_EQ(api.GetFFOName(2), "Block");
    EXPECT_EQ(api.GetFFOName(4), "");
    EXPECT_EQ(api.GetFPName(5), "Height");
    EXPECT_EQ(api.GetFPType(3), qptBoolean);
    EXPECT_EQ(api.GetFPType(6), qptUnknown);
    EXPECT_EQ(api.GetLibName(), "qltdefault");
    EXPECT_EQ(api.GetErrorText(1), "Error #1");
    // The selectable types are indexes 0 to 2, giving types 1 to 3; index 3 ends the list with -1.
    EXPECT_EQ(api.GetSelectableFFO(0), 1);
    EXPECT_EQ(api.GetSelectableFFO(2), 3);
    EXPECT_EQ(api.GetSelectableFFO(3), -1);
    int32_t uFP = 0;
    // The catalogue has no property list; the call answers false and sets uFP to -1.
    EXPECT_FALSE(api.GetFFONextFP(1, 0, uFP));
    EXPECT_EQ(uFP, -1);
    EXPECT_TRUE(api.IsFPParsable(1));
    EXPECT_FALSE(api.IsFPReadOnly(1, 1));
    // The extension is compared without regard to case, and a dot in a directory name does not
    // count.
    EXPECT_TRUE(api.IsValidFilename("a.fmb"));
    EXPECT_TRUE(api.IsValidFilename("dir.x/A.FMB"));
    EXPECT_FALSE(api.IsValidFilename("a.mmb"));
    TComPtr<IQltFileObject> module;
    EXPECT_EQ(api.LoadFile("a.fmb", module), 1);
    EXPECT_FALSE(module);
    EXPECT_EQ(api.Connect("scott/tiger@orcl"), 1);
    TComPtr<IQltObject> coord;
    EXPECT_EQ(api.CreateCoordSys(1, 1, true, 1, 1, coord), 0);
    // Without an adapter the builder version is 0, which gives the same text as
    // MakeOpenApiVersionText(0).
    EXPECT_EQ(OpenApiVersionText(), "0....");
}

TEST_F(Client, AdapterThatCannotBeCreatedRevertsToDemoMode) {
    // The first class points at a file that does not exist. The second points at a library built
    // without DllGetClassObject.
    RegisterServer("{11111111-2222-3333-4444-555555555555}", home.File("missing.so"));
    RegisterServer("{22222222-2222-3333-4444-555555555555}", QLT_NO_EXPORTS_LIB);
    struct Case {
        const char* adapter;
        const char* reason;  // a part of the message that says what went wrong
    };
    // Each reason is a piece of the message between "Error loading class <id>" and "Reverting to
    // demo mode".
    const Case cases[] = {
        {"not-a-guid", "not a class identifier"},
        {"{00000000-1111-2222-3333-444444444444}", "not registered"},
        {"{11111111-2222-3333-4444-555555555555}", "missing.so"},
        {"{22222222-2222-3333-4444-555555555555}", "DllGetClassObject"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adapter);
        messages.clear();
        Start(c.adapter);
        ASSERT_EQ(messages.size(), 1u);
        const std::string& m = messages[0];
        EXPECT_TRUE(m.starts_with("Error loading class " + std::string(c.adapter) + "\r\n\r\n"))
            << m;
        EXPECT_TRUE(m.ends_with("\r\n\r\nReverting to demo mode")) << m;
        EXPECT_NE(m.find(c.reason), std::string::npos) << m;
        EXPECT_FALSE(QltOpenApi().HasAdapter());
        EXPECT_EQ(QltOpenApi().GetLibName(), "qltdefault");
    }
}

// Every answer here that differs from the built-in catalogue, such as the library name and the
// .mmb rule, comes from the fake.
TEST_F(Client, LoadsAdapterByClassIdentifierThroughRegistry) {
    StartFake();
    TQltOpenApi& api = QltOpenApi();
    EXPECT_TRUE(messages.empty());
    ASSERT_TRUE(api.HasAdapter());
    EXPECT_EQ(api.GetLibName(), "ifd2ffake");
    // The fake answers "ALERT"; the client passes it on as "Alert".
    EXPECT_EQ(api.GetFFOName(1), "Alert");
    EXPECT_EQ(api.GetFFOName(41), "Window");
    EXPECT_EQ(api.GetFFOName(40), "Type #40");
    EXPECT_EQ(api.GetErrorText(32), "File not Found");
    EXPECT_TRUE(api.IsValidFilename("menu.mmb"));
    EXPECT_FALSE(api.IsValidFilename("form.fmb"));  // the adapter decides
    EXPECT_EQ(OpenApiVersionText(), "1.0.01.60.00");
}

// Each method fails twice, once with a message (FAIL) and once by throwing (THROW). Each failure
// must give exactly one message: "Exception calling <callName>", a blank line, and then the fake's
// text, which starts with the method name. The answer is the client's default, not what the fake
// wrote before failing. For example, GetFFOMax answers 0 although the fake wrote 41, and Connect
// answers 1 although the fake set 0 for this string.
TEST_F(Client, FailingAdapterCallsShowMessageAndAnswerDefaults) {
    StartFake();
    TQltOpenApi& api = QltOpenApi();
    struct Case {
        const char* method;
        std::function<std::string()> call;  // the answer, as text
        const char* answer;
        const char* callName;
    };
    int32_t uFP = 0;
    // callName carries the arguments where the client reports them, as in "GetFFONextFP 12 7".
    const Case cases[] = {
        {"GetFFOName", [&] { return api.GetFFOName(1); }, "", "GetFFOName"},
        {"GetFFONextFP", [&] { return std::to_string(api.GetFFONextFP(12, 7, uFP)); }, "0",
         "GetFFONextFP 12 7"},
        {"GetFFOMax", [&] { return std::to_string(api.GetFFOMax()); }, "0", "GetFFOMax"},
        {"GetSelectableFFO", [&] { return std::to_string(api.GetSelectableFFO(0)); }, "-1",
         "GetSelectableFFO"},
        {"Connect", [&] { return std::to_string(api.Connect("scott/tiger@orcl")); }, "1",
         "Connect"},
        {"IsFPParsable", [&] { return std::to_string(api.IsFPParsable(1)); }, "0", "IsFPParsable"},
        {"GetLibName", [&] { return api.GetLibName(); }, "", "GetLibName"},
        {"GetErrorText", [&] { return api.GetErrorText(32); }, "", "GetErrorText"},
        {"IsValidFilename", [&] { return std::to_string(api.IsValidFilename("x.fmb")); }, "1",
         "IsValidFilename"},
        {"LoadFile",
         [&] {
             TComPtr<IQltFileObject> m;
             // The default for LoadFile is 1 with no module, so "+object" must never appear.
             return std::to_string(api.LoadFile("x.fmb", m)) + (m ? "+object" : "");
         },
         "1", "LoadFile"},
    };
    for (const char* variable : {"QLT_FAKE_ADAPTER_FAIL", "QLT_FAKE_ADAPTER_THROW"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(variable) + " " + c.method);
            // Set for this case only, so each iteration fails just the method under test.
            TScopedEnv fail(variable, c.method);
            messages.clear();
            EXPECT_EQ(c.call(), c.answer);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(messages[0].starts_with("Exception calling " + std::string(c.callName) +
                                                "\r\n\r\n" + c.method))
                << messages[0];
        }
    }
}

// A failure without a message shows its code, never a message that an earlier failure left
// behind unread.
TEST_F(Client, FailureWithoutMessageShowsItsCode) {
    // E_FAIL carries no message, so the code must be shown in hex even though a stale message is
    // pending.
    StartFake();
    TScopedEnv bare("QLT_FAKE_ADAPTER_BARE", "GetFFOMax");
    SetErrorMessage("left behind by another call");
    EXPECT_EQ(QltOpenApi().GetFFOMax(), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Exception calling GetFFOMax\r\n\r\nError 0x80004005");
}

// Initialize runs while the client is created, so the variable must be set before StartFake.
TEST_F(Client, FailingInitializeKeepsTheAdapter) {
    TScopedEnv fail("QLT_FAKE_ADAPTER_FAIL", "Initialize");
    StartFake();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "Exception calling Initialize\r\n\r\nInitialize failed in the fake adapter");
    EXPECT_TRUE(QltOpenApi().HasAdapter());
    EXPECT_EQ(QltOpenApi().GetLibName(), "ifd2ffake");
}

TEST_F(Client, SelectionIsReadFromAndWrittenToRegistry) {
    SetSelectedAdapter("{unchanged}");
    // Reading a key that does not exist leaves the current selection untouched.
    ReadSelection();  // no key yet: the text stays
    EXPECT_EQ(SelectedAdapter(), "{unchanged}");

    SetSelectedAdapter(kFakeClsid);
    WriteSelection();
    SetSelectedAdapter("");
    ReadSelection();
    EXPECT_EQ(SelectedAdapter(), kFakeClsid);
    // The lower-case path and value name find what WriteSelection stored, so this lookup ignores
    // case.
    EXPECT_EQ(RegReadString(THive::CurrentUser, "software\\norvane\\quillet", "qltguid"),
              kFakeClsid);
}

// An adapter is found by its class identifier (written without braces and in lower case), by its
// library name in upper case, or by the name its own GetLibName reports. Error is empty exactly
// when something was found.
TEST_F(Client, FindsRegisteredAdapterByClassIdLibraryOrOpenApiName) {
    const std::string broken = "{11111111-2222-3333-4444-555555555555}";
    RegisterServer(kFakeClsid, QLT_FAKE_ADAPTER);
    RegisterServer(broken, home.File("missing.so"));
    for (const std::string& clsid : {broken, std::string(kFakeClsid)})
        ASSERT_EQ(RegisterClassImplCategory(*ParseGuid(clsid), CATID_QltOpenApi), S_OK);
    struct Case {
        const char* name;
        const char* found;  // null: not found
    };
    // An empty name must skip the broken adapter and still find nothing.
    const Case cases[] = {
        {"7d3a5e21-9b4c-4f0e-8a61-2c5d7e9f1b30", kFakeClsid},
        {"LIBQLT_FAKE_ADAPTER", kFakeClsid},
        {"ifd2ffake", kFakeClsid},
        {"ifd2f10", nullptr},
        {"", nullptr},  // must not pick the adapter that cannot be loaded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TAdapterLookup lookup = FindAdapter(c.name);
        EXPECT_EQ(lookup.ClassId, c.found ? c.found : "");
        EXPECT_EQ(lookup.Error.empty(), c.found != nullptr) << lookup.Error;
    }
}

// Pieces of 1, 1, 2, 2 and 2 characters are cut from the decimal text, left to right. A short
// number leaves the later pieces empty. For example, 904 gives "9", "0", "4", "" and "", so
// "9.0.4..". In 100160000 the ninth digit is left over, which gives "1.0.01.60.00".
TEST(OpenApiVersionText, PiecesOfTheDecimalBuilderVersion) {
    EXPECT_EQ(MakeOpenApiVersionText(12345678), "1.2.34.56.78");
    EXPECT_EQ(MakeOpenApiVersionText(0), "0....");
    EXPECT_EQ(MakeOpenApiVersionText(904), "9.0.4..");
    // The minus sign counts as the first character.
    EXPECT_EQ(MakeOpenApiVersionText(-5), "-.5...");
}

namespace {

// Entry 0 is always "(Demo)". The adapters registered in the category follow it, each shown by the
// default value of its CLSID key, or by its class identifier when that value is missing. Selected
// is the index of the given class, or 0 when the class is not listed.
TEST_F(Client, AdapterListOffersDemoThenTheCategory) {
    const std::string described = "{AAAAAAAA-0000-0000-0000-000000000001}";
    const std::string bare = "{AAAAAAAA-0000-0000-0000-000000000002}";
    TAdapterList list = FillAdapterList("");
    ASSERT_EQ(list.Entries.size(), 1u);
    EXPECT_EQ(list.Entries[0].Text, "(Demo)");
    EXPECT_EQ(list.Entries[0].ClassId, "{00000000-0000-0000-0000-000000000000}");
    // With nothing selected, choosing "(Demo)" gives an empty selection.
    EXPECT_EQ(ChosenAdapter(list, 0, ""), "");

    ASSERT_TRUE(RegWriteString(THive::ClassesRoot, "CLSID\\" + described, "", "Described adapter"));
    for (const std::string& clsid : {described, bare})
        ASSERT_EQ(RegisterClassImplCategory(*ParseGuid(clsid), CATID_QltOpenApi), S_OK);
    list = FillAdapterList(bare);
    ASSERT_EQ(list.Entries.size(), 3u);
    EXPECT_EQ(list.Entries[1].Text, "Described adapter");
    // Only described has a default value under its CLSID key, so bare is shown by its identifier.
    EXPECT_EQ(list.Entries[2].Text, bare);  // no description: the class identifier
    EXPECT_EQ(list.Selected, 2u);
    EXPECT_EQ(ChosenAdapter(list, 1, bare), described);
    // Choosing "(Demo)" hands back the current selection passed in, not an empty one.
    EXPECT_EQ(ChosenAdapter(list, 0, bare), bare);  // "(Demo)" keeps the selection
    EXPECT_EQ(FillAdapterList("{not-registered}").Selected, 0u);
}

TEST_F(Client, PuttingAChoiceIntoEffect) {
    RegisterServer(kFakeClsid, QLT_FAKE_ADAPTER);
    // A plain client is installed so the test can tell, by address, whether a new one replaced it.
    auto sentinel = std::make_unique<TQltOpenApi>();
    const TQltOpenApi* kept = sentinel.get();
    SetQltOpenApiForTesting(std::move(sentinel));

    // The adapter already selected: written again, the client stays.
    SetSelectedAdapter(kFakeClsid);
    // The choice equals the selection, so the same client stays, and only the registry is written.
    PutAdapterChoiceIntoEffect(kFakeClsid);
    EXPECT_EQ(&QltOpenApi(), kept);
    EXPECT_EQ(RegReadString(THive::CurrentUser, "Software\\Norvane\\Quillet", "QltGuid"),
              kFakeClsid);

    // Another one: the client is made for it, then it is written.
    SetSelectedAdapter("");
    WriteSelection();
    // The selection stored just before is empty, so this choice differs: a client is made for the
    // fake adapter, and the choice is written.
    PutAdapterChoiceIntoEffect(kFakeClsid);
    EXPECT_TRUE(QltOpenApi().HasAdapter());
    EXPECT_EQ(QltOpenApi().GetLibName(), "ifd2ffake");
    EXPECT_EQ(RegReadString(THive::CurrentUser, "Software\\Norvane\\Quillet", "QltGuid"),
              kFakeClsid);
}

}  // namespace

/*
 * Tests the registry store, which keeps each hive as a text file in a store folder (HKCU.reg for
 * CurrentUser) and reads and writes string and dword values by key path and value name. The tests
 * cover case-insensitive lookup, escaping in the file format, bytes that are not UTF-8, the order
 * and spelling of keys, and deleting a key with its subtree. They also cover batched changes
 * through RegUpdate and TRegKeyTree, recovery from damaged files, the store folder chosen from the
 * environment, and writes from two processes at once. Each test starts with TTempRegistry, so
 * every hive file lives in a fresh temporary folder.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

constexpr const char* kKey = "Software\\Norvane\\Quillet";

TEST(Registry, ValuesRoundTripWithCaseInsensitiveNamesAndEscapes) {
    TTempRegistry registry;
    ASSERT_TRUE(RegWriteString(THive::CurrentUser, kKey, "QltGuid",
                               "{ADE636E4-37EB-428F-9390-C2EBD9F3EF86}"));
    ASSERT_TRUE(RegWriteDword(THive::CurrentUser, kKey, "Count", 42));
    ASSERT_TRUE(RegWriteString(THive::CurrentUser, kKey, "", "default"));
    // The value holds backslashes, double quotes, a newline, CR LF, a tab and a UTF-8 letter, all
    // of which must survive the text format; the name holds quotes too.
    const std::string awkward = "C:\\Forms\\\"quoted\"\nsecond line\r\n\tend ä";
    ASSERT_TRUE(RegWriteString(THive::CurrentUser, kKey, "Awkward \"name\"", awkward));

    // Key paths and value names match in any letter case.
    EXPECT_EQ(RegReadString(THive::CurrentUser, "SOFTWARE\\norvane\\QUILLET", "qltguid"),
              "{ADE636E4-37EB-428F-9390-C2EBD9F3EF86}");
    EXPECT_EQ(RegReadDword(THive::CurrentUser, kKey, "COUNT"), 42u);
    EXPECT_EQ(RegReadString(THive::CurrentUser, kKey, ""), "default");
    EXPECT_EQ(RegReadString(THive::CurrentUser, kKey, "awkward \"NAME\""), awkward);
    // A value of the other type, a missing value and a missing key read as nothing.
    EXPECT_EQ(RegReadString(THive::CurrentUser, kKey, "Count"), std::nullopt);
    EXPECT_EQ(RegReadDword(THive::CurrentUser, kKey, "QltGuid"), std::nullopt);
    EXPECT_EQ(RegReadString(THive::CurrentUser, kKey, "Missing"), std::nullopt);
    EXPECT_EQ(RegReadString(THive::CurrentUser, "Software\\Other", "QltGuid"), std::nullopt);
    // The hives are separate files.
    EXPECT_FALSE(RegKeyExists(THive::ClassesRoot, kKey));

    // The file holds a key as a bracketed path and each value as "name"="value". A dword is
    // written as eight hex digits, so 42 becomes dword:0000002a. The unnamed default value is
    // written as @.
    const std::string text = ReadFileText(RegHivePath(THive::CurrentUser));
    // The CurrentUser hive is HKCU.reg in the folder that QUILLET_HOME names.
    EXPECT_EQ(RegHivePath(THive::CurrentUser), registry.Dir().File("HKCU.reg"));
    EXPECT_NE(text.find("[Software\\Norvane\\Quillet]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"QltGuid\"=\"{ADE636E4-37EB-428F-9390-C2EBD9F3EF86}\"\n"),
              std::string::npos);
    EXPECT_NE(text.find("\"Count\"=dword:0000002a\n"), std::string::npos);
    EXPECT_NE(text.find("@=\"default\"\n"), std::string::npos);
}

// Bytes that are not UTF-8 (a library path in a Latin-1 folder) must not make the next read
// take the whole hive for Windows-1252 and change every other non-ASCII value.
TEST(Registry, BytesThatAreNotUtf8RoundTripWithoutChangingOtherValues) {
    TTempRegistry registry;
    // The single byte \xE9 is not valid UTF-8, unlike the two-byte form in the next value.
    const std::string latin1Path = "/opt/caf\xE9/qltf10.so";
    ASSERT_TRUE(RegWriteString(THive::ClassesRoot, "CLSID\\{A}", "", "Caf\xC3\xA9 \xE2\x82\xAC"));
    ASSERT_TRUE(RegWriteString(THive::ClassesRoot, "CLSID\\{A}\\InprocServer32", "", latin1Path));
    // Bytes that are not UTF-8 also appear in a value name and in a key name.
    ASSERT_TRUE(RegWriteString(THive::ClassesRoot, "CLSID\\{A}", "Odd \xFF name", "x"));
    ASSERT_TRUE(RegCreateKey(THive::ClassesRoot, "Key \xE9"));
    ASSERT_TRUE(RegWriteDword(THive::ClassesRoot, "CLSID\\{B}", "N", 1));  // rewrites the hive

    // After the rewrite, the UTF-8 value keeps its exact bytes and the Latin-1 path keeps its
    // single byte.
    EXPECT_EQ(RegReadString(THive::ClassesRoot, "CLSID\\{A}", ""), "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(RegReadString(THive::ClassesRoot, "CLSID\\{A}\\InprocServer32", ""), latin1Path);
    EXPECT_EQ(RegReadString(THive::ClassesRoot, "CLSID\\{A}", "Odd \xFF name"), "x");
    EXPECT_TRUE(RegKeyExists(THive::ClassesRoot, "Key \xE9"));
}

TEST(Registry, KeysKeepFirstSpellingAndOrderAndDeleteWithSubtree) {
    TTempRegistry registry;
    ASSERT_TRUE(RegCreateKey(THive::ClassesRoot, "CLSID\\{B}"));
    // CLSID already exists, so its spelling stays. {a} is new, so it is created in lower case, and
    // the later write to "CLSID\\{A}" reaches that same key.
    ASSERT_TRUE(RegWriteString(THive::ClassesRoot, "clsid\\{a}\\InprocServer32", "", "/lib/a.so"));
    ASSERT_TRUE(RegWriteString(THive::ClassesRoot, "CLSID\\{A}", "", "A"));
    ASSERT_TRUE(RegWriteString(THive::ClassesRoot, "CLSID\\{C}", "", "C"));
    EXPECT_EQ(RegSubKeys(THive::ClassesRoot, ""), std::vector<std::string>{"CLSID"});
    // Subkeys come back in creation order, not sorted: {B} before {a} before {C}.
    EXPECT_EQ(RegSubKeys(THive::ClassesRoot, "CLSID"),
              (std::vector<std::string>{"{B}", "{a}", "{C}"}));

    // Deleting through the spelling "{A}" removes {a} together with its InprocServer32 subkey.
    ASSERT_TRUE(RegDeleteKey(THive::ClassesRoot, "CLSID\\{A}"));
    EXPECT_FALSE(RegKeyExists(THive::ClassesRoot, "CLSID\\{a}\\InprocServer32"));
    EXPECT_EQ(RegSubKeys(THive::ClassesRoot, "CLSID"), (std::vector<std::string>{"{B}", "{C}"}));
    // Deleting the default value leaves the key itself in place.
    ASSERT_TRUE(RegDeleteValue(THive::ClassesRoot, "CLSID\\{C}", ""));
    EXPECT_TRUE(RegKeyExists(THive::ClassesRoot, "CLSID\\{C}"));
    EXPECT_EQ(RegReadString(THive::ClassesRoot, "CLSID\\{C}", ""), std::nullopt);
    // Deleting what is not there succeeds and changes nothing.
    EXPECT_TRUE(RegDeleteKey(THive::ClassesRoot, "CLSID\\{X}"));
    EXPECT_TRUE(RegDeleteValue(THive::ClassesRoot, "CLSID\\{X}", "v"));
    EXPECT_TRUE(RegKeyExists(THive::ClassesRoot, "CLSID\\{B}"));
}

TEST(Registry, UpdateAppliesManyChangesInOneStep) {
    TTempRegistry registry;
    ASSERT_TRUE(RegWriteString(THive::CurrentUser, kKey, "Keep", "kept"));
    // The lambda changes the hive tree it is given. Afterwards all of its changes show together
    // with the earlier value Keep: File0 is written and then deleted within the same update, and
    // File7 holds 7.
    ASSERT_TRUE(RegUpdate(THive::CurrentUser, [](TRegKeyTree& tree) {
        for (uint32_t i = 0; i < 8; ++i)
            tree.WriteDword(kKey, "File" + std::to_string(i), i);
        tree.DeleteValue(kKey, "File0");
    }));
    // RegReadHive returns the whole hive as a TRegKeyTree, which answers by the same key paths.
    const TRegKeyTree hive = RegReadHive(THive::CurrentUser);
    EXPECT_EQ(hive.ReadString(kKey, "Keep"), "kept");
    EXPECT_EQ(hive.ReadDword(kKey, "File0"), std::nullopt);
    EXPECT_EQ(hive.ReadDword(kKey, "File7"), 7u);
}

// A hive file text paired with what reading Software\Quillet "A" must give.
struct DamagedCase {
    const char* name;
    const char* text;
    const char* expected;  // the value of Software\Quillet\"A", or null when it cannot be read
};
// In "junk around", the orphan "A" before any key line and the "noise" line are skipped, and the
// first "A" under the key wins over the later "2", giving "1". A value cut off before its closing
// quote reads as nothing, a cut-off key line at the end loses nothing before it, and a bad dword
// does not hide the string. Bytes that are not UTF-8 are read as Windows-1252 and come back as the
// UTF-8 bytes shown.
const DamagedCase kDamaged[] = {
    {"empty", "", nullptr},
    {"only junk", "\x01\x02garbage\n[[[\n=\n", nullptr},
    {"good", "[Software\\Quillet]\n\"A\"=\"1\"\n", "1"},
    {"crlf", "[Software\\Quillet]\r\n\"A\"=\"1\"\r\n", "1"},
    {"junk around",
     "junk\n\"A\"=\"orphan\"\n[Software\\Quillet]\nnoise\n\"A\"=\"1\"\n\"A\"=\"2\"\n", "1"},
    {"truncated inside a value", "[Software\\Quillet]\n\"B\"=\"2\"\n\"A\"=\"unfini", nullptr},
    {"truncated key line", "[Software\\Quillet]\n\"A\"=\"1\"\n[Software\\Qu", "1"},
    {"bad dword", "[Software\\Quillet]\n\"A\"=\"1\"\n\"N\"=dword:xyz\n", "1"},
    {"Windows-1252", "[Software\\Quillet]\n\"A\"=\"caf\xE9 \x80\"\n", "caf\xC3\xA9 \xE2\x82\xAC"},
};

TEST(Registry, DamagedHiveReadsWhatItCanAndWritesKeepIt) {
    for (const auto& c : kDamaged) {
        SCOPED_TRACE(c.name);
        TTempRegistry registry;
        // The damaged text is written straight into the hive file, bypassing the registry
        // functions.
        WriteFileText(RegHivePath(THive::CurrentUser), c.text);
        const auto read = RegReadString(THive::CurrentUser, "Software\\Quillet", "A");
        EXPECT_EQ(read, c.expected ? std::optional<std::string>(c.expected) : std::nullopt);

        // A write into a damaged file must succeed and rewrite the file so that "A" reads exactly
        // as before, whether it had a value or nothing.
        ASSERT_TRUE(RegWriteDword(THive::CurrentUser, "Software\\Quillet", "New", 1));
        EXPECT_EQ(RegReadString(THive::CurrentUser, "Software\\Quillet", "A"), read);
        EXPECT_EQ(RegReadDword(THive::CurrentUser, "Software\\Quillet", "New"), 1u);
    }
}

TEST(Registry, StoreFolderFollowsEnvironmentAndIsCreatedOnFirstWrite) {
    TTempDir dir;
    {
        // Passing nullopt unsets the variable for the scope, so the next variable in line decides
        // the folder.
        TScopedEnv home("QUILLET_HOME", std::nullopt);
        TScopedEnv config("XDG_CONFIG_HOME", dir.Path().string());
        EXPECT_EQ(RegStoreDirectory(), dir.File("quillet"));
    }
    {
        // With QUILLET_HOME and XDG_CONFIG_HOME both unset, the store is .config/quillet under
        // HOME.
        TScopedEnv home("QUILLET_HOME", std::nullopt);
        TScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
        TScopedEnv user("HOME", dir.Path().string());
        EXPECT_EQ(RegStoreDirectory(), dir.File(".config/quillet"));
    }
    TScopedEnv home("QUILLET_HOME", dir.File("a/b"));
    // Reading from a store that does not exist yet gives nothing and creates no folder.
    EXPECT_EQ(RegReadString(THive::CurrentUser, kKey, "X"), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(dir.File("a")));
    // The first write creates the store folder with its parents a and b.
    ASSERT_TRUE(RegWriteString(THive::CurrentUser, kKey, "X", "1"));
    EXPECT_TRUE(std::filesystem::exists(dir.File("a/b/HKCU.reg")));
    // A store that cannot be made fails the write.
    TScopedEnv blocked("QUILLET_HOME", dir.File("a/b/HKCU.reg/sub"));
    EXPECT_FALSE(RegWriteString(THive::CurrentUser, kKey, "X", "1"));
}

TEST(Registry, TwoProcessesWritingAtOnceKeepEachOthersValues) {
    TTempRegistry registry;
    ASSERT_TRUE(RegWriteString(THive::CurrentUser, kKey, "Before", "kept"));
    constexpr int kWritesPerChild = 60;
    // Two child processes start together, and each writes 60 dwords under its own names
    // P<child>_<i>. ok stands after &&, so every write still runs after a failure, and any failure
    // still makes the child answer false.
    ASSERT_TRUE(RunInChildren(2, [](int child) {
        bool ok = true;
        for (int i = 0; i < kWritesPerChild; ++i) {
            ok = RegWriteDword(THive::CurrentUser, kKey,
                               "P" + std::to_string(child) + "_" + std::to_string(i),
                               static_cast<uint32_t>(i)) &&
                 ok;
        }
        return ok;
    }));
    // All 120 values plus Before must be present, so neither process may drop a value the other
    // wrote while rewriting the file.
    const TRegKeyTree hive = RegReadHive(THive::CurrentUser);
    EXPECT_EQ(hive.ReadString(kKey, "Before"), "kept");
    for (int child = 0; child < 2; ++child) {
        for (int i = 0; i < kWritesPerChild; ++i) {
            EXPECT_EQ(hive.ReadDword(kKey, "P" + std::to_string(child) + "_" + std::to_string(i)),
                      static_cast<uint32_t>(i));
        }
    }
}

}  // namespace

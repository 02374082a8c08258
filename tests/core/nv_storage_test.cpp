#include "core/nv_storage.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

class NvIniStorage : public ::testing::Test {
  protected:
    TTempDir dir;
    TNvIniStorage storage{dir.File("doc.qlo")};
};

TEST_F(NvIniStorage, ValuesRoundTrip) {
    auto section = storage.Section("Find");
    section->WriteInteger("Count", -42);
    section->WriteString("Text", "\"  padded  \"");
    section->WriteString("Empty", "\"\"");
    section->WriteBool("Flag", true);

    auto again = storage.Section("find");  // sections and keys ignore letter case
    EXPECT_EQ(again->ReadInteger("COUNT", 0), -42);
    EXPECT_EQ(again->ReadString("text", "x"), "  padded  ");
    EXPECT_EQ(again->ReadString("Empty", "x"), "");
    EXPECT_TRUE(again->ReadBool("flag", false));
}

TEST_F(NvIniStorage, MissingFileAndKeysReadAsDefaults) {
    auto section = storage.Section("Header");
    EXPECT_EQ(section->ReadInteger("Signature", 7), 7);
    EXPECT_EQ(section->ReadString("Library", "none"), "none");
    EXPECT_TRUE(section->ReadBool("Flag", true));
    EXPECT_FALSE(std::filesystem::exists(storage.FileName));
}

TEST_F(NvIniStorage, IntegerAndBoolParsing) {
    WriteFileText(storage.FileName,
                  "[S]\nzero=0\ntwo=2\nempty=\nword=abc\nlead=12abc\nneg=-7\nhuge=99999999999\n");
    struct Case {
        const char* key;
        int integer;
        bool boolean;
    };
    const Case cases[] = {
        {"zero", 0, false}, {"two", 2, true},  {"empty", 5, true},      {"word", 0, false},
        {"lead", 12, true}, {"neg", -7, true}, {"huge", INT_MAX, true}, {"missing", 5, true},
    };
    auto section = storage.Section("S");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(section->ReadInteger(c.key, 5), c.integer);
        EXPECT_EQ(section->ReadBool(c.key, true), c.boolean);
    }
}

TEST_F(NvIniStorage, WritingFewerSectionsLeavesTheOthers) {
    for (int i = 1; i <= 3; ++i)
        storage.Section("Filter" + std::to_string(i))->WriteString("Value", "v");
    storage.Section("Filter1")->WriteString("Value", "changed");
    EXPECT_EQ(storage.Section("Filter1")->ReadString("Value", ""), "changed");
    EXPECT_EQ(storage.Section("Filter3")->ReadString("Value", ""), "v");
}

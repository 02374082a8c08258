/*
 * Exercises the INI storage through its sections. Values round-trip with letter case ignored in
 * section and key names. An absent file or key gives the caller's default, and integers and
 * booleans parse leniently. Writes stay in memory until Flush merges them into whatever the file
 * holds on disk at that moment. Each fixture test gets a fresh temporary folder, so the file
 * starts absent.
 */
#include "core/nv_storage.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

class NvIniStorage : public ::testing::Test {
  protected:
    TTempDir dir;
    // Built on a path in the fixture's folder; nothing is on disk until a save.
    TNvIniStorage storage{dir.File("doc.qlo")};
};

TEST_F(NvIniStorage, ValuesRoundTrip) {
    auto section = storage.Section("Find");
    section->WriteInteger("Count", -42);
    // The value is stored with surrounding double quotes, which reading removes: "  padded  "
    // keeps both pairs of blanks, and "\"\"" reads as an empty string rather than as the default
    // "x".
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
    // Reading alone does not create the file.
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
    // Each row gives the key, the expected ReadInteger with default 5 and the expected ReadBool
    // with default true. An empty value or a missing key gives the default. Text without a leading
    // number gives 0, a leading number is taken ("12abc" gives 12), and an out-of-range value
    // clamps to INT_MAX. The boolean follows the integer: 0 is false, anything else true, so
    // "word" reads false.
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
    // Rewriting one section leaves the other two as they were.
    storage.Section("Filter1")->WriteString("Value", "changed");
    EXPECT_EQ(storage.Section("Filter1")->ReadString("Value", ""), "changed");
    EXPECT_EQ(storage.Section("Filter3")->ReadString("Value", ""), "v");
}

TEST_F(NvIniStorage, ASaveIsOneWriteThatKeepsWhatTheFileHeldAndOthersSeeIt) {
    const std::string file = dir.File("doc.qlo");
    WriteFileText(file, "; kept\n[Filter]\nCount=1\n[Header]\nSignature=1\n");
    storage.Section("Header")->ReadInteger("Signature", 0);  // the file is read once here
    storage.Section("Header")->WriteString("Library", "qltf10");
    storage.Section("Filter")->WriteInteger("Count", 2);
    storage.Section("New")->WriteString("A", "1");
    storage.Section("Header")->WriteString("Extra", "x");
    // Held until the save ends, but seen by this storage's reads.
    EXPECT_EQ(ReadFileText(file), "; kept\n[Filter]\nCount=1\n[Header]\nSignature=1\n");
    EXPECT_EQ(storage.Section("header")->ReadString("LIBRARY", ""), "qltf10");
    // Another writer's change between the reads and the save is kept.
    TNvIniStorage other(file);
    // This storage flushes first, so the storage above must merge with the file as it now is
    // rather than write back the copy it read at the start.
    other.Section("Other")->WriteString("B", "2");
    ASSERT_TRUE(other.Flush());
    ASSERT_TRUE(storage.Flush());
    // The comment line survives. Existing sections keep their place and gain new keys at their
    // end. The section saved by the other storage comes next, and the section new to this storage
    // is appended last.
    EXPECT_EQ(ReadFileText(file),
              "; kept\n[Filter]\nCount=2\n[Header]\nSignature=1\nLibrary=qltf10\nExtra=x\n"
              "[Other]\nB=2\n[New]\nA=1\n");
    // A storage that read the file before sees the change on disk.
    EXPECT_EQ(other.Section("Filter")->ReadInteger("Count", 0), 2);
}

TEST(NvStorageLists, ACountBeyondTheEntriesPresentStopsAtTheLastOne) {
    // Each row gives a declared count, the names present in a section and the prefix that turns an
    // index into a name. The result is the count cut down to one past the highest index whose name
    // is present. With "0", "1" and "2" present, 2147483647 becomes 3. A gap does not stop the
    // count ("0" and "2" with count 3 stay 3). Names match ignoring case ("filter1" counts). Only
    // the plain decimal form counts, so "01" or "+2" add nothing. A negative count comes back as
    // given.
    const struct {
        const char* name;
        int count;
        std::vector<std::string> names;
        const char* prefix;
        int expected;
    } kCases[] = {
        {"huge count", 2147483647, {"ClassName", "Count", "0", "1", "2"}, "", 3},
        {"a gap inside the count reads as empty", 3, {"0", "2"}, "", 3},
        {"fewer than present", 2, {"0", "1", "2"}, "", 2},
        {"nothing present", 1000, {"Count"}, "", 0},
        {"sections by prefix", 2147483647, {"Header", "Filter", "Filter0", "filter1"}, "Filter", 2},
        {"names to_string never writes", 50, {"01", "+2", "-3", "4x", "Filter9"}, "", 0},
        {"negative count", -5, {"0"}, "", -5},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CountPresent(c.count, c.names, c.prefix), c.expected);
    }
    TTempDir dir;
    WriteFileText(dir.File("p.qlp"), "[FileSource]\nCount=2147483647\n0=a.fmb\n1=b.fmb\n");
    TNvIniStorage storage(dir.File("p.qlp"));
    // The same cut applied to a file: entries 0 and 1 exist, so the count read is 2, and a note
    // explaining the cut is recorded on the storage.
    EXPECT_EQ(ReadListCount(storage, "FileSource", 2147483647), 2);
    EXPECT_EQ(storage.Notes, std::vector<std::string>{
                                 "[FileSource] Count=2147483647 goes beyond the entries present: "
                                 "reading stops at entry 1, the last one present"});
}

/*
 * Checks the INI-style profile reader and writer against one hand-made document and small
 * before-and-after files. Reads find the first section of a name and the first key in it, ignoring
 * letter case and trimming blanks; ProfileReadRaw shows the trimmed text with quotes kept, while
 * GetPrivateProfileString strips one matching pair of quotes and cuts long values. Writes replace
 * a key's line in place or insert it, keep line breaks, byte order mark and code page, and hold up
 * under two writing processes.
 */
#include "platform/private_profile.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

// Holds a comment, an entry before any section, quoting variants, a line without =, duplicate keys
// in two letter cases and a repeated section name.
constexpr const char* kDocument =
    "; written by hand\n"
    "Orphan=outside any section\n"
    "[Header]\n"
    "  Signature = 12345  \n"
    "Quoted=\"  padded  \"\n"
    "Single='x'\n"
    "Empty=\"\"\n"
    "Half=\"open\n"
    "Mixed=\"a'\n"
    "Lone=\"\n"
    "Inner=a \"b\" c\n"
    "Blank=\n"
    "Dup=first\n"
    "dup=second\n"
    "no equals sign here\n"
    "[ Filter1 ]\n"
    "Value=x=y\n"
    "[HEADER]\n"
    "Late=in a second section of the same name\n";

struct ReadCase {
    const char* name;
    const char* section;
    const char* key;
    const char* expected;  // GetPrivateProfileString with default "<def>"
    const char* raw;       // ProfileReadRaw, or null when missing
};
// Quotes are stripped only when the value starts and ends with the same quote and is at least two
// long, so a lone " stays; the value starts after the first =, so x=y reads whole.
const ReadCase kReads[] = {
    {"trimmed", "Header", "Signature", "12345", "12345"},
    {"any letter case", "hEADER", "SIGNATURE", "12345", "12345"},
    {"quotes keep blanks", "Header", "Quoted", "  padded  ", "\"  padded  \""},
    {"single quotes", "Header", "Single", "x", "'x'"},
    {"quoted empty", "Header", "Empty", "", "\"\""},
    {"one quote only", "Header", "Half", "\"open", "\"open"},
    {"quotes that differ", "Header", "Mixed", "\"a'", "\"a'"},
    {"a lone quote", "Header", "Lone", "\"", "\""},
    {"inner quotes", "Header", "Inner", "a \"b\" c", "a \"b\" c"},
    {"empty value", "Header", "Blank", "", ""},
    {"first duplicate wins", "Header", "DUP", "first", "first"},
    {"section name trimmed", "filter1", "Value", "x=y", "x=y"},
    {"line without equals", "Header", "no equals sign here", "<def>", nullptr},
    {"entry outside sections", "", "Orphan", "<def>", nullptr},
    {"only the first section of a name", "Header", "Late", "<def>", nullptr},
    {"missing key", "Header", "Missing", "<def>", nullptr},
    {"missing section", "Nothing", "Signature", "<def>", nullptr},
};

TEST(PrivateProfile, ReadsEntriesAsDocumentsExpect) {
    TTempDir dir;
    const std::string file = dir.File("doc.qlo");
    WriteFileText(file, kDocument);
    for (const auto& c : kReads) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetPrivateProfileString(file, c.section, c.key, "<def>"), c.expected);
        // Both readers are checked per row, so quoting and trimming show side by side.
        EXPECT_EQ(ProfileReadRaw(file, c.section, c.key),
                  c.raw ? std::optional<std::string>(c.raw) : std::nullopt);
    }
    // Section names come back trimmed, in their first spelling, each once.
    EXPECT_EQ(GetPrivateProfileSectionNames(file), (std::vector<std::string>{"Header", "Filter1"}));
    // Keys follow file order; the later dup is not listed again and the line without = is no key.
    EXPECT_EQ(GetPrivateProfileKeys(file, "header"),
              (std::vector<std::string>{"Signature", "Quoted", "Single", "Empty", "Half", "Mixed",
                                        "Lone", "Inner", "Blank", "Dup"}));
}

TEST(PrivateProfile, MissingOrEmptyFileReadsDefaults) {
    TTempDir dir;
    WriteFileText(dir.File("empty.ini"), "");
    // The folder path counts as an unreadable file and gives defaults too.
    for (const auto& file : {dir.File("missing.ini"), dir.File("empty.ini"), dir.Path().string()}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(GetPrivateProfileString(file, "A", "B", "def"), "def");
        EXPECT_TRUE(GetPrivateProfileSectionNames(file).empty());
        EXPECT_TRUE(GetPrivateProfileKeys(file, "A").empty());
    }
}

TEST(PrivateProfile, LongValueIsCutAt32768Characters) {
    TTempDir dir;
    const std::string file = dir.File("long.ini");
    const std::string value = std::string(40000, 'x');
    ASSERT_TRUE(WritePrivateProfileString(file, "S", "K", value));
    EXPECT_EQ(ProfileReadRaw(file, "S", "K"), value);
    // The raw read has no limit; only GetPrivateProfileString stops at 32768.
    EXPECT_EQ(GetPrivateProfileString(file, "S", "K", ""), value.substr(0, 32768));
    // Characters, not bytes: a cut never splits one.
    std::string wide;
    for (int i = 0; i < 32770; ++i)
        wide += "\xC3\xA9";
    ASSERT_TRUE(WritePrivateProfileString(file, "S", "Wide", wide));
    // 32770 two-byte characters are cut to 32768 characters, that is 65536 bytes.
    EXPECT_EQ(GetPrivateProfileString(file, "S", "Wide", ""), wide.substr(0, 2 * 32768));
}

struct WriteCase {
    const char* name;
    const char* before;  // null: no file
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};
// A replaced line is rewritten as key=value without its indent or trailing comment; a new key goes
// right after the section's last entry, ahead of comments or blank lines; a new section goes at
// the end after a missing final line break is added; new lines use the file's CR LF style, and a
// value stops at its first line break.
const WriteCase kWrites[] = {
    {"new file", nullptr, "Header", "Signature", "1", "[Header]\nSignature=1\n"},
    {"replace in place keeps the rest", "; c\n[A]\nx = 1\n  Key = old ; note\ny=2\n\n[B]\nKey=b\n",
     "a", "KEY", "new", "; c\n[A]\nx = 1\nKey=new\ny=2\n\n[B]\nKey=b\n"},
    {"new key after the last entry", "[A]\nx=1\n; about B\n\n[B]\ny=2\n", "A", "z", "3",
     "[A]\nx=1\nz=3\n; about B\n\n[B]\ny=2\n"},
    {"new key in the last section", "[A]\nx=1\n\n", "A", "z", "3", "[A]\nx=1\nz=3\n\n"},
    {"new key in an empty section", "[A]\n[B]\n", "A", "z", "3", "[A]\nz=3\n[B]\n"},
    {"new section at the end", "[A]\nx=1", "B", "y", "2", "[A]\nx=1\n[B]\ny=2\n"},
    {"first of duplicate keys replaced", "[A]\nk=1\nk=2\n", "A", "K", "3", "[A]\nk=3\nk=2\n"},
    {"CR LF kept", "[A]\r\nx=1\r\n", "A", "y", "2", "[A]\r\nx=1\r\ny=2\r\n"},
    {"CR LF kept for a new section", "[A]\r\nx=1\r\n", "B", "y", "2",
     "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
    {"value written unchanged", "", "A", "k", " \"quoted\" ", "[A]\nk= \"quoted\" \n"},
    {"value cut at a line break", "", "A", "k", "one\ntwo", "[A]\nk=one\n"},
    {"byte order mark kept", "\xEF\xBB\xBF[A]\nx=1\n", "a", "x", "2", "\xEF\xBB\xBF[A]\nx=2\n"},
};

TEST(PrivateProfile, WritesReplaceInPlaceAndAppendWithoutRemovingAnything) {
    for (const auto& c : kWrites) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        const std::string file = dir.File("doc.ini");
        if (c.before)
            WriteFileText(file, c.before);
        ASSERT_TRUE(WritePrivateProfileString(file, c.section, c.key, c.value));
        EXPECT_EQ(ReadFileText(file), c.after);
    }
}

// Refused: empty names, ] or a line break in a section, = in a key, and a key starting with [ or
// ;.
TEST(PrivateProfile, RefusesNamesThatCannotBeWritten) {
    TTempDir dir;
    const std::string file = dir.File("doc.ini");
    for (const auto& [section, key] :
         std::vector<std::pair<const char*, const char*>>{{"", "k"},
                                                          {"A", ""},
                                                          {"A]", "k"},
                                                          {"A", "k=v"},
                                                          {"A\nB", "k"},
                                                          {"A", "[k"},
                                                          {"A", ";k"}}) {
        SCOPED_TRACE(std::string(section) + "/" + key);
        EXPECT_FALSE(WritePrivateProfileString(file, section, key, "v"));
    }
    // A refused write creates no file.
    EXPECT_FALSE(std::filesystem::exists(file));
    // A write into a missing folder fails.
    EXPECT_FALSE(WritePrivateProfileString(dir.File("no/such/folder.ini"), "A", "k", "v"));
}

TEST(PrivateProfile, Windows1252FileIsReadAsUtf8AndStaysInItsCodePage) {
    TTempDir dir;
    const std::string file = dir.File("win.qlo");
    WriteFileText(file, "[Header]\r\nTitle=Caf\xE9 \x80 5\r\n");
    // The file is not valid UTF-8, so its bytes are read as Windows-1252 and returned as UTF-8.
    EXPECT_EQ(GetPrivateProfileString(file, "Header", "Title", ""), "Caf\xC3\xA9 \xE2\x82\xAC 5");

    ASSERT_TRUE(WritePrivateProfileString(file, "Header", "Name", "S\xC3\xBC\xC3\x9F"));
    // Values that fit the code page are written back in it, so the new line is in single bytes.
    EXPECT_EQ(ReadFileText(file), "[Header]\r\nTitle=Caf\xE9 \x80 5\r\nName=S\xFC\xDF\r\n");

    // A character the code page lacks turns the whole file into UTF-8, which still reads back.
    ASSERT_TRUE(WritePrivateProfileString(file, "Header", "Greek", "\xCE\xA9"));
    EXPECT_EQ(ReadFileText(file),
              "[Header]\r\nTitle=Caf\xC3\xA9 \xE2\x82\xAC "
              "5\r\nName=S\xC3\xBC\xC3\x9F\r\nGreek=\xCE\xA9\r\n");
    EXPECT_EQ(GetPrivateProfileString(file, "Header", "Title", ""), "Caf\xC3\xA9 \xE2\x82\xAC 5");

    // When the value that made the file Windows-1252 goes, the rest of its bytes may be valid
    // UTF-8 that means something else ("\xEF\xBB\xBF" is three letters there, one mark in
    // UTF-8): the file becomes UTF-8 and keeps its meaning.
    const std::string other = dir.File("other.qlo");
    WriteFileText(other, "[d]\n\xEF\xBB\xBF=\xFF\n");
    const std::string key = "\xC3\xAF\xC2\xBB\xC2\xBF";
    EXPECT_EQ(GetPrivateProfileString(other, "d", key, ""), "\xC3\xBF");
    ASSERT_TRUE(WritePrivateProfileString(other, "d", key, "written"));
    EXPECT_EQ(GetPrivateProfileString(other, "d", key, ""), "written");
    // The key is stored in its UTF-8 form, the same text it was read as.
    EXPECT_EQ(ReadFileText(other), "[d]\n" + key + "=written\n");
}

TEST(PrivateProfile, TwoProcessesWritingAtOnceKeepEachOthersValues) {
    TTempDir dir;
    const std::string file = dir.File("shared.ini");
    WriteFileText(file, "[Keep]\nA=1\n");
    constexpr int kWritesPerChild = 60;
    // Two child processes each write 60 keys of their own over three shared sections.
    ASSERT_TRUE(RunInChildren(2, [&](int child) {
        bool ok = true;
        for (int i = 0; i < kWritesPerChild; ++i) {
            ok = WritePrivateProfileString(file, "S" + std::to_string(i % 3),
                                           "P" + std::to_string(child) + "_" + std::to_string(i),
                                           std::to_string(i)) &&
                 ok;
        }
        return ok;
    }));
    // Neither process's rewrite may drop an entry written earlier or by the other.
    EXPECT_EQ(GetPrivateProfileString(file, "Keep", "A", ""), "1");
    for (int child = 0; child < 2; ++child) {
        for (int i = 0; i < kWritesPerChild; ++i) {
            EXPECT_EQ(
                GetPrivateProfileString(file, "S" + std::to_string(i % 3),
                                        "P" + std::to_string(child) + "_" + std::to_string(i), ""),
                std::to_string(i));
        }
    }
    // Only the document itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

}  // namespace

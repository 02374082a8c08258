/*
 * Feeds the module loader damaged, oversized or unusual files and checks that each is refused with
 * its own status, that the handle comes back zero, that the error names the file and that the
 * bytes on disk are untouched. Form wraps a body in the declaration and a Module root holding one
 * FormModule, so most cases differ only inside that form. TFullDisk reads through the real file
 * system but fails every write, so save failures can be tested without a full disk. Later tests
 * check that unknown markup survives a load and save, that a very large module round-trips with
 * one change, and that texts XML cannot hold are refused.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>

#include "openapi/module_context.h"
#include "test_support.h"

namespace {

const std::string kDecl = "<?xml version = '1.0' encoding = 'UTF-8'?>\n";

// The body goes between the FormModule start and end tags, indented by the caller; an empty body
// still gives a complete, well-formed module, which the truncation cases cut at fixed byte counts.
std::string Form(const std::string& body) {
    return kDecl + "<Module version=\"101020002\" xmlns=\"http://xmlns.oracle.com/Forms\">\n" +
           "   <FormModule Name=\"BAD\">\n" + body + "   </FormModule>\n</Module>\n";
}

// A file system whose writes always fail, as on a full disk.
class TFullDisk final : public IModuleFileSystem {
  public:
    TStatus Read(const std::string& path, size_t maxSize, std::string* bytes,
                 std::unique_ptr<IModuleFileHold>* hold, std::string* error) override {
        return RealModuleFileSystem().Read(path, maxSize, bytes, hold, error);
    }
    // Every write fails with WriteFailed and an error naming the path, so a test can check both
    // the message and that the old file is still there.
    TStatus WriteAtomic(const std::string& path, std::string_view, IModuleFileHold*,
                        std::string* error) override {
        *error = "no space left on the device for " + path;
        return TStatus::WriteFailed;
    }
};

}  // namespace

TEST(BadInput, EachFaultFailsWithItsStatusAndLeavesTheFile) {
    // The literal holds zero bytes, so its length comes from sizeof minus the terminator; strlen
    // would stop at the first byte.
    const char kBinary[] = "\x00\x01\x02\x03FMB binary module\x00\xff";
    std::string binary(kBinary, sizeof kBinary - 1);
    std::string nested = kDecl + "<Module>";
    // The 300 unclosed Graphics elements also leave the document unfinished, so the expected
    // NestingTooDeep must be reported ahead of Truncated, and the nesting limit must lie below
    // this depth.
    for (int i = 0; i < 300; ++i)
        nested += "<Graphics>";
    // Each case pairs the bytes written to the file with the status LoadModule must answer;
    // attributes that differ only by prefix count as one name, so the two-prefix case is a
    // duplicate too.
    const struct {
        const char* name;
        std::string bytes;
        TStatus status;
    } kCases[] = {
        {"empty", "", TStatus::FileEmpty},
        {"binary module", binary, TStatus::NotXml},
        {"plain text", "FormModule ORDERS\n", TStatus::NotXml},
        {"UTF-16", std::string("<\0?\0x\0m\0l\0", 10), TStatus::NotXml},
        {"mismatched end tag", Form("      <Block Name=\"B\">\n      </Item>\n"),
         TStatus::NotWellFormed},
        {"unquoted value", Form("      <Block Name=B/>\n"), TStatus::NotWellFormed},
        {"bare ampersand", Form("      <Block Name=\"A&B\"/>\n"), TStatus::NotWellFormed},
        {"less-than in a value", Form("      <Block Name=\"A<B\"/>\n"), TStatus::NotWellFormed},
        {"text after the root", Form("") + "junk\n", TStatus::NotWellFormed},
        {"truncated inside a tag", Form("").substr(0, 150), TStatus::Truncated},
        {"truncated before the end tags", Form("      <Block Name=\"B\"/>\n").substr(0, 170),
         TStatus::Truncated},
        {"wrong root", kDecl + "<Forms><FormModule Name=\"X\"/></Forms>\n", TStatus::WrongRoot},
        {"module without a module", kDecl + "<Module version=\"1\"/>\n", TStatus::WrongRoot},
        {"module holding something else", kDecl + "<Module><Block Name=\"X\"/></Module>\n",
         TStatus::WrongRoot},
        {"two modules", kDecl + "<Module><FormModule Name=\"A\"/><MenuModule Name=\"B\"/></Module>",
         TStatus::WrongRoot},
        {"duplicate attribute", Form("      <Block Name=\"B\" Name=\"C\"/>\n"),
         TStatus::DuplicateAttribute},
        {"duplicate under two prefixes",
         Form("      <Block a_default:Name=\"B\" a_overridden:Name=\"C\"/>\n"),
         TStatus::DuplicateAttribute},
        {"Windows-1252 byte", Form("      <Block Name=\"Caf\xE9\"/>\n"), TStatus::InvalidUtf8},
        {"overlong UTF-8", Form("      <Block Name=\"\xC0\xAF\"/>\n"), TStatus::InvalidUtf8},
        {"deep nesting", nested, TStatus::NestingTooDeep},
    };
    TTempDir dir;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.File("bad.fmb");
        WriteFileText(path, c.bytes);
        TContext ctx;
        // The handle starts non-zero so the check below proves a failed load sets it to zero
        // rather than leaving it as it was.
        THandle module = 77;
        EXPECT_EQ(ctx.LoadModule(path, &module), c.status) << ctx.LastError();
        EXPECT_EQ(module, 0u);
        EXPECT_NE(ctx.LastError().find("bad.fmb"), std::string::npos) << ctx.LastError();
        // A refused file must not be rewritten or repaired: its bytes stay exactly as written
        // above.
        EXPECT_EQ(ReadFileText(path), c.bytes);
    }
}

TEST(BadInput, MissingAndUnreadableFiles) {
    TTempDir dir;
    TContext ctx;
    THandle module = 0;
    EXPECT_EQ(ctx.LoadModule(dir.File("missing.fmb"), &module), TStatus::FileNotFound);
    EXPECT_NE(ctx.LastError().find("missing.fmb"), std::string::npos);
    // An empty file name makes dir.File answer the temporary folder itself, which exists but is
    // not a regular file.
    EXPECT_EQ(ctx.LoadModule(dir.File(""), &module), TStatus::NotRegularFile);  // a folder
    WriteFileText(dir.File("big.fmb"), Form(std::string(2000, ' ')));
    // Form pads the module with 2000 spaces, so the file is well above the 1000-byte limit set
    // here and is refused by size before it is parsed as XML.
    ctx.SetMaxFileSize(1000);
    EXPECT_EQ(ctx.LoadModule(dir.File("big.fmb"), &module), TStatus::FileTooLarge);
}

TEST(BadInput, UnknownElementsAndAttributesAreKept) {
    TTempDir dir;
    std::string text = Form(
        "      <!-- a comment the converter never writes -->\n"
        "      <Block Name=\"B\" FutureFlag=\"yes\">\n"
        "         <Widget Name=\"W\" Size='3'><Part/></Widget>\n"
        "      </Block>\n"
        "      <Event Name=\"E\"/>\n");
    WriteFileText(dir.File("in_fmb.xml"), text);
    TContext ctx;
    THandle module = 0;
    ASSERT_EQ(ctx.LoadModule(dir.File("in_fmb.xml"), &module), TStatus::Success) << ctx.LastError();
    THandle block = FindPath(ctx, module, "BLOCK:B");
    // The palette name WHERE Clause is saved as the XML attribute WhereClause, as the expected
    // text below shows.
    ASSERT_EQ(ctx.SetText(block, Prop("WHERE Clause"), "x = 1"), TStatus::Success);
    ASSERT_EQ(ctx.SaveModule(module, dir.File("out_fmb.xml")), TStatus::Success);
    std::string expected = text;
    // 16 is the length of FutureFlag="yes"; the new attribute follows the attributes already on
    // the Block, and the comment, the unknown attribute and element, the single-quoted value and
    // the empty Part element are all written back as they were read.
    expected.replace(expected.find("FutureFlag=\"yes\""), 16,
                     "FutureFlag=\"yes\" WhereClause=\"x = 1\"");
    EXPECT_EQ(ReadFileText(dir.File("out_fmb.xml")), expected);
}

TEST(BadInput, FailedSavesLeaveTheOldFile) {
    TTempDir dir;
    std::string original = ReadFileText(DataFile("orders_fmb.xml"));
    WriteFileText(dir.File("orders_fmb.xml"), original);
    {
        TFullDisk disk;
        TContext ctx(&disk);
        THandle module = 0;
        ASSERT_EQ(ctx.LoadModule(dir.File("orders_fmb.xml"), &module), TStatus::Success);
        // SaveModule without a path writes back to the file the module was loaded from, which the
        // full disk refuses.
        ctx.SetText(module, Prop("Title"), "changed");
        EXPECT_EQ(ctx.SaveModule(module), TStatus::WriteFailed);
        EXPECT_NE(ctx.LastError().find("orders_fmb.xml"), std::string::npos);
    }
    TContext ctx;
    THandle module = 0;
    ASSERT_EQ(ctx.LoadModule(dir.File("orders_fmb.xml"), &module), TStatus::Success);
    ctx.SetText(module, Prop("Title"), "changed");
    EXPECT_EQ(ctx.SaveModule(module, dir.File("no-such-folder/x_fmb.xml")), TStatus::WriteFailed);
    std::filesystem::create_directory(dir.File("a_folder_fmb.xml"));
    EXPECT_EQ(ctx.SaveModule(module, dir.File("a_folder_fmb.xml")), TStatus::NotRegularFile);
    EXPECT_EQ(ReadFileText(dir.File("orders_fmb.xml")), original);
    // Nothing is left behind by the failed saves but the folder made above.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.File("")))
        ++entries;
    // Two entries: the original module and the folder made above; a temporary file left by a
    // failed atomic write would raise the count.
    EXPECT_EQ(entries, 2u);
    // A successful save replaces the file and keeps its permissions.
    ::chmod(dir.File("orders_fmb.xml").c_str(), 0640);
    ASSERT_EQ(ctx.SaveModule(module), TStatus::Success);
    struct stat st {};
    ::stat(dir.File("orders_fmb.xml").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_NE(ReadFileText(dir.File("orders_fmb.xml")), original);
}

TEST(BadInput, FiftyMegabyteModuleLoadsAndRoundTrips) {
    TTempDir dir;
    // The item's values hold escaped entities, a double-escaped line break and a literal tab, so
    // the round trip must write each back exactly as read, not normalized.
    std::string item =
        "         <Item Name=\"ITEM_%\" DirtyInfo=\"true\" Width=\"100\" Height=\"18\" "
        "XPosition=\"10\" "
        "YPosition=\"20\" CanvasName=\"CNV\" Prompt=\"Line&amp;#10;two\" Hint=\"a\ttab\">\n"
        "            <Trigger Name=\"WHEN-VALIDATE-ITEM\" TriggerText=\"if :b.x &lt; 1 "
        "then&amp;#10;  "
        "raise form_trigger_failure;&amp;#10;end if;\"/>\n"
        "         </Item>\n";
    std::string body;
    // Reserving 51 MiB up front keeps the loop below, which grows the body past 50 MiB, from
    // reallocating over and over.
    body.reserve(51u << 20);
    int blocks = 0;
    // Whole blocks of 50 items are added until the body reaches 50 << 20 bytes (52,428,800), so
    // the last block can take it somewhat past that size.
    while (body.size() < (50u << 20)) {
        body += "      <Block Name=\"BLK" + std::to_string(blocks++) + "\">\n";
        for (int i = 0; i < 50; ++i) {
            std::string one = item;
            // The % placeholder becomes the item's index, naming the items ITEM_0 to ITEM_49 in
            // every block.
            one.replace(one.find('%'), 1, std::to_string(i));
            body += one;
        }
        body += "      </Block>\n";
    }
    std::string text = Form(body);
    WriteFileText(dir.File("big_fmb.xml"), text);
    TContext ctx;
    THandle module = 0;
    ASSERT_EQ(ctx.LoadModule(dir.File("big_fmb.xml"), &module), TStatus::Success)
        << ctx.LastError();
    THandle item0 = FindPath(ctx, module, "BLOCK:BLK0/ITEM:ITEM_0");
    ASSERT_EQ(ctx.SetNumber(item0, Prop("Width"), 120), TStatus::Success);
    ASSERT_EQ(ctx.SaveModule(module, dir.File("out_fmb.xml")), TStatus::Success);
    std::string expected = text;
    // Only the first Width="100", that of ITEM_0 in BLK0, changes; 11 is the length of
    // Width="100".
    expected.replace(expected.find("Width=\"100\""), 11, "Width=\"120\"");
    // Comparing with == inside EXPECT_TRUE keeps a failure from printing two strings of 50 MiB
    // each.
    EXPECT_TRUE(ReadFileText(dir.File("out_fmb.xml")) == expected);
}

TEST(BadInput, TextsThatXmlCannotHoldAreRefused) {
    TTempDir dir;
    TContext ctx;
    THandle m = 0;
    ASSERT_EQ(ctx.LoadModule(DataFile("orders_fmb.xml"), &m), TStatus::Success);
    THandle alert = FindPath(ctx, m, "ALERT:ALERT_DELETE");
    // Two control bytes, a lone Latin-1 byte and an overlong UTF-8 sequence are refused wherever a
    // text enters: a property value, a new object's name and a duplicate's name.
    for (const char* bad : {"bell\x07", "Caf\xE9", "\xC0\xAF", "nul\x1F"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ctx.SetText(alert, Prop("Title"), bad), TStatus::BadArgument);
        THandle created = 0, copy = 0;
        EXPECT_EQ(ctx.Create(m, bad, TObjectType::Alert, &created), TStatus::BadArgument);
        EXPECT_EQ(ctx.Duplicate(m, alert, bad, &copy), TStatus::BadArgument);
    }
    // None of the twelve refused calls may leave the module marked modified.
    EXPECT_FALSE(ctx.IsModified(m));
    // Tabs, line ends and any Unicode text are fine.
    EXPECT_EQ(ctx.SetText(alert, Prop("Title"), "a\tb\r\nc \xE4\xB8\xAD"), TStatus::Success);
}

/*
 * Tests how a find/replace operation is saved to and loaded from an INI-style document through
 * TNvIniStorage. The fixture works on a file in a temporary directory and installs a fake client,
 * whose library name appears in the document header. SaveAndLoad saves an operation and reads the
 * file back into a new instance. Raw reads one key's stored text straight from the file, so tests
 * can check the quoting and escaping on disk next to the loaded values. The cases cover key order,
 * round trips, quotes, line breaks, hand-written and foreign documents, and repeated loads.
 */
#include <gtest/gtest.h>

#include "core/document_header.h"
#include "core/nv_storage.h"
#include "fake_client.h"
#include "operations/operation_find_replace.h"
#include "operations/value_operators.h"
#include "temp_dir.h"

namespace {

class OperationDocumentTest : public ::testing::Test {
  protected:
    // Saves `op` and loads the file into a fresh operation.
    std::unique_ptr<TOperationFindReplace> SaveAndLoad(TOperationFindReplace& op) {
        TNvIniStorage out(file);
        op.SaveTo(out);
        // Load opens its own storage on the same file while `out` is still in scope, so the file
        // SaveTo wrote is what gets read.
        return Load();
    }
    // Reads the file into a default-constructed operation. A failed LoadFrom is recorded as a test
    // failure, but the instance is still returned, so the caller sees its defaults.
    std::unique_ptr<TOperationFindReplace> Load() {
        auto loaded = std::make_unique<TOperationFindReplace>();
        TNvIniStorage in(file);
        EXPECT_TRUE(loaded->LoadFrom(in));
        return loaded;
    }
    // Returns what follows `key=` on the first such line after the `[section]` header, up to the
    // line end, or "<missing>". The search does not stop at the next section. For
    // "[Parameters]\nFind=\"abc\"\n", Raw("Parameters", "Find") gives "\"abc\"".
    std::string Raw(const std::string& section, const std::string& key) {
        const std::string text = ReadFileText(file);
        const std::string head = "[" + section + "]";
        const size_t start = text.find(head);
        // Searching for "\n" plus the key makes the key start a line, so "Find=" does not match
        // inside "ReplFind=". If the header is absent, `start` is npos and this find also returns
        // npos, so the one check below covers both.
        const size_t at = text.find("\n" + key + "=", start);
        if (start == std::string::npos || at == std::string::npos)
            return "<missing>";
        // The added 2 skips the leading newline and the '='.
        const size_t from = at + key.size() + 2;
        // With no line end after the value, find_first_of returns npos and substr takes the rest
        // of the file.
        return text.substr(from, text.find_first_of("\r\n", from) - from);
    }

    TTempDir dir;
    TScopedFakeClient client;
    // Initialised from `dir`, which works only because `dir` is declared first.
    std::string file = dir.File("op.qlo");
};

TEST_F(OperationDocumentTest, TextOperationWritesItsKeysInOrder) {
    TOperationFindReplace op;
    op.Operation = opReplace;
    op.DataType = qptText;
    // The blanks around Connect and Description are expected to be trimmed on save, while Find and
    // Replace are written inside double quotes.
    op.Connect = "  scott/tiger@orcl ";
    op.Description = " prompts ";
    op.Find = "abc";
    op.Replace = "x";
    op.IgnoreCase = true;
    auto source = std::make_unique<TListViewFileSource>();
    source->AddFile("a.fmb");
    op.Source = std::move(source);
    TNvIniStorage storage(file);
    op.SaveTo(storage);

    const std::string text = ReadFileText(file);
    // Only the prefix up to the first element line is compared exactly. Booleans are written as
    // 0/1 and enumerations as numbers, and every parameter key appears even when it is unset.
    const std::string expected =
        "[Header]\nSignature=" + std::to_string(kDocumentSignature) +
        "\nLibrary=fakelib\n[Parameters]\nOperation=2\nListOnly=0\nDataType=3\nCompile=0\n"
        "Connect=scott/tiger@orcl\nDescription=prompts\nFind=\"abc\"\nFindTCmp=0\nReplTMode=0\n"
        "ReplFunc=0\nReplMode=0\nTextReplMultiline=0\nReplace=\"x\"\nIgnoreCase=1\n"
        "WholeWord=0\nBeginOfWord=0\n[Elements]\n0=";
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    // The later sections must exist and keep this order; their contents are checked by the
    // round-trip test.
    for (const char* section : {"[Elements]", "[FileSource]", "[Filter]"})
        EXPECT_NE(text.find(section), std::string::npos) << section;
    EXPECT_LT(text.find("[Elements]"), text.find("[FileSource]"));
    EXPECT_LT(text.find("[FileSource]"), text.find("[Filter]"));
}

TEST_F(OperationDocumentTest, RoundTripKeepsEverySetting) {
    TOperationFindReplace op;
    // The selection is a local; the loaded operation must get its own non-null Selection from
    // LoadFrom.
    TElementSelection sel;
    sel.SetSelected(fkItem, fpPrompt, true);
    op.Selection = &sel;
    op.Operation = opAddObject;
    op.ListOnly = true;
    op.Compile = true;
    op.Connect = "scott/tiger@orcl";
    op.Find = "  lead and trail  ";
    op.Replace = " r ";
    op.FindTCmp = ftLike;
    op.WholeWord = true;
    op.BeginOfWord = true;
    op.AddObjCmd = acSubclassOlb;
    op.AddObjMode = amAddAlways;
    op.AddObjType = fkTrigger;
    op.AddObjName = "KEY-EXIT";
    op.AddObjFilename = "/libs/my lib.olb";
    op.AddObjReplicate = true;
    op.Filter.ObjectType = fkItem;
    auto r = std::make_unique<TOpFilterRecord>();
    r->Type = qptText;
    r->Property = fpName;
    r->Text = "IT%";
    op.Filter.Add(std::move(r));
    auto source = std::make_unique<TListViewFileSource>();
    source->AddFile("/forms/with blank/a.fmb");
    source->AddFile("b.fmb");
    op.Source = std::move(source);

    auto back = SaveAndLoad(op);
    EXPECT_EQ(back->Operation, opAddObject);
    EXPECT_TRUE(back->ListOnly);
    EXPECT_TRUE(back->Compile);
    EXPECT_EQ(back->Connect, "scott/tiger@orcl");
    EXPECT_EQ(back->Find, "  lead and trail  ");
    EXPECT_EQ(back->Replace, " r ");
    EXPECT_EQ(back->FindTCmp, ftLike);
    EXPECT_TRUE(back->WholeWord && back->BeginOfWord);
    // IgnoreCase and AddObjFullPath are never set, so they must come back false.
    EXPECT_FALSE(back->IgnoreCase);
    EXPECT_EQ(back->AddObjCmd, acSubclassOlb);
    EXPECT_EQ(back->AddObjMode, amAddAlways);
    EXPECT_EQ(back->AddObjType, fkTrigger);
    EXPECT_EQ(back->AddObjName, "KEY-EXIT");
    EXPECT_EQ(back->AddObjFilename, "/libs/my lib.olb");
    EXPECT_TRUE(back->AddObjReplicate);
    EXPECT_FALSE(back->AddObjFullPath);
    ASSERT_NE(back->Selection, nullptr);
    EXPECT_TRUE(back->Selection->IsSelected(fkItem, fpPrompt));
    // Selecting the prompt for fkItem must not select it for object type 0.
    EXPECT_FALSE(back->Selection->IsSelected(0, fpPrompt));
    ASSERT_NE(back->Source, nullptr);
    ASSERT_EQ(back->Source->Count(), 2);
    EXPECT_EQ(back->Source->GetFile(0), "/forms/with blank/a.fmb");
    EXPECT_EQ(back->Filter.ObjectType, fkItem);
    ASSERT_EQ(back->Filter.Count(), 1);
    EXPECT_EQ(back->Filter.Records(0).Text, "IT%");
}

TEST_F(OperationDocumentTest, QuotedTextsKeepTheirOwnQuotes) {
    TOperationFindReplace op;
    op.Operation = opReplace;
    op.Find = "'Y'";
    op.Replace = "\"N\"";
    op.Description = " 'draft' ";
    op.Connect = "\"scott/tiger@orcl\"";
    auto back = SaveAndLoad(op);
    // A Find text that already has quotes is wrapped in one more pair on disk, so its own quotes
    // survive loading.
    EXPECT_EQ(Raw("Parameters", "Find"), "\"'Y'\"");
    EXPECT_EQ(back->Find, "'Y'");
    EXPECT_EQ(back->Replace, "\"N\"");
    // Texts written without quotes keep theirs too.
    EXPECT_EQ(back->Description, "'draft'");
    EXPECT_EQ(back->Connect, "\"scott/tiger@orcl\"");
}

// A document holds one line per value: a one-line text that holds a line break (a hand-edited
// document with a lone CR) keeps its first line, still quoted, and saving again changes nothing.
TEST_F(OperationDocumentTest, TextsWithALineBreakKeepTheirFirstLine) {
    TOperationFindReplace op;
    op.Operation = opReplace;
    // A lone CR or LF cuts a one-line value at the break when it is read back.
    op.Find = "Cus\rtomer";
    op.Description = "'draft\rcopy'";
    op.Filter.ObjectType = fkItem;
    auto record = std::make_unique<TOpFilterRecord>();
    record->Type = qptText;
    record->Property = fpName;
    record->Text = "IT\n%";
    op.Filter.Add(std::move(record));
    auto back = SaveAndLoad(op);
    EXPECT_EQ(Raw("Parameters", "Find"), "\"Cus\"");
    EXPECT_EQ(back->Find, "Cus");
    // Only the closing quote is lost, because the text was cut after its first line.
    EXPECT_EQ(back->Description, "'draft");
    ASSERT_EQ(back->Filter.Count(), 1);
    EXPECT_EQ(back->Filter.Records(0).Text, "IT");

    const std::string first = ReadFileText(file);
    // The file is removed first, because saving over an existing document leaves its old keys in
    // place (see NumericOverTextLeavesTheTextKeys).
    std::filesystem::remove(file);
    SaveAndLoad(*back);
    EXPECT_EQ(ReadFileText(file), first);
}

TEST_F(OperationDocumentTest, MultiLineReplaceIsStoredOnOneLine) {
    TOperationFindReplace op;
    op.Operation = opSet;
    op.TextReplMultiline = true;
    op.Replace = "line1\r\nline2\r\n\r\nline4";
    auto back = SaveAndLoad(op);
    // Each CR LF pair is stored as four backslashes, so the blank line in the middle becomes eight
    // in a row, and the whole value stays on one quoted line.
    EXPECT_EQ(Raw("Parameters", "Replace"), "\"line1\\\\\\\\line2\\\\\\\\\\\\\\\\line4\"");
    EXPECT_EQ(back->Replace, "line1\r\nline2\r\n\r\nline4");
    EXPECT_TRUE(back->TextReplMultiline);

    // A replacement with line breaks whose flag is off would lose its later lines.
    op.TextReplMultiline = false;
    op.Replace = "a\nb";
    back = SaveAndLoad(op);
    // Saving a replacement that contains a line break writes the flag as 1 even though it was off,
    // and the lone LF comes back as CR LF.
    EXPECT_EQ(Raw("Parameters", "TextReplMultiline"), "1");
    EXPECT_EQ(back->Replace, "a\r\nb");
}

TEST_F(OperationDocumentTest, NumericOverTextLeavesTheTextKeys) {
    TOperationFindReplace text;
    text.Operation = opFind;
    text.Find = "old";
    TNvIniStorage storage(file);
    // Both saves go through the same storage object, so the second one writes over the first one's
    // keys.
    text.SaveTo(storage);

    TOperationFindReplace num;
    num.Operation = opReplace;
    num.DataType = qptNumeric;
    num.ONC1 = nc1GreaterEqual;
    num.FindN = 5;
    num.ONC2 = nc2Less;
    num.FindN2 = 9;
    num.ONR = nrAdd;
    num.ReplaceN = -2;
    num.SaveTo(storage);

    // The numeric save writes no text Find of its own, so the earlier text Find is still in the
    // file and is loaded with the numeric values.
    EXPECT_EQ(Raw("Parameters", "Find"), "\"old\"");
    auto back = Load();
    EXPECT_EQ(back->DataType, qptNumeric);
    EXPECT_EQ(back->Find, "old");
    EXPECT_EQ(back->ONC1, nc1GreaterEqual);
    EXPECT_EQ(back->FindN, 5);
    EXPECT_EQ(back->ONC2, nc2Less);
    EXPECT_EQ(back->FindN2, 9);
    EXPECT_EQ(back->ONR, nrAdd);
    EXPECT_EQ(back->ReplaceN, -2);
}

TEST_F(OperationDocumentTest, HandWrittenDocumentsTakeDefaults) {
    WriteFileText(file,
                  "[Header]\nLibrary=fakelib\n[Parameters]\nOperation=262\nONC1=259\n"
                  "DataType=\n");
    auto back = Load();
    EXPECT_EQ(back->Operation, opSetCoordSys);  // only the low 8 bits count
    // The same low-8-bit rule applies to ONC1: 259 leaves 3.
    EXPECT_EQ(back->ONC1, 3);
    // An empty DataType value falls back to text.
    EXPECT_EQ(back->DataType, qptText);
    // The keys absent from this document take the defaults checked here.
    EXPECT_EQ(back->CoordSys, 1);
    EXPECT_EQ(back->RealUnit, 3);
    EXPECT_TRUE(back->DefaultFontScaling);
    EXPECT_EQ(back->CellWidth, 7);
    EXPECT_EQ(back->CellHeight, 14);
    // Without a FileSource section Source stays null, yet an empty Selection is still created.
    EXPECT_EQ(back->Source, nullptr);
    ASSERT_NE(back->Selection, nullptr);
    EXPECT_TRUE(back->Selection->IsEmpty());

    // A second document gives explicit values, which replace the defaults.
    WriteFileText(file,
                  "[Header]\nLibrary=fakelib\n[Parameters]\nOperation=6\nCoordSys=0\nRealUnit=1\n"
                  "DefaultFontScaling=0\nCellWidth=5\nCellHeight=9\n");
    back = Load();
    EXPECT_EQ(back->CoordSys, 0);
    EXPECT_EQ(back->RealUnit, 1);
    EXPECT_FALSE(back->DefaultFontScaling);
    EXPECT_EQ(back->CellWidth, 5);
    EXPECT_EQ(back->CellHeight, 9);
}

TEST_F(OperationDocumentTest, WindowsDocumentReads) {
    // CR LF line ends and Windows-1252 text ("Größe" with 0xF6 and 0xDF).
    WriteFileText(file,
                  "[Header]\r\nSignature=1363956804\r\nLibrary=fakelib\r\n\r\n[Parameters]\r\n"
                  "Operation=1\r\nDataType=3\r\nFind=\"Gr\xF6\xDF"
                  "e \"\r\nIgnoreCase=1\r\n\r\n[FileSource]\r\nClassName=TListViewFileSource\r\n"
                  "Count=1\r\n0=C:\\Forms\\a.fmb\r\n");
    auto back = Load();
    EXPECT_EQ(back->Operation, opFind);
    // The space inside the quotes is kept.
    EXPECT_EQ(back->Find,
              "Gr\xC3\xB6\xC3\x9F"
              "e ");
    EXPECT_TRUE(back->IgnoreCase);
    ASSERT_NE(back->Source, nullptr);
    // Backslashes in a file-source path are kept as they are and not treated as escapes, unlike
    // those in a multi-line Replace.
    EXPECT_EQ(back->Source->GetFile(0), "C:\\Forms\\a.fmb");
}

TEST_F(OperationDocumentTest, DocumentOfAnotherLibraryIsNotRead) {
    // A foreign library name, a missing Header section and an empty file each make LoadFrom fail.
    for (const char* text : {"[Header]\nLibrary=ifd2f60\n[Parameters]\nOperation=1\n",
                             "[Parameters]\nOperation=1\n", ""}) {
        SCOPED_TRACE(text);
        WriteFileText(file, text);
        TOperationFindReplace op;
        op.Operation = opSet;
        TNvIniStorage storage(file);
        EXPECT_FALSE(op.LoadFrom(storage));
        // A failed load leaves the operation as it was: Operation unchanged and Selection still
        // null.
        EXPECT_EQ(op.Operation, opSet);
        EXPECT_EQ(op.Selection, nullptr);
    }
    TOperationFindReplace op;
    TNvIniStorage missing(dir.File("missing.qlo"));
    // A file that does not exist also fails to load.
    EXPECT_FALSE(op.LoadFrom(missing));
}

TEST_F(OperationDocumentTest, LoadingAgainAppendsFilterRecords) {
    TOperationFindReplace op;
    auto r = std::make_unique<TOpFilterRecord>();
    r->Type = qptBoolean;
    r->Property = fpVisible;
    op.Filter.Add(std::move(r));
    TNvIniStorage storage(file);
    op.SaveTo(storage);
    // Loading into an operation that already has a filter record appends the loaded record instead
    // of replacing it, so reload only into a fresh instance.
    EXPECT_TRUE(op.LoadFrom(storage));
    EXPECT_EQ(op.Filter.Count(), 2);
}

}  // namespace

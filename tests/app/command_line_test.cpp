// The command line of qlt, run as a process: the grammar, its messages and exit codes, the
// value options, and bad input.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "app/qlt_process.h"
#include "client/qlt_open_api.h"
#include "core/nv_storage.h"
#include "operations/operation_find_replace.h"

namespace {

using TLines = std::vector<std::string>;

// The lines of the usage text that every version of it keeps, in order.
const TLines kUsageCore = {
    "usage: ",
    "  -exec .qlo | -load .qlo | .qlo       execute .qlo file",
    "  -text                                find/replace text",
    "    -i                                 ignore case",
    "    -b                                 begin of word",
    "  -num | -number | -numeric            find/replace numbers",
    "  -bool | -boolean                     find/replace boolean values",
    "  -find expression                     value to find",
    "  -repl expr | -replace                replace what -find matches by this value",
    "  -set value                           set every selected value (not with -find)",
    "  -list                                list-only (do not replace or set)",
    "  -compile connect                     compile using connect string; alone: compile the files",
    "",
    "  .qlo",
    "  .qlp",
    "  .qlb",
    "  .qlc",
    "  .fmb",
    "",
    "  -? | -help | ?                       display this help text",
};

// Exact whole-line match; a line that only contains `line` does not count.
bool Contains(const TLines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lines that begin with `prefix`.
TLines Starting(const TLines& lines, const std::string& prefix) {
    // A line starts with `prefix` when rfind from position 0 finds it at 0. An empty prefix
    // therefore keeps every line.
    TLines found;
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0)
            found.push_back(l);
    return found;
}

// Each line gets a trailing newline; used only to label SCOPED_TRACE output with the arguments of
// a run.
std::string Joined(const TLines& lines) {
    std::string text;
    for (const auto& l : lines)
        text += l + "\n";
    return text;
}

// Scans every property number from 0 through GetFPMax inclusive. It needs the client that
// SetUpTestSuite creates. An unknown name records a non-fatal failure and returns 0, so the test
// goes on with property 0 instead of stopping.
int32_t PropNo(const std::string& name) {
    for (int32_t p = 0; p <= QltOpenApi().GetFPMax(); ++p)
        if (QltOpenApi().GetFPName(p) == name)
            return p;
    ADD_FAILURE() << "no property " << name;
    return 0;
}

// One registered home and one client are shared by the whole suite, while each test gets its own
// fresh copy of the samples in `work`, so files that one test writes never reach another.
class CommandLineTest : public ::testing::Test {
  protected:
    // The order matters: the home must be registered before the adapter is selected, and the
    // adapter selected before the client is created. The last check confirms that the intended
    // library was loaded. A failed ASSERT returns from this function and skips the later steps.
    static void SetUpTestSuite() {
        home_ = new TQltHome();
        ASSERT_TRUE(home_->registered);
        SetSelectedAdapter(kQltf10ClassId);
        CreateQltOpenApi();
        ASSERT_EQ(QltOpenApi().GetLibName(), "ifd2f10");
    }
    // Undoes SetUpTestSuite in reverse order: client first, then the adapter selection, then the
    // home it lives in.
    static void TearDownTestSuite() {
        DestroyQltOpenApi();
        SetSelectedAdapter("");
        delete home_;
    }

    // Runs qlt as a process with this test's sample copy as its working folder and the suite's
    // home.
    TQltRun Run(const TLines& args) { return RunQlt(args, work.Path(), home_->Path()); }

    // Writes a document that finds `find` in the prompts of `files` (list-only), after `change`.
    std::string Doc(const std::string& name, const std::string& find, const TLines& files,
                    const std::function<void(TOperationFindReplace&)>& change = {}) {
        // The operation is a list-only find over the Prompt property, read from a file source that
        // holds `files` in the order given.
        TOperationFindReplace op;
        TElementSelection sel;
        sel.SetSelected(0, PropNo("Prompt"), true);
        op.Selection = &sel;
        op.Operation = opFind;
        op.ListOnly = true;
        op.Find = find;
        auto source = std::make_unique<TListViewFileSource>();
        for (const auto& f : files)
            source->AddFile(f);
        // The operation takes ownership of the file source.
        op.Source = std::move(source);
        // `change` runs after every default is set, so a test can override any field, including
        // the ones above, before the document is saved.
        if (change)
            change(op);
        // The document is written as an INI file at `name` inside the work folder. The name is
        // returned so that a call can serve directly as an argument.
        TNvIniStorage storage(work.File(name));
        op.SaveTo(storage);
        return name;
    }

    // Created in SetUpTestSuite and deleted in TearDownTestSuite; it is null outside the suite.
    static TQltHome* home_;
    TSampleCopy work;
};

TQltHome* CommandLineTest::home_ = nullptr;

// Every spelling of the document option must process orders.fmb and nothing else. Options such as
// -exec and /Load are case-insensitive, and a stray "-" or "/" is ignored. When two -exec options
// are given, the last one wins, because other.qlo's customers.fmb is never processed.
TEST_F(CommandLineTest, EveryWayToNameTheDocumentRunsIt) {
    Doc("op.qlo", "Customer", {"orders.fmb"});
    Doc("other.qlo", "Name", {"customers.fmb"});
    // extra.txt exists here, so naming it after the document does not stop the run. In
    // ParameterErrorsStopTheRun it is absent and becomes an "invalid parameter" error.
    WriteFileText(work.File("extra.txt"), "not a parameter\n");
    const TLines kForms[] = {
        {"-exec", "op.qlo"},
        {"/EXEC", "op.qlo"},
        {"/Load", "op.qlo"},
        {"-load", "op.qlo"},
        {"-exec", "op.qlo", "-text"},
        {"-exec", "op.qlo", "extra.txt"},
        {"-exec", "op.qlo", "-", "/"},
        {"-", "op.qlo"},
        {"-exec", "other.qlo", "-exec", "op.qlo"},
    };
    for (const auto& args : kForms) {
        SCOPED_TRACE(Joined(args));
        const TQltRun run = Run(args);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(Starting(run.lines, "Processing file"), TLines{"Processing file \"orders.fmb\""});
        EXPECT_TRUE(Contains(run.lines, "Match in Item ORD.CUST_NO property Prompt: Customer"))
            << run.output;
    }
}

TEST_F(CommandLineTest, StartAndHeaderLines) {
    // Splits run.output itself, so the start, version and closing lines are visible, not only the
    // lines the other tests compare.
    const TQltRun run = Run({"-?"});
    const TLines all = SplitLines(run.output);
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[0].rfind("Quillet ", 0), 0u);
    EXPECT_EQ(all[1], "Quillet 1.0.0.0 OpenApi 9.0.04.01.00");
    EXPECT_EQ(all[2], "");
    EXPECT_EQ(all.back().rfind("Quillet Done ", 0), 0u);
}

// Each way of asking for help prints the usage text and stops, even after a valid -exec. Nothing
// is processed.
TEST_F(CommandLineTest, UsageTextAndNothingElse) {
    Doc("op.qlo", "Customer", {"orders.fmb"});
    for (const TLines& args :
         {TLines{"-help"}, TLines{"/?"}, TLines{"-", "?"}, TLines{"-exec", "op.qlo", "-?"}}) {
        SCOPED_TRACE(Joined(args));
        const TQltRun run = Run(args);
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.front(), "usage: ");
        EXPECT_EQ(run.lines.back(),
                  "  -? | -help | ?                       display this help text");
        // The lines given for the usage text, in their order, among the added ones.
        auto at = run.lines.begin();
        // Checks that kUsageCore appears in order as a subsequence: each search starts where the
        // previous line was found, so other lines may sit in between.
        for (const auto& line : kUsageCore) {
            at = std::find(at, run.lines.end(), line);
            ASSERT_NE(at, run.lines.end()) << "missing or out of order: " << line;
        }
        // These options are not in kUsageCore, but each one must still have its own indented line
        // in the text.
        for (const char* option : {"-prop", "-type", "-adapter"})
            EXPECT_FALSE(Starting(run.lines, std::string("  ") + option).empty()) << option;
        EXPECT_TRUE(Starting(run.lines, "Processing").empty());
    }
}

// With an adapter selected, the list holds one line per registered adapter and nothing else. A
// second home where none is selected adds a line that tells how to choose one.
TEST_F(CommandLineTest, AdapterQuestionMarkListsTheRegisteredAdapters) {
    const TQltRun run = Run({"-adapter", "?"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.lines, TLines{"qltf10  QLT Forms 10g R1 Open Api Library"});

    const TQltHome unselected(false);
    const TQltRun none = RunQlt({"-adapter", "?"}, work.Path(), unselected.Path());
    EXPECT_EQ(none.lines,
              (TLines{"qltf10  QLT Forms 10g R1 Open Api Library",
                      "no adapter is selected: choose one with -adapter NAME (kept for later runs)"}));
}

// Each case must print exactly its error lines followed by the fixed closing line, and exit with
// code 2. The "errors in order" case shows that parsing goes on after the first error and reports
// each error in argument order.
TEST_F(CommandLineTest, ParameterErrorsStopTheRun) {
    Doc("op.qlo", "Customer", {"orders.fmb"});
    // Gives the folder cases a real folder named "sub" to point at.
    std::filesystem::create_directory(work.File("sub"));
    struct Case {
        const char* name;
        TLines args;
        TLines lines;
    };
    // The message keeps an option as it was typed ("/LOAD"). For -prop, only the unknown names are
    // reported, each with its close matches, while Hint is accepted.
    const Case kCases[] = {
        {"exec alone", {"-exec"}, {"missing .qlo file after -exec"}},
        {"load alone, as typed", {"/LOAD"}, {"missing .qlo file after /LOAD"}},
        {"missing document", {"-exec", "missing.qlo"}, {"file not found: missing.qlo"}},
        {"missing other file",
         {"-exec", "op.qlo", "extra.txt"},
         {"invalid parameter \"extra.txt\""}},
        {"empty argument", {"-exec", "op.qlo", ""}, {"invalid parameter \"\""}},
        {"missing module", {"-exec", "op.qlo", "gone.fmb"}, {"file \"gone.fmb\" not found"}},
        {"missing menu module", {"-exec", "op.qlo", "gone.mmb"}, {"file \"gone.mmb\" not found"}},
        {"missing project", {"-exec", "op.qlo", "gone.qlp"}, {"file \"gone.qlp\" not found"}},
        {"compile alone", {"-exec", "op.qlo", "-compile"}, {"missing connect string"}},
        {"folder as document",
         {"-exec", "sub"},
         {"\"sub\" is a folder, not a file; name the files in it"}},
        {"folder as argument",
         {"-exec", "op.qlo", "sub"},
         {"\"sub\" is a folder, not a file; name the files in it"}},
        {"find alone", {"-text", "-find"}, {"missing expression after -find"}},
        {"not a number",
         {"-num", "-find", ">=ten", "orders.fmb"},
         {"invalid number \">=ten\" after -find"}},
        {"not a Boolean",
         {"-bool", "-repl", "yes", "orders.fmb"},
         {"invalid Boolean value \"yes\" after -repl (use true or false)"}},
        {"unknown properties",
         {"-prop", "Promt,Hint,Hnt", "orders.fmb"},
         {"unknown property \"Promt\"; close matches: Prompt",
          "unknown property \"Hnt\"; close matches: Hint"}},
        {"unknown type",
         {"-type", "itme", "orders.fmb"},
         {"unknown object type \"itme\"; close matches: Item"}},
        {"errors in order",
         {"-exec", "missing.qlo", "-exec"},
         {"file not found: missing.qlo", "missing .qlo file after -exec"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const TQltRun run = Run(c.args);
        TLines expected = c.lines;
        expected.push_back("exit after parameter error(s)");
        EXPECT_EQ(run.lines, expected) << run.output;
        EXPECT_EQ(run.exitCode, 2);
    }
}

// The document names products.fmb, but the five module arguments replace it. They are processed in
// argument order, and each extension given here is accepted as a module.
TEST_F(CommandLineTest, ModuleArgumentsReplaceTheDocumentsFiles) {
    Doc("op.qlo", "Customer", {"products.fmb"});
    const TQltRun run = Run({"-exec", "op.qlo", "customers.fmb", "orders.fmb", "ordmenu.mmb",
                             "stdlib.olb", "ordlib.pll"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Starting(run.lines, "Processing file"),
              (TLines{"Processing file \"customers.fmb\"", "Processing file \"orders.fmb\"",
                      "Processing file \"ordmenu.mmb\"", "Processing file \"stdlib.olb\"",
                      "Processing file \"ordlib.pll\""}));
}

// Options alone build a complete operation. Match lines are compared in full and in order, so the
// Hint match coming before the Prompt match is part of what is checked.
TEST_F(CommandLineTest, OptionsBuildAnOperationWithoutADocument) {
    struct Case {
        const char* name;
        TLines args;
        TLines matches;  // the lines that begin with "Match in"
    };
    // The property and type names are matched regardless of case ("prompt", "WINDOW"). A -find
    // value may carry a comparison, with or without a blank (">= 520", ">500"). -num restricts
    // matches to numeric properties, so Prompt yields nothing for "540".
    const Case kCases[] = {
        {"text contains",
         {"-text", "-find", "Customer", "-prop", "Prompt", "orders.fmb"},
         {"Match in Item ORD.CUST_NO property Prompt: Customer"}},
        {"ignore case",
         {"-find", "CUSTOMER", "-i", "-prop", "Prompt,Hint", "orders.fmb"},
         {"Match in Item ORD.CUST_NO property Hint: Press List of Values to pick a customer",
          "Match in Item ORD.CUST_NO property Prompt: Customer"}},
        {"like",
         {"-find", "Cust%", "-prop", "prompt", "orders.fmb"},
         {"Match in Item ORD.CUST_NO property Prompt: Customer"}},
        {"number with comparison, type",
         {"-find", ">= 520", "-prop", "Width", "-type", "canvas", "orders.fmb"},
         {"Match in Canvas MAIN property Width: 520", "Match in Canvas TABS property Width: 520"}},
        {"number given as such",
         {"-num", "-find", "540", "-prop", "Width,Prompt", "orders.fmb"},
         {"Match in Window WIN_MAIN property Width: 540"}},
        {"type by constant name",
         {"-find", ">500", "-prop", "Width", "-type", "WINDOW", "orders.fmb"},
         {"Match in Window WIN_MAIN property Width: 540"}},
        {"Boolean",
         {"-find", "TRUE", "-prop", "Database Block", "orders.fmb"},
         {"Match in Block ORD property Database Block: True",
          "Match in Block LINES property Database Block: True"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const TQltRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(Starting(run.lines, "Match in"), c.matches) << run.output;
    }
}

TEST_F(CommandLineTest, SelectionAndProjectFiles) {
    {
        TElementSelection sel;
        sel.SetSelected(0, PropNo("Prompt"), true);
        TNvIniStorage storage(work.File("prompts.qle"));
        sel.SaveTo(storage);
    }
    // The project file is written by hand in INI form, with a count and its numbered entries; its
    // two modules are processed in that order.
    WriteFileText(work.File("two.qlp"), "[FileSource]\nCount=2\n0=customers.fmb\n1=orders.fmb\n");
    const TQltRun run = Run({"-find", "Customer", "prompts.qle", "two.qlp"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Starting(run.lines, "Processing file"),
              (TLines{"Processing file \"customers.fmb\"", "Processing file \"orders.fmb\""}));
    EXPECT_EQ(Starting(run.lines, "Match in"),
              TLines{"Match in Item ORD.CUST_NO property Prompt: Customer"});
}

// With -list, the replacement appears in the report, but orders.fmb keeps its exact bytes.
TEST_F(CommandLineTest, ListOnlyReplaceReportsAndWritesNothing) {
    const std::string before = ReadFileText(work.File("orders.fmb"));
    const TQltRun run =
        Run({"-find", "Customer", "-repl", "Client", "-list", "-prop", "Prompt", "orders.fmb"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Contains(run.lines, "Replace with: Literal Replace Match Client"));
    EXPECT_TRUE(Contains(run.lines, "replace with: Client"));
    EXPECT_EQ(ReadFileText(work.File("orders.fmb")), before);
}

// The document searches for text that occurs nowhere, so any match proves that -find overrode it,
// whether it stands before or after the document.
TEST_F(CommandLineTest, OptionsOverrideTheDocumentWhereverTheyStand) {
    Doc("op.qlo", "Nothing like it", {"orders.fmb"});
    for (const TLines& args :
         {TLines{"-exec", "op.qlo", "-find", "Customer"}, TLines{"-find", "Customer", "op.qlo"},
          TLines{"-find", "Customer", "-exec", "op.qlo"}}) {
        SCOPED_TRACE(Joined(args));
        const TQltRun run = Run(args);
        EXPECT_EQ(Starting(run.lines, "Match in"),
                  TLines{"Match in Item ORD.CUST_NO property Prompt: Customer"})
            << run.output;
    }
}

TEST_F(CommandLineTest, CheckFailuresAndNoOperation) {
    // "-" alone fails during parsing with a single line, and there is no parameter-error closing
    // line.
    const TQltRun noOp = Run({"-"});
    EXPECT_EQ(noOp.lines, TLines{"no operation defined"});
    EXPECT_EQ(noOp.exitCode, 2);

    // -list alone passes parsing but fails the later check. All three missing parts are reported
    // before the check's own closing line, and the exit code is still 2.
    const TQltRun empty = Run({"-list"});
    EXPECT_EQ(empty.lines, (TLines{"No files selected", "No operation defined",
                                   "No elements selected, and no filter defined",
                                   "exit after error checking parameters"}));
    EXPECT_EQ(empty.exitCode, 2);

    // Files before -exec replace the document's files.
    Doc("op.qlo", "Customer", {"orders.fmb"});
    // Files given before -exec also replace the document's files, just as files given after it do
    // in ModuleArgumentsReplaceTheDocumentsFiles.
    const TQltRun replaced = Run({"-", "customers.fmb", "-exec", "op.qlo"});
    EXPECT_EQ(replaced.exitCode, 0);
    EXPECT_EQ(Starting(replaced.lines, "Processing file"),
              TLines{"Processing file \"customers.fmb\""});
}

TEST_F(CommandLineTest, DocumentsThatCannotBeUsed) {
    WriteFileText(work.File("empty.qlo"), "");
    // The explicit length of 9 keeps the embedded zero bytes, which converting a plain literal
    // would cut off.
    WriteFileText(work.File("binary.qlo"), std::string("\x7f"
                                                       "ELF\x02\x01\x01\0\0",
                                                       9));
    WriteFileText(work.File("foreign.qlo"), "[Header]\nSignature=77\nLibrary=ifd2f10\n");
    Doc("forms6.qlo", "Customer", {"orders.fmb"});
    {
        TNvIniStorage storage(work.File("forms6.qlo"));
        storage.Section("Header")->WriteString("Library", "ifd2f60");
    }
    const TLines kCheck = {"No files selected", "No operation defined",
                           "No elements selected, and no filter defined",
                           "exit after error checking parameters"};
    struct Case {
        const char* file;
        const char* note;
    };
    // Each unusable document gets one line that says why. It is then treated like no document at
    // all: the same three check failures follow, with exit code 2.
    const Case kCases[] = {
        {"empty.qlo", "document \"empty.qlo\" is empty"},
        {"binary.qlo",
         "\"binary.qlo\" is not an operation document: it has no [Header] with Signature and "
         "Library"},
        {"foreign.qlo",
         "\"foreign.qlo\" is not a Quillet document: its Signature is 77, not "
         "1363956804"},
        {"forms6.qlo",
         "document \"forms6.qlo\" is for the adapter library \"ifd2f60\", not for "
         "\"ifd2f10\" of the adapter in use; choose its adapter with -adapter ifd2f60"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.file);
        const TQltRun run = Run({"-exec", c.file});
        TLines expected{c.note};
        expected.insert(expected.end(), kCheck.begin(), kCheck.end());
        EXPECT_EQ(run.lines, expected) << run.output;
        EXPECT_EQ(run.exitCode, 2);
    }
}

TEST_F(CommandLineTest, UnreadableDocument) {
    // Permission bits do not stop root from reading, so the test cannot produce the error when run
    // as root.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    Doc("op.qlo", "Customer", {"orders.fmb"});
    // Mode 0 removes every permission from the document.
    chmod(work.File("op.qlo").c_str(), 0);
    const TQltRun run = Run({"-exec", "op.qlo"});
    EXPECT_EQ(run.lines, (TLines{"cannot read file \"op.qlo\"", "exit after parameter error(s)"}));
    EXPECT_EQ(run.exitCode, 2);
}

// A module that fails to load gives exit code 1, unlike the 2 of parameter errors. The run still
// goes on to the next file, so orders.fmb is searched and counted.
TEST_F(CommandLineTest, FailedFileGivesExitCodeOne) {
    WriteFileText(work.File("broken.fmb"), "this is no module\n");
    const TQltRun run = Run({"-find", "Customer", "-prop", "Prompt", "broken.fmb", "orders.fmb"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(Starting(run.lines, "Error ").size(), 1u) << run.output;
    EXPECT_NE(Starting(run.lines, "Error ").at(0).find("loading form file broken.fmb"),
              std::string::npos);
    // The next line says why.
    EXPECT_TRUE(Contains(run.lines, "broken.fmb is not an XML module file")) << run.output;
    EXPECT_TRUE(Contains(run.lines, "Match in Item ORD.CUST_NO property Prompt: Customer"));
    EXPECT_TRUE(Contains(run.lines, "File \"broken.fmb\": not loaded"));
    EXPECT_TRUE(Contains(run.lines, "File \"orders.fmb\": list only, not written"));
    // Only the start of the summary is compared, because its time varies. The counts are: 2
    // processed, 1 unchanged, 1 failed and 1 match.
    EXPECT_EQ(run.lines.back().rfind("Summary: modules processed 2, changed 0, unchanged 1, "
                                     "failed 1; matches found 1; time ",
                                     0),
              0u)
        << run.lines.back();
}

// Paths with blanks work whether the argument is passed bare, wrapped in double quotes or in
// single quotes, or as an absolute path after "-".
TEST_F(CommandLineTest, BlanksAndQuotesInFileNames) {
    const auto folder = work.Path() / "my forms";
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(work.File("orders.fmb"), folder / "my orders.fmb");
    Doc("my forms/my op.qlo", "Customer", {"my forms/my orders.fmb"});
    for (const TLines& args :
         {TLines{"-exec", "my forms/my op.qlo"}, TLines{"-exec", "\"my forms/my op.qlo\""},
          TLines{"-exec", "my forms/my op.qlo", "'my forms/my orders.fmb'"},
          TLines{"-", (folder / "my op.qlo").string()}}) {
        SCOPED_TRACE(Joined(args));
        const TQltRun run = Run(args);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(Starting(run.lines, "Match in"),
                  TLines{"Match in Item ORD.CUST_NO property Prompt: Customer"});
    }
    // An absolute path first is a document for the window (as a file manager passes it), not
    // an option: nothing runs.
    const TQltRun absolute = Run({(folder / "my op.qlo").string()});
    EXPECT_EQ(absolute.exitCode, 0) << absolute.output;
    EXPECT_EQ(Starting(absolute.lines, "Processing file"), TLines{});
}

}  // namespace

namespace {

// The options that stand for what a document would otherwise have to hold.
TEST_F(CommandLineTest, OptionsForEveryKindOfOperation) {
    // Each case needs only its listed lines to be present, compared as prefixes, so lines ending
    // in a varying time still match. Each case runs in its own fresh sample copy, because cases
    // such as delete, attach and coords save modules that later cases would otherwise see.
    struct Case {
        const char* name;
        TLines args;
        TLines lines;  // lines the run writes, among others
    };
    // "whole word" expects zero matches, because "Cust" is only part of a word. The "-add" type is
    // given in any case ("alert", "ALERT"), and "value name" shows that -set accepts a value name
    // and reports its number.
    const Case kCases[] = {
        {"whole word",
         {"-find", "Cust", "-w", "-prop", "Prompt", "orders.fmb"},
         {"Whole Word only",
          "Summary: modules processed 1, changed 0, unchanged 1, failed 0; "
          "matches found 0; time "}},
        {"name pattern",
         {"-find", "Customer", "-prop", "Prompt", "-name", "cust%", "orders.fmb"},
         {"Match in Item ORD.CUST_NO property Prompt: Customer"}},
        {"parent",
         {"-find", "Customer", "-prop", "Prompt", "-parent", "block:ord", "orders.fmb"},
         {"parent Name like ord ( ignore case)",
          "Match in Item ORD.CUST_NO property Prompt: Customer"}},
        {"delete",
         {"-delete", "-type", "Trigger", "-name", "KEY-EXIT", "customers.fmb"},
         {"Deleting object Trigger KEY-EXIT", "File \"customers.fmb\": saved"}},
        {"add a copy",
         {"-add", "Alert:ALERT_STOP", "-from", "stdlib.olb", "-type", "Form Module",
          "customers.fmb"},
         {"Duplicating object Alert ALERT_STOP under Form Module CUSTOMERS"}},
        {"add a replica",
         {"-add", "alert:ALERT_STOP", "-from", "stdlib.olb", "-replicate", "-type", "Form Module",
          "customers.fmb"},
         {"Replicating object Alert ALERT_STOP under Form Module CUSTOMERS"}},
        {"add a subclass",
         {"-add", "ALERT:ALERT_STOP", "-from", "stdlib.olb", "-subclass", "-type", "Form Module",
          "customers.fmb"},
         {"Subclassing object Alert ALERT_STOP under Form Module CUSTOMERS"}},
        {"add replacing",
         {"-add", "Alert:ALERT_ASK", "-from", "stdlib.olb", "-addmode", "replace", "-type",
          "Form Module", "orders.fmb"},
         {"Deleting original object Alert ALERT_ASK",
          "Duplicating object Alert ALERT_ASK under Form Module ORDERS"}},
        {"attach",
         {"-attach", "ordlib.pll", "products.fmb"},
         {"Attached library ordlib.pll", "File \"products.fmb\": saved"}},
        {"coordinates",
         {"-coords", "Character,8x16,noscaling", "products.fmb"},
         {"Set coordinate system", "File \"products.fmb\": saved"}},
        {"value name",
         {"-set", "Lowered", "-prop", "Bevel", "-name", "cust_no", "orders.fmb"},
         {"set Item ORD.CUST_NO property Bevel: 1",
          "Summary: modules processed 1, changed 0, unchanged 1, failed 0; values set 1; time "}},
        {"value name to find", {"-find", "lowered", "-prop", "Bevel", "orders.fmb"}, {"Find: = 1"}},
        {"property names",
         {"-prop", "?"},
         {"  Bevel: Raised, Lowered, None, Inset, Outset, Plain"}},
        {"type names", {"-type", "?"}, {"  Form Module, FORM_MODULE"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const TSampleCopy fresh;
        const TQltRun run = RunQlt(c.args, fresh.Path(), home_->Path());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        for (const auto& line : c.lines)
            EXPECT_FALSE(Starting(run.lines, line).empty()) << line << "\n" << run.output;
    }
}

// Each mistake must produce exactly its one message plus the parameter-error closing line, with
// exit code 2.
TEST_F(CommandLineTest, OptionMistakesAreParameterErrors) {
    struct Case {
        const char* name;
        TLines args;
        std::string line;
    };
    const Case kCases[] = {
        {"add without a name",
         {"-add", "Alert", "-from", "stdlib.olb", "orders.fmb"},
         "give the object to add as TYPE:NAME after -add (Alert)"},
        {"add without -from",
         {"-add", "Alert:X", "orders.fmb"},
         "-add needs -from FILE: the module or object library to add from"},
        {"subclass from a form",
         {"-add", "Alert:X", "-from", "orders.fmb", "-subclass", "customers.fmb"},
         "-subclass takes the object from an object library (.olb), not from orders.fmb"},
        {"from alone",
         {"-from", "stdlib.olb", "orders.fmb"},
         "-from, -subclass and -replicate go with -add TYPE:NAME"},
        {"add mode",
         {"-addmode", "sometimes"},
         "invalid value \"sometimes\" after -addmode (use create, replace or always)"},
        {"coordinate system",
         {"-coords", "Polar", "orders.fmb"},
         "unknown coordinate system \"Polar\" after -coords (system[,unit][,WxH][,noscaling])"},
        {"parent type",
         {"-parent", "Blok:X", "orders.fmb"},
         "unknown object type \"Blok\"; close matches: Block in -parent Blok:X"},
        {"value name",
         {"-find", "Low", "-prop", "Bevel", "orders.fmb"},
         "invalid number \"Low\" after -find; values of Bevel: Raised, Lowered, None, Inset, "
         "Outset, Plain"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const TQltRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_EQ(run.lines, (TLines{c.line, "exit after parameter error(s)"})) << run.output;
    }
}

// -save writes the operation that the options build; -exec of that document gives the same
// report and the same modules as the options themselves.
TEST_F(CommandLineTest, SavedOperationsRunAsTheOptions) {
    // Each operation is run in two separate copies. In one, the options are given directly with
    // the files. In the other, they are saved with -save, and the document is then run with the
    // same files. The exit codes, the reports and the bytes of every module must agree.
    const TLines kOperations[] = {
        {"-find", "Customer", "-repl", "Client", "-prop", "Prompt,Hint,Title", "-i", "-w"},
        {"-find", "Customer", "-prop", "Prompt", "-parent", "Block:ORD", "-list"},
        {"-coords", "Real,Inch,6x12"},
        {"-add", "Alert:ALERT_STOP", "-from", "stdlib.olb", "-type", "Form Module"},
        {"-set", "Lowered", "-prop", "Bevel", "-name", "cust%"},
    };
    const TLines kFiles = {"orders.fmb", "customers.fmb", "products.fmb"};
    // The report without its summary line, whose time differs.
    auto report = [](const TQltRun& run) {
        TLines lines;
        for (const auto& l : run.lines)
            if (l.rfind("Summary: ", 0) != 0 && l.rfind("Operation saved", 0) != 0)
                lines.push_back(l);
        return lines;
    };
    for (const auto& operation : kOperations) {
        SCOPED_TRACE(Joined(operation));
        const TSampleCopy direct;
        const TSampleCopy saved;
        TLines args = operation;
        args.insert(args.end(), kFiles.begin(), kFiles.end());
        const TQltRun byOptions = RunQlt(args, direct.Path(), home_->Path());

        TLines save = operation;
        save.insert(save.end(), {"-save", "op.qlo"});
        const TQltRun written = RunQlt(save, saved.Path(), home_->Path());
        EXPECT_EQ(written.exitCode, 0) << written.output;
        // The -save run names no files and must print only the confirmation, so the save run
        // itself processes nothing.
        EXPECT_EQ(written.lines, TLines{"Operation saved to \"op.qlo\""});
        TLines exec = {"-exec", "op.qlo"};
        exec.insert(exec.end(), kFiles.begin(), kFiles.end());
        const TQltRun byDocument = RunQlt(exec, saved.Path(), home_->Path());

        EXPECT_EQ(byDocument.exitCode, byOptions.exitCode);
        EXPECT_EQ(report(byDocument), report(byOptions)) << byDocument.output;
        for (const auto& f : kFiles)
            EXPECT_EQ(ReadFileText(saved.File(f)), ReadFileText(direct.File(f))) << f;
    }
}

}  // namespace

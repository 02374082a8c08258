/*
 * Tests the check, the description and the execution of find/replace operations against a fake
 * forms client. The fixture builds one module holding a block with two items and a trigger, and
 * points the operation at that file and at a shared selection. Run calls Check and then Execute on
 * a recording context, and returns only the per-property log lines. The fake world records each
 * call it receives as a line of text, and faults added to it make chosen calls throw, fail or
 * return a status. Tests then assert on saves, closes, writes and failed-file counts.
 * ObjectCommandTest adds a source module and an object library for the add-object commands, and
 * standalone tests cover locating objects by path and masking connect strings.
 */
#include "operations/operation_find_replace.h"

#include <gtest/gtest.h>

#include "fake_client.h"
#include "operations/connect_string.h"
#include "operations/operation_locate.h"
#include "operations/value_operators.h"
#include "recording_context.h"
#include "temp_dir.h"

namespace {

class FindReplaceTest : public ::testing::Test {
  protected:
    FindReplaceTest() {
        // The tree built here: MOD holds BLK and TRG, and BLK holds IT1 and IT2. IT1's prompt
        // "abcab" holds "ab" twice and IT2's "xyz" holds it not at all. Only IT1 has a Visible
        // value, and TRG's text spans two lines.
        file = dir.File("a.fmb");
        mod = w.AddModule(file, "MOD");
        blk = w.Add(mod, fkBlock, "BLK");
        w.SetText(blk, fpHint, "block hint");
        it1 = w.Add(blk, fkItem, "IT1");
        w.SetText(it1, fpPrompt, "abcab");
        w.SetBool(it1, fpVisible, true);
        w.SetNum(it1, fpWidth, 10);
        it2 = w.Add(blk, fkItem, "IT2");
        w.SetText(it2, fpPrompt, "xyz");
        w.SetNum(it2, fpWidth, 3);
        trg = w.Add(mod, fkTrigger, "TRG");
        w.SetText(trg, fpTriggerText, "line1\nline2");
        auto source = std::make_unique<TListViewFileSource>();
        source->AddFile(file);
        op.Source = std::move(source);
        // The operation keeps a pointer to the fixture's `sel`, which is declared before `op` and
        // so outlives it.
        op.Selection = &sel;
    }
    // Check and run; the log without the description, the "Processing file" line and the
    // module's end line (kept in `endLine`).
    std::vector<std::string> Run() {
        // Check must pass, and its lines are shown if it does not. They are then cleared so that
        // only Execute's log remains.
        EXPECT_TRUE(op.Check(ctx)) << Joined(ctx.lines);
        ctx.lines.clear();
        op.Execute(ctx);
        // The first logged line of the run is dropped.
        std::vector<std::string> lines(ctx.lines.begin() + 1, ctx.lines.end());
        // Reset before each run, so a run that logs no end line leaves it empty.
        endLine.clear();
        // rfind with position 0 is a starts-with test; the module's end line is recognised by its
        // "File \"" prefix.
        if (!lines.empty() && lines.back().rfind("File \"", 0) == 0) {
            endLine = lines.back();
            lines.pop_back();
        }
        return lines;
    }
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& l : lines)
            text += l + "\n";
        return text;
    }
    // Filters the fake's call log by prefix, keeping the order of the calls.
    std::vector<std::string> CallsStarting(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& c : w.Calls)
            if (c.rfind(prefix, 0) == 0)
                found.push_back(c);
        return found;
    }

    TTempDir dir;
    // Relative names resolve in the temporary directory, and the previous directory is restored
    // when the fixture ends.
    TScopedCurrentDir cwd{dir.Path()};
    TScopedFakeClient client;
    // A reference into the fake client's world, valid because `client` is declared just before it.
    TFakeForms& w = *client.world;
    std::string file;
    int32_t mod, blk, it1, it2, trg;
    TElementSelection sel;
    TOperationFindReplace op;
    TRecordingContext ctx;
    std::string endLine;
};

TEST_F(FindReplaceTest, CheckMessagesComeInOrder) {
    // With no source, Check reports the missing files but still goes on to the other problems.
    op.Source.reset();
    op.Compile = true;
    op.Connect = "  scott/tiger@orcl ";
    // Making the connection fail shows that Check tries to connect when Compile is set and masks
    // the password in its message.
    w.ConnectResult = 1;
    auto r = std::make_unique<TOpFilterRecord>();
    r->Type = qptNumeric;
    r->ONC1 = nc1Greater;
    r->Find = 5;
    r->ONC2 = nc2Less;
    r->Find2 = 6;
    op.Filter.Add(std::move(r));
    // Check collects every problem in a fixed order instead of stopping at the first one.
    EXPECT_FALSE(op.Check(ctx));
    const std::vector<std::string> expected = {
        "No files selected",
        "No operation defined",
        "Cannot connect to Oracle (scott/****@orcl)",
        "Invalid range (6 .. 5) in numeric filter expression",
    };
    EXPECT_EQ(expected, ctx.lines);
    // Check also trims Connect in place.
    EXPECT_EQ("scott/tiger@orcl", op.Connect);
}

TEST_F(FindReplaceTest, CheckMessagesOfEachSetting) {
    struct Case {
        const char* name;
        std::function<void(TOperationFindReplace&)> setup;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"replace without selection",
         [](auto& o) { o.Operation = opReplace, o.Selection = nullptr; },
         {"No elements selected"}},
        {"find without selection or filter",
         [](auto& o) { o.Operation = opFind, o.Selection = nullptr; },
         {"No elements selected, and no filter defined"}},
        {"find by object type only",
         [](auto& o) { o.Operation = opFind, o.Selection = nullptr, o.Filter.ObjectType = fkItem; },
         {}},
        {"set coordinate system",
         [](auto& o) { o.Operation = opSetCoordSys, o.Selection = nullptr; },
         {}},
        {"identical Booleans",
         [](auto& o) {
             o.Operation = opReplace, o.DataType = qptBoolean, o.FindB = o.ReplaceB = true;
         },
         {"Find and Replace values are identical"}},
        {"numeric range",
         [](auto& o) {
             o.Operation = opFind, o.DataType = qptNumeric, o.ONC1 = nc1Greater, o.FindN = 5,
             o.ONC2 = nc2Less, o.FindN2 = 6;
         },
         {"Invalid range (6 .. 5) in numeric find expression"}},
        {"empty find and LIKE replace",
         [](auto& o) { o.Operation = opReplace, o.FindTCmp = ftLike; },
         {"No search string defined", "Cannot Replace a matching LIKE expression"}},
        {"is empty needs no text",
         [](auto& o) { o.Operation = opFind, o.FindTCmp = ftIsEmpty; },
         {}},
        {"add object missing",
         [](auto& o) { o.Operation = opAddObject, o.Find = "x", o.AddObjName = "A"; },
         {"Object to be added is missing"}},
    };
    // One prompt selection for type 0 is shared by every case, so only the cases that clear
    // Selection report that nothing is selected.
    sel.SetSelected(0, fpPrompt, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOperationFindReplace o;
        o.Source = std::make_unique<TSingleFileSource>(file);
        o.Selection = &sel;
        c.setup(o);
        TRecordingContext check;
        // A case passes Check exactly when it expects no messages, and the messages are compared
        // only when Check fails.
        EXPECT_EQ(c.messages.empty(), o.Check(check));
        if (!c.messages.empty()) {
            EXPECT_EQ(c.messages, check.lines);
        }
    }
}

TEST_F(FindReplaceTest, DescriptionOfATextReplaceWithFilter) {
    sel.SetSelected(0, fpPrompt, true);
    op.Operation = opReplace;
    op.Find = "ab";
    op.Replace = "x";
    op.WholeWord = true;
    auto r = std::make_unique<TOpFilterRecord>();
    r->ParentProperty = true;
    r->Property = fpHint;
    r->Type = qptText;
    r->OTC = otLike;
    r->Text = "block%";
    r->IgnoreCase = true;
    op.Filter.Add(std::move(r));
    // For a check that passes, the lines Check logs are the operation's description.
    EXPECT_TRUE(op.Check(ctx));
    const std::vector<std::string> expected = {
        "Find: Contains \"ab\"",
        "Replace with: Literal Replace Match x",
        "Use Case",
        "Whole Word only",
        "Filter",
        "parent Hint like block% ( ignore case)",
        "End of Filter",
        "Selected Files",
        "  " + file,
    };
    EXPECT_EQ(expected, ctx.lines);
    TOperationFindReplace num;
    num.DataType = qptNumeric;
    num.ONC1 = nc1Greater;
    num.FindN = 5;
    num.ONC2 = nc2LessEqual;
    num.FindN2 = 7;
    // The two numeric conditions are joined with "and".
    EXPECT_EQ("> 5 and <= 7", num.FindDescription());
}

TEST_F(FindReplaceTest, ReplaceMatchAndReplaceAll) {
    sel.SetSelected(fkItem, fpPrompt, true);
    op.Operation = opReplace;
    op.Find = "ab";
    op.Replace = "x";
    // Only IT1 matches, and both occurrences of "ab" in "abcab" are replaced, which gives "xcx".
    const std::vector<std::string> expected = {
        "Match in Item BLK.IT1 property Prompt: abcab",
        "replace with: xcx",
    };
    EXPECT_EQ(expected, Run());
    EXPECT_EQ("xcx", w.Node(it1).texts[fpPrompt]);
    EXPECT_EQ("xyz", w.Node(it2).texts[fpPrompt]);
    // The changed module is saved once and closed once, and no handle is used after it is closed.
    EXPECT_EQ((std::vector<std::string>{"Save " + file}), CallsStarting("Save"));
    EXPECT_EQ((std::vector<std::string>{"Close " + file}), CallsStarting("Close"));
    EXPECT_EQ(0, op.FailedFiles());
    EXPECT_EQ(0, w.UseAfterClose);

    op.Find = "x";
    // rmReplaceAll replaces the whole value. IT2's "xyz" now matches "x" as well, and the
    // multi-line result is logged as ">>" with an indented detail line.
    op.ReplMode = rmReplaceAll;
    op.Replace = "new\r\ntext";
    const std::vector<std::string> all = {
        "Match in Item BLK.IT1 property Prompt: xcx", "replace with: >>", "  | new\ntext",
        "Match in Item BLK.IT2 property Prompt: xyz", "replace with: >>", "  | new\ntext",
    };
    EXPECT_EQ(all, Run());
    // The CR LF of the replacement is stored in the prompt as LF.
    EXPECT_EQ("new\ntext", w.Node(it2).texts[fpPrompt]);
}

TEST_F(FindReplaceTest, TheWalkReadsOnlySelectedPropertiesOfTheDataType) {
    // A read of any other property would throw and be logged.
    w.AddFault({"GetTextProp", "BLK", fpHint, TFaultKind::Throw, 0, "hint read"});
    w.AddFault({"GetNumProp", "", fpWidth, TFaultKind::Throw, 0, "width read"});
    w.AddFault({"GetBoolProp", "", -1, TFaultKind::Throw, 0, "boolean read"});
    w.AddFault({"GetTextProp", "TRG", -1, TFaultKind::Throw, 0, "trigger read"});
    sel.SetSelected(fkItem, fpPrompt, true);
    sel.SetSelected(fkItem, fpWidth, true);  // numeric: not of the operation's data type
    op.Operation = opFind;
    op.Find = "y";
    // Only IT2's prompt contains "y", and the faults show that the hint, the width, the Booleans
    // and the trigger text are never read.
    const std::vector<std::string> expected = {"Match in Item BLK.IT2 property Prompt: xyz"};
    EXPECT_EQ(expected, Run());
    EXPECT_EQ(0, op.FailedFiles());
}

TEST_F(FindReplaceTest, SetWritesEveryPassingValueUnchanged) {
    sel.SetSelected(fkTrigger, fpTriggerText, true);
    sel.SetSelected(fkItem, fpPrompt, true);
    op.Operation = opSet;
    // Set writes this value to each selected property of every object that passes the filter, with
    // no find comparison.
    op.Replace = "a\r\nb";
    // The filter on triggers keeps IT1's prompt out even though prompts are selected.
    op.Filter.ObjectType = fkTrigger;
    const std::vector<std::string> expected = {
        "set Trigger TRG property Trigger Text >>",
        "  | a\r\nb",
    };
    EXPECT_EQ(expected, Run());
    // Here the CR LF is stored exactly as given.
    EXPECT_EQ("a\r\nb", w.Node(trg).texts[fpTriggerText]);
    EXPECT_EQ("abcab", w.Node(it1).texts[fpPrompt]);  // filtered out
}

TEST_F(FindReplaceTest, MultiLineValuesAreReportedAsDetail) {
    sel.SetSelected(0, fpTriggerText, true);
    op.Operation = opFind;
    op.Find = "line2";
    const std::vector<std::string> expected = {
        "Match in Trigger TRG property Trigger Text >>",
        "  | line1\nline2",
    };
    EXPECT_EQ(expected, Run());
    // A find changes nothing, so nothing is saved, and the context is finished exactly once.
    EXPECT_TRUE(CallsStarting("Save").empty());
    EXPECT_EQ(1, ctx.finishes);
}

TEST_F(FindReplaceTest, BooleanReplaceChangesOnlyMatchingValues) {
    sel.SetSelected(0, fpVisible, true);
    op.Operation = opReplace;
    op.DataType = qptBoolean;
    op.FindB = true;
    op.ReplaceB = false;
    const std::vector<std::string> expected = {
        "Match in Item BLK.IT1 property Visible: True",
        "replace with: False",
    };
    EXPECT_EQ(expected, Run());
    // Only IT1 has a Visible value, so there is exactly one Boolean write.
    EXPECT_EQ((std::vector<std::string>{"SetBoolProp IT1 2 False"}), CallsStarting("SetBoolProp"));
}

TEST_F(FindReplaceTest, NumericDivisionByZeroCostsEachMatchingProperty) {
    sel.SetSelected(fkItem, fpWidth, true);
    op.Operation = opReplace;
    op.DataType = qptNumeric;
    op.ONC1 = nc1GreaterEqual;
    // ">= 0" matches both widths, 10 and 3.
    op.FindN = 0;
    op.ONR = nrDivide;
    op.ReplaceN = 0;
    const std::vector<std::string> expected = {
        "Match in Item BLK.IT1 property Width: 10",
        "Exception \"Division by zero\" caught while processing property Width",
        "Match in Item BLK.IT2 property Width: 3",
        "Exception \"Division by zero\" caught while processing property Width",
    };
    // Division by zero is caught for each property on its own and logged after the match, and no
    // value is written.
    EXPECT_EQ(expected, Run());
    EXPECT_TRUE(CallsStarting("SetNumProp").empty());
    // Two failing properties in one module count as one failed file.
    EXPECT_EQ(1, op.FailedFiles());
}

TEST_F(FindReplaceTest, ReadOnlyAndFailingWritesAndListOnly) {
    sel.SetSelected(fkItem, fpHeight, true);
    sel.SetSelected(fkItem, fpWidth, true);
    op.Operation = opSet;
    op.DataType = qptNumeric;
    op.ReplaceN = 7;
    // The fault makes IT2's Width write return status 1, which is logged and makes the file count
    // as failed.
    w.AddFault({"SetNumProp", "IT2", fpWidth, TFaultKind::Status, 1});
    const std::vector<std::string> expected = {
        "set Item BLK.IT1 property Width: 7",
        "property is read-only",
        "set Item BLK.IT2 property Width: 7",
        "Error 1 (Failed) setting property",
        "property is read-only",
    };
    EXPECT_EQ(expected, Run());
    // The faulted call on IT2 is not in the log, so only IT1's write appears.
    EXPECT_EQ((std::vector<std::string>{"SetNumProp IT1 3 7"}), CallsStarting("SetNumProp"));
    EXPECT_EQ(1, op.FailedFiles());

    w.Calls.clear();
    // With ListOnly set, the same run writes no property and saves nothing.
    op.ListOnly = true;
    Run();
    EXPECT_TRUE(CallsStarting("Set").empty());
    EXPECT_TRUE(CallsStarting("Save").empty());
}

TEST_F(FindReplaceTest, SaveAndCompileFailuresKeepTheirStatus) {
    // A file list of one row that keeps the last status set on it, so each run's final file status
    // can be read.
    struct TStatuses : TFileListControl {
        std::string status;
        int RowCount() override { return 1; }
        std::string RowCaption(int) override { return "a.fmb"; }
        void SetRowStatus(int, const std::string& text) override { status = text; }
        void AddRow(const std::string&) override {}
    } control;
    op.Source = std::make_unique<TListViewFileSource>(&control);
    sel.SetSelected(0, fpPrompt, true);
    op.Operation = opReplace;
    op.Find = "zz";
    op.Replace = "yy";
    op.Compile = true;
    op.Connect = "scott/tiger@orcl";
    // Before each run a value to replace, so that the module changes and is saved.
    auto lastTwo = [&] { return std::vector<std::string>(ctx.lines.end() - 2, ctx.lines.end()); };

    // A compile status of 7 makes the compile fail after the save succeeded.
    w.Node(mod).compileResult = 7;
    w.SetText(it1, fpPrompt, "zz");
    Run();
    EXPECT_EQ("Compilation error", control.status);
    EXPECT_EQ(lastTwo(),
              (std::vector<std::string>{"Error 7 (Fake error 7) compiling form file a.fmb",
                                        "File \"a.fmb\": saved, not compiled"}));
    EXPECT_EQ(1, op.FailedFiles());
    EXPECT_EQ((std::vector<std::string>{"Disconnect", "Disconnect"}), CallsStarting("Disconnect"));

    // With compilation working again the status is "Done" and the failed count goes back to 0, so
    // FailedFiles counts the latest run only.
    w.Node(mod).compileResult = 0;
    Run();
    EXPECT_EQ("Done", control.status);
    EXPECT_EQ(0, op.FailedFiles());

    w.Node(mod).saveResult = 3;
    // Execute is called without Check here, so the failed connection is logged first and the run
    // still goes on to try the save, which fails with status 3.
    w.ConnectResult = 2;
    w.SetText(it1, fpPrompt, "zz");
    ctx.lines.clear();
    op.Execute(ctx);
    EXPECT_EQ("Cannot connect to Oracle (scott/****@orcl)", ctx.lines.at(0));
    EXPECT_EQ(lastTwo(), (std::vector<std::string>{"Error 3 (No) saving form file a.fmb",
                                                   "File \"a.fmb\": not saved: No"}));
    EXPECT_EQ("Save error", control.status);
    EXPECT_EQ(1, op.FailedFiles());

    // A throwing save is caught and logged. The lines are not cleared, but lastTwo reads only the
    // end of the log.
    w.AddFault({"Save", "", -1, TFaultKind::Throw, 0, "disk full"});
    w.SetText(it1, fpPrompt, "zz");
    op.Execute(ctx);
    EXPECT_EQ(lastTwo(),
              (std::vector<std::string>{"Exception caught while saving form",
                                        "File \"a.fmb\": not saved: exception while saving"}));
    EXPECT_EQ("Save error", control.status);
}

TEST_F(FindReplaceTest, DeleteObjectsThatPassTheFilter) {
    op.Operation = opDeleteObject;
    // Deleting needs no selection; the object-type filter alone picks IT1 and IT2.
    op.Filter.ObjectType = fkItem;
    const std::vector<std::string> expected = {
        "Matching object: Item BLK.IT1.", "Matching object: Item BLK.IT2.",
        "object to be deleted: Item IT1", "object to be deleted: Item IT2",
        "Deleting object Item IT1",       "Deleting object Item IT2",
    };
    EXPECT_EQ(expected, Run());
    EXPECT_TRUE(w.ChildNames(blk, fpItems).empty());
    // Both deletions are saved with a single save.
    EXPECT_EQ(1u, CallsStarting("Save").size());
}

TEST_F(FindReplaceTest, CancelledWalkClosesWithoutSaving) {
    sel.SetSelected(0, fpPrompt, true);
    op.Operation = opReplace;
    op.Find = "ab";
    op.Replace = "x";
    EXPECT_TRUE(op.Check(ctx));
    ctx.lines.clear();
    // The context reports cancellation after three checks, so the walk stops before any
    // replacement is saved.
    ctx.cancelAfter = 3;
    op.Execute(ctx);
    EXPECT_EQ("Operation Cancelled", ctx.lines.at(ctx.lines.size() - 2));
    EXPECT_EQ("File \"" + file + "\": cancelled, not saved", ctx.lines.back());
    EXPECT_TRUE(CallsStarting("Save").empty());
    // A cancelled module is still closed, exactly once.
    EXPECT_EQ(1u, CallsStarting("Close").size());
}

TEST_F(FindReplaceTest, AWalkThatBreaksOffLeavesTheModuleUnsaved) {
    sel.SetSelected(0, fpPrompt, true);
    op.Operation = opReplace;
    op.Find = "ab";
    op.Replace = "x";
    // IT2's name lookup fails, which is logged as an exception on that property while IT1's change
    // is still saved.
    w.AddFault({"GetName", "IT2", -1, TFaultKind::Failure, 0, "gone"});
    auto lines = Run();
    EXPECT_EQ("Exception \"gone\" caught while processing property Item", lines.at(2));
    EXPECT_TRUE(CallsStarting("Save").size() == 1);  // the property exception costs IT2 only

    w.Calls.clear();
    // The IT2 fault stays active, and a failure on the module itself now aborts the whole file: no
    // save, one close and one failed file.
    w.AddFault({"QueryType", "MOD", -1, TFaultKind::Failure, 0, "module lost"});
    lines = Run();
    EXPECT_EQ("Exception \"module lost\" caught while processing file \"" + file + "\"",
              lines.back());
    EXPECT_TRUE(CallsStarting("Save").empty());
    EXPECT_EQ(1u, CallsStarting("Close").size());
    EXPECT_EQ(1, op.FailedFiles());
}

class ObjectCommandTest : public FindReplaceTest {
  protected:
    ObjectCommandTest() {
        // SRC holds SBLK.STD, an item with a prompt and a trigger. LIB's tab has a block member
        // and an item member both named STD, so a lookup by name must also match the type. By
        // default one item is added under each block.
        src = w.AddModule(dir.File("src.fmb"), "SRC");
        const int32_t sblk = w.Add(src, fkBlock, "SBLK");
        const int32_t std = w.Add(sblk, fkItem, "STD");
        w.SetText(std, fpPrompt, "standard");
        w.Add(std, fkTrigger, "WHEN-NEW");
        lib = w.AddModule(dir.File("lib.olb"), "LIB", fkObjLib);
        const int32_t tab = w.Add(lib, fkObjLibTab, "TAB");
        w.AddMember(tab, fkBlock, "STD");  // same name, other type
        const int32_t member = w.AddMember(tab, fkItem, "STD");
        w.Add(member, fkTrigger, "WHEN-NEW");
        op.Operation = opAddObject;
        op.Filter.ObjectType = fkBlock;
        op.AddObjType = fkItem;
    }
    int32_t src, lib;
};

TEST_F(ObjectCommandTest, CopyFromFormModuleByPathWithEachMode) {
    op.AddObjFilename = dir.File("src.fmb");
    op.AddObjName = "SBLK.STD";
    op.AddObjMode = amCreateOnly;
    auto lines = Run();
    // amCreateOnly adds STD under BLK, and the source module is closed after use.
    EXPECT_EQ("Duplicating object Item STD under Block BLK", lines.back());
    EXPECT_EQ((std::vector<std::string>{"IT1", "IT2", "STD"}), w.ChildNames(blk, fpItems));
    EXPECT_EQ((std::vector<std::string>{"Close " + dir.File("src.fmb")}),
              CallsStarting("Close " + dir.File("src")));

    // A second run in create-only mode finds STD already there and adds nothing.
    lines = Run();
    EXPECT_EQ("Object with this name already exists: Item STD", lines.back());

    op.AddObjMode = amReplaceOnly;
    // Replace-only with replicate deletes the existing STD and replicates the source in its place,
    // which keeps three items.
    op.AddObjReplicate = true;
    lines = Run();
    EXPECT_EQ("Deleting original object Item STD", lines.at(1));
    EXPECT_EQ("Replicating object Item STD under Block BLK", lines.at(2));
    EXPECT_EQ((std::vector<std::string>{"IT1", "IT2", "STD"}), w.ChildNames(blk, fpItems));

    // Marking STD deleted and dropping it from BLK's list makes replace-only find nothing to
    // replace.
    w.Node(w.Find(mod, "BLK.STD")).deleted = true;
    w.Node(blk).lists[fpItems].pop_back();
    lines = Run();
    EXPECT_EQ("Object with this name does not exist: Item STD", lines.back());
    EXPECT_EQ(0, w.UseAfterClose);
}

// Adding what cannot be found or loaded fails the check: nothing runs and nothing is saved.
TEST_F(ObjectCommandTest, MissingObjectToAddFailsTheCheck) {
    op.AddObjFilename = dir.File("src.fmb");
    op.AddObjName = "sblk.std";  // the path is compared exactly
    EXPECT_FALSE(op.Check(ctx));
    EXPECT_EQ(ctx.lines, (std::vector<std::string>{
                             "Failed to locate object to be added (Item sblk.std)",
                             "The object to be added cannot be used; no module is changed"}));

    // A source file that cannot be loaded fails the check with the load status, and no module is
    // saved.
    op.AddObjFilename = dir.File("none.fmb");
    ctx.lines.clear();
    EXPECT_FALSE(op.Check(ctx));
    EXPECT_EQ("Error 1 (Failed) loading file " + dir.File("none.fmb"), ctx.lines.at(0));
    EXPECT_TRUE(CallsStarting("Save").empty());
}

TEST_F(ObjectCommandTest, SubclassFromLibraryFixesChildren) {
    op.AddObjCmd = acSubclassOlb;
    op.AddObjFilename = dir.File("lib.olb");
    op.AddObjName = "STD";
    // AddObjFullPath appears in each SubClass call as "keep path".
    op.AddObjFullPath = true;
    const std::vector<std::string> expected = {
        "Matching object: Block BLK.",
        "Duplicating object Item STD under Block BLK",
        "Subclassing object Item STD under Block BLK",
        "Subclassing object Trigger WHEN-NEW under Item STD",
    };
    // The item member is chosen over the block of the same name, and its child trigger is
    // subclassed after it.
    EXPECT_EQ(expected, Run());
    const std::vector<std::string> subclass = {
        "SubClass STD from STD keep path",
        "SubClass WHEN-NEW from WHEN-NEW keep path",
    };
    EXPECT_EQ(subclass, CallsStarting("SubClass"));
}

TEST_F(ObjectCommandTest, TheFileToAddLeavesTheDirectoryOfTheRunAlone) {
    std::filesystem::create_directory(dir.Path() / "libs");
    const int32_t other = w.AddModule(dir.File("libs/other.olb"), "OTHER", fkObjLib);
    w.AddMember(w.Add(other, fkObjLibTab, "TAB"), fkItem, "STD");
    const std::string start = std::filesystem::current_path().string();
    auto source = std::make_unique<TListViewFileSource>();
    source->AddFile("a.fmb");
    op.Source = std::move(source);
    op.AddObjCmd = acCopyOlb;
    op.AddObjName = "STD";
    // A relative name with a folder, and a bare name: both loaded by their full names, and
    // the module by its own relative name from the directory the run started in.
    for (const std::string& addFile : {std::string("libs/other.olb"), std::string("lib.olb")}) {
        SCOPED_TRACE(addFile);
        w.Calls.clear();
        op.AddObjFilename = addFile;
        Run();
        // The file to add is loaded by its full name from its own directory, while the module is
        // loaded by its relative name from the starting directory.
        const std::vector<std::string> loads = {
            "LoadFile " + start + "/" + addFile + " in " +
                std::filesystem::path(start + "/" + addFile).parent_path().string(),
            "LoadFile a.fmb in " + start,
        };
        EXPECT_EQ(loads, CallsStarting("LoadFile"));
        // The working directory is the same after each run.
        EXPECT_EQ(start, std::filesystem::current_path().string());
    }
}

TEST_F(ObjectCommandTest, FailedSubclassingLeavesThePlainCopy) {
    op.AddObjCmd = acSubclassOlb;
    op.AddObjFilename = dir.File("lib.olb");
    op.AddObjName = "STD";
    // Subclassing returns status 2, which is logged, and the plain copy added before it stays in
    // the block.
    w.AddFault({"SubClass", "", -1, TFaultKind::Status, 2});
    auto lines = Run();
    EXPECT_EQ("Error 2 (Yes) subclassing object Item STD under Block BLK", lines.back());
    EXPECT_EQ((std::vector<std::string>{"IT1", "IT2", "STD"}), w.ChildNames(blk, fpItems));
    EXPECT_EQ(1, op.FailedFiles());
}

TEST_F(ObjectCommandTest, AttachLibraryOncePerModule) {
    w.Add(mod, fkBlock, "BLK2");
    w.Add(mod, fkBlock, "BLK3");
    op.AddObjCmd = acAttachLibrary;
    // Three blocks pass the filter, but the library is attached once per module.
    op.AddObjType = 0;
    op.AddObjFilename = "/libs/util.pll";
    op.AddObjName = "util";
    auto lines = Run();
    EXPECT_EQ("Attached library /libs/util.pll", lines.back());
    EXPECT_EQ((std::vector<std::string>{"AttachLibrary util to MOD"}),
              CallsStarting("AttachLibrary"));
    op.AddObjFullPath = true;
    // With the attach call returning status 1, the error names the library by AddObjName.
    w.AddFault({"AttachLibrary", "", -1, TFaultKind::Status, 1});
    lines = Run();
    EXPECT_EQ("Error 1 (Failed) attaching library util", lines.back());
}

TEST_F(ObjectCommandTest, SetCoordinateSystem) {
    op.Operation = opSetCoordSys;
    op.Filter.ObjectType = 0;
    // Only the cell width is changed; the other values that reach CreateCoordSys are the defaults
    // seen in the document tests.
    op.CellWidth = 8;
    const std::vector<std::string> expected = {"Set coordinate system"};
    EXPECT_EQ(expected, Run());
    EXPECT_EQ((std::vector<std::string>{"CreateCoordSys 1 3 scaled 8x14"}),
              CallsStarting("CreateCoordSys"));
    EXPECT_EQ((std::vector<std::string>{"SetCoordSystem " + file + " 8x14"}),
              CallsStarting("SetCoordSystem"));
    EXPECT_EQ(1u, CallsStarting("Save").size());
}

// Without a coordinate system (a failed creation, or an adapter that has none) the run says
// why before the files, and no file counts as done.
class SetCoordinateSystemWithoutOne : public ObjectCommandTest {
  protected:
    // Makes the CreateCoordSys call return `createStatus`, where 1 is a failed creation and 0 an
    // adapter without coordinate systems, and expects exactly four lines: the reason first, then,
    // after the second line, the refusal and the unchanged file.
    void Expect(int32_t createStatus, const std::string& why) {
        op.Operation = opSetCoordSys;
        op.Filter.ObjectType = 0;
        w.AddFault({"CreateCoordSys", "", -1, TFaultKind::Status, createStatus});
        ASSERT_TRUE(op.Check(ctx));
        ctx.lines.clear();
        op.Execute(ctx);
        ASSERT_EQ(ctx.lines.size(), 4u);
        EXPECT_EQ(ctx.lines[0], why);
        EXPECT_EQ(ctx.lines[2], "No coordinate system to set");
        EXPECT_EQ(ctx.lines[3], "File \"" + file +
                                    "\": unchanged (not written); some changes failed (see above)");
        EXPECT_EQ(op.FailedFiles(), 1);
        EXPECT_TRUE(CallsStarting("SetCoordSystem").empty());
    }
};

TEST_F(SetCoordinateSystemWithoutOne, CreationFails) {
    Expect(1, "Error 1 (Failed) creating the coordinate system");
}

TEST_F(SetCoordinateSystemWithoutOne, AdapterHasNone) {
    Expect(0, "The adapter in use (fakelib) has no coordinate systems");
}

TEST(OperationLocate, FindsByTypeAndExactPath) {
    TScopedFakeClient client;
    TFakeForms& w = *client.world;
    const int32_t mod = w.AddModule("a.fmb", "MOD");
    const int32_t blk = w.Add(mod, fkBlock, "BLK");
    w.Add(blk, fkItem, "IT");
    // The module is marked loaded before it is wrapped, so the locate walks it without loading a
    // file.
    w.Node(mod).loaded = true;
    auto module = w.Wrap(mod);
    TRecordingContext ctx;
    struct Case {
        int32_t type;
        const char* path;
        int32_t found;
    } cases[] = {
        {fkFormModule, "", mod},
        {fkItem, "BLK.IT", w.Find(mod, "BLK.IT")},
        {fkItem, "blk.it", 0},
        {fkBlock, "BLK.IT", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TOperationLocate locate(c.type, c.path);
        locate.Run(ctx, module.Get());
        // GetData yields the fake node's id, and the 0 set here stands for not found.
        int32_t data = 0;
        if (locate.Found)
            locate.Found->GetData(&data);
        EXPECT_EQ(c.found, data);
    }
}

TEST(MaskedConnect, PasswordsAreHidden) {
    // The text between '/' and the following '@' is masked. A quoted password holding '@' is
    // masked as a whole, a string without '/' is unchanged, and an empty password stays empty.
    EXPECT_EQ("scott/****@orcl", MaskedConnect("scott/tiger@orcl"));
    EXPECT_EQ("scott/****", MaskedConnect("scott/tiger"));
    EXPECT_EQ("scott/****@//host:1521/orcl", MaskedConnect("scott/tiger@//host:1521/orcl"));
    EXPECT_EQ("scott/****@orcl", MaskedConnect("scott/\"p@ss\"@orcl"));
    EXPECT_EQ("scott@host:1521/orcl", MaskedConnect("scott@host:1521/orcl"));
    EXPECT_EQ("scott/@orcl", MaskedConnect("scott/@orcl"));
    EXPECT_EQ("", MaskedConnect(""));
}

}  // namespace

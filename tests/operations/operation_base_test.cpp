/*
 * Tests TOperationFile: the depth-first object walk of ParseObject, and the Check/Execute loop
 * that runs ProcessFile over a list of files. TRecordingOp turns every walk hook into one string
 * and lets each test choose whether values are wanted, whether files run apart in workers, and how
 * ProcessFile misbehaves. Walk tests compare the exact hook sequence and the context's log lines,
 * with faults injected into the fake world's calls. Execute tests compare the log, the per-row
 * statuses written to a fake list control, and FailedFiles.
 */
#include "operations/operation_base.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "client/type_names.h"
#include "fake_client.h"
#include "recording_context.h"
#include "temp_dir.h"

namespace {

// Records every hook as one line.
class TRecordingOp : public TOperationFile {
  public:
    // Value hooks log the path, then the property name, then the value. The module's path is
    // empty, so its lines begin with a space.
    void BoolProp(TContextBase&, TObj& rec, int32_t p, bool v, TContextTreeNodeBase*) override {
        hooks.push_back(rec.Path + " " + TFakeForms::PropName(p) + "=" + BoolName(v));
    }
    void NumProp(TContextBase&, TObj& rec, int32_t p, int32_t v, TContextTreeNodeBase*) override {
        hooks.push_back(rec.Path + " " + TFakeForms::PropName(p) + "=" + std::to_string(v));
    }
    void TextProp(TContextBase&, TObj& rec, int32_t p, const std::string& v,
                  TContextTreeNodeBase*) override {
        hooks.push_back(rec.Path + " " + TFakeForms::PropName(p) + "=" + v);
    }
    void BeginObjProp(TContextBase&, TObj& rec, int32_t p, TContextTreeNodeBase*) override {
        hooks.push_back("begin " + rec.Name + " " + TFakeForms::PropName(p));
    }
    void EndObjProp(TContextBase&, TObj& rec, int32_t p, TContextTreeNodeBase*) override {
        hooks.push_back("end " + rec.Name + " " + TFakeForms::PropName(p));
    }
    void ChildObject(TContextBase&, TObj& rec, int32_t p, IQltObject* child,
                     TContextTreeNodeBase*) override {
        std::string name;
        child->GetName(&name);
        hooks.push_back("child " + rec.Name + " " + TFakeForms::PropName(p) + " " + name);
    }
    // Returning false stops property values from being read, but object-valued properties are
    // still walked.
    bool WantProps(TContextBase&, TObj& rec) override {
        hooks.push_back("want " + rec.Path + " (" + rec.Name + ")");
        return want;
    }
    // OpenForm returns 0 on success. processStatus overrides the file status that Execute later
    // turns into a row status, and throwInProcess throws after the open.
    void ProcessFile(TContextBase& ctx, int index) override {
        TComPtr<IQltFileObject> module;
        const std::string name = GetFile(index);
        // _exit ends the process at once with no result reported. Only the test that processes
        // files apart sets dieIn, so only a worker dies.
        if (dieIn && name.ends_with(dieIn))
            _exit(3);  // a worker process that ends without a word
        if (OpenForm(ctx, index, module, name) == 0) {
            if (processStatus)
                SetFileStatus(index, processStatus);
            if (throwInProcess)
                throw std::runtime_error("broken module");
            module->Close();
        }
        RestoreDir(ctx);
    }

    // When true, Execute may spread the files over Jobs workers.
    bool CanProcessFilesApart() const override { return apart; }

    std::vector<std::string> hooks;
    bool want = true;
    bool apart = false;
    const char* dieIn = nullptr;
    const char* processStatus = nullptr;
    bool throwInProcess = false;
};

// A tree node that records the nodes made under it.
struct TRecordingNode : TContextTreeNodeBase {
    // The base gets null arguments because only AddChild and SetExpanded are used. Children are
    // owned by their parent node, so the returned pointers live as long as the root.
    TRecordingNode(std::vector<std::string>* log, std::string key)
        : TContextTreeNodeBase(nullptr, nullptr, nullptr), log_(log), key_(std::move(key)) {}
    // Logs the parent's key, the type number, the caption and the new key, then returns a child
    // node that logs under that key.
    TContextTreeNodeBase* AddChild(IQltObject*, int objType, const std::string& caption,
                                   const std::string& key) override {
        log_->push_back(key_ + " > [" + std::to_string(objType) + "] " + caption + " {" + key +
                        "}");
        children_.push_back(std::make_unique<TRecordingNode>(log_, key));
        return children_.back().get();
    }
    void SetExpanded(bool value) override {
        log_->push_back(key_ + " expanded " + BoolName(value));
    }

  private:
    std::vector<std::string>* log_;
    std::string key_;
    std::vector<std::unique_ptr<TRecordingNode>> children_;
};

// IT1 also refers to CAN1 through fpItemCanvas. CAN1 is owned by the module and not by the item,
// which lets the tests check that foreign children are not walked.
class WalkTest : public ::testing::Test {
  protected:
    WalkTest() {
        mod = w.AddModule("a.fmb", "MOD");
        w.SetText(mod, fpHint, "module hint");
        blk1 = w.Add(mod, fkBlock, "BLK1");
        it1 = w.Add(blk1, fkItem, "IT1");
        w.SetBool(it1, fpVisible, true);
        w.SetNum(it1, fpWidth, 10);
        w.SetText(it1, fpPrompt, "P1");
        it2 = w.Add(blk1, fkItem, "IT2");
        w.Add(mod, fkBlock, "BLK2");
        w.Add(mod, fkTrigger, "TRG1");
        can1 = w.Add(mod, fkCanvas, "CAN1");
        w.SetRef(it1, fpItemCanvas, can1);  // refers to a canvas the module owns
        w.Node(mod).loaded = true;
    }
    // The walk starts at the module with level 0 and an empty path.
    void Walk(TContextTreeNodeBase* node = nullptr) {
        auto module = w.Wrap(mod);
        op.ParseObject(ctx, module.Get(), 0, "", node);
    }

    TScopedFakeClient client;
    TFakeForms& w = *client.world;
    int32_t mod, blk1, it1, it2, can1;
    TRecordingOp op;
    TRecordingContext ctx;
};

// WantProps comes first, then values in property order, then each object-valued list between begin
// and end with one child line per element. A child of the module gets its bare name as its path,
// and an item gets "BLK1.IT1". The item's canvas reference yields no child line, and no object is
// used after it is closed.
TEST_F(WalkTest, DepthFirstInPropertyOrderSkippingForeignChildren) {
    Walk();
    const std::vector<std::string> expected = {
        "want  (MOD)",
        " Name=MOD",
        " Hint=module hint",
        "begin MOD Block",
        "child MOD Block BLK1",
        "want BLK1 (BLK1)",
        "BLK1 Name=BLK1",
        "BLK1 Visible=False",
        "BLK1 Hint=",
        "begin BLK1 Item",
        "child BLK1 Item IT1",
        "want BLK1.IT1 (IT1)",
        "BLK1.IT1 Name=IT1",
        "BLK1.IT1 Visible=True",
        "BLK1.IT1 Width=10",
        "BLK1.IT1 Prompt=P1",
        "BLK1.IT1 Height=0",
        "BLK1.IT1 Hint=",
        "child BLK1 Item IT2",
        "want BLK1.IT2 (IT2)",
        "BLK1.IT2 Name=IT2",
        "BLK1.IT2 Visible=False",
        "BLK1.IT2 Width=0",
        "BLK1.IT2 Prompt=",
        "BLK1.IT2 Height=0",
        "BLK1.IT2 Hint=",
        "end BLK1 Item",
        "child MOD Block BLK2",
        "want BLK2 (BLK2)",
        "BLK2 Name=BLK2",
        "BLK2 Visible=False",
        "BLK2 Hint=",
        "end MOD Block",
        "begin MOD Trigger",
        "child MOD Trigger TRG1",
        "want TRG1 (TRG1)",
        "TRG1 Name=TRG1",
        "TRG1 Trigger Text=",
        "end MOD Trigger",
        "begin MOD Canvas",
        "child MOD Canvas CAN1",
        "want CAN1 (CAN1)",
        "CAN1 Name=CAN1",
        "CAN1 Visible=False",
        "CAN1 Width=0",
        "CAN1 Height=0",
        "end MOD Canvas",
    };
    EXPECT_EQ(expected, op.hooks);
    EXPECT_TRUE(ctx.lines.empty());
    EXPECT_EQ(0, w.UseAfterClose);
}

TEST_F(WalkTest, WithoutWantNoValueIsReadButChildrenAreWalked) {
    op.want = false;
    Walk();
    // With want false only object-valued properties are read.
    EXPECT_EQ(12, w.PropReads);  // object-valued properties only
    const std::vector<std::string> expected = {
        "want  (MOD)",           "begin MOD Block",      "child MOD Block BLK1",
        "want BLK1 (BLK1)",      "begin BLK1 Item",      "child BLK1 Item IT1",
        "want BLK1.IT1 (IT1)",   "child BLK1 Item IT2",  "want BLK1.IT2 (IT2)",
        "end BLK1 Item",         "child MOD Block BLK2", "want BLK2 (BLK2)",
        "end MOD Block",         "begin MOD Trigger",    "child MOD Trigger TRG1",
        "want TRG1 (TRG1)",      "end MOD Trigger",      "begin MOD Canvas",
        "child MOD Canvas CAN1", "want CAN1 (CAN1)",     "end MOD Canvas",
    };
    EXPECT_EQ(expected, op.hooks);
}

TEST_F(WalkTest, AFailingObjectPropertyCostsOnlyThatProperty) {
    // A Failure on BLK1's item list is logged once. BLK1's Item begin is never reached, yet BLK2
    // is still walked.
    w.AddFault({"GetObjProp", "BLK1", fpItems, TFaultKind::Failure, 0, "no items"});
    Walk();
    EXPECT_EQ(
        std::vector<std::string>{"Exception \"no items\" caught while processing property Item"},
        ctx.lines);
    EXPECT_EQ(std::find(op.hooks.begin(), op.hooks.end(), "begin BLK1 Item"), op.hooks.end());
    EXPECT_NE(std::find(op.hooks.begin(), op.hooks.end(), "want BLK2 (BLK2)"), op.hooks.end());
}

TEST_F(WalkTest, AFailedHasPropCostsThatObjectsPropertyAndNotTheOtherObjectsOfItsType) {
    // The walk learns a type's object-valued properties from its first object; a question
    // that failed there is asked again of the next object of the type.
    w.Add(w.Find(mod, "BLK2"), fkItem, "IT3");
    // The throw on BLK1 costs only BLK1's items. BLK2's IT3 is still reached, which shows the
    // failed answer was not cached for the block type.
    w.AddFault({"HasProp", "BLK1", fpItems, TFaultKind::Throw, 0, "asked"});
    Walk();
    EXPECT_EQ(std::vector<std::string>{"Exception \"asked\" caught while processing property Item"},
              ctx.lines);
    EXPECT_EQ(std::find(op.hooks.begin(), op.hooks.end(), "child BLK1 Item IT1"), op.hooks.end());
    EXPECT_NE(std::find(op.hooks.begin(), op.hooks.end(), "child BLK2 Item IT3"), op.hooks.end());
}

// Throw and Failure faults are both logged as exceptions for that property. A Status result is
// logged as an error naming the object and its path, and its hook is skipped. IT1's later Height
// is still reported.
TEST_F(WalkTest, ExceptionsAndUnreadableValuesOfChildrenAreLoggedAndTheWalkGoesOn) {
    w.AddFault({"GetTextProp", "IT1", fpPrompt, TFaultKind::Throw, 0, "boom"});
    w.AddFault({"GetNumProp", "IT2", fpWidth, TFaultKind::Failure, 0, "adapter said no"});
    w.AddFault({"GetTextProp", "IT2", fpHint, TFaultKind::Status, 5});
    Walk();
    const std::vector<std::string> expected = {
        "Exception \"boom\" caught while processing property Prompt",
        "Exception \"adapter said no\" caught while processing property Width",
        "Error 5 (Fake error 5) reading Item BLK1.IT2 property Hint",
    };
    EXPECT_EQ(expected, ctx.lines);
    EXPECT_NE(std::find(op.hooks.begin(), op.hooks.end(), "BLK1.IT1 Height=0"), op.hooks.end());
    EXPECT_EQ(std::find(op.hooks.begin(), op.hooks.end(), "BLK1.IT2 Hint="), op.hooks.end());
    EXPECT_NE(std::find(op.hooks.begin(), op.hooks.end(), "want CAN1 (CAN1)"), op.hooks.end());
}

// The module now lists only the two blocks, BLK1 has no item list, and BLK2's items become a
// single reference to IT1, which BLK2 does not own. Only the blocks get nodes, each expanded right
// after it is added.
TEST_F(WalkTest, TreeNodesForOwnedChildrenOnly) {
    std::vector<std::string> log;
    TRecordingNode root(&log, "root");
    const int32_t blk2 = w.Find(mod, "BLK2");
    w.Node(mod).lists[fpBlocks] = {blk1, blk2};
    w.Node(mod).lists.erase(fpTriggers);
    w.Node(mod).lists.erase(fpCanvases);
    w.Node(blk1).lists.erase(fpItems);
    w.Node(blk2).refs[fpItems] = it1;  // a foreign child: no node
    Walk(&root);
    const std::vector<std::string> expected = {
        "root > [2] Block BLK1 {BLK1}",
        "BLK1 expanded True",
        "root > [2] Block BLK2 {BLK2}",
        "BLK2 expanded True",
    };
    EXPECT_EQ(expected, log);
}

TEST_F(WalkTest, CancellationStopsEachChildLoopAfterTheChildThatNoticedIt) {
    op.want = false;
    // Calls: entry MOD (1), entry BLK1 (2), entry IT1 (3), after IT1 (4) -> cancelled.
    ctx.cancelAfter = 3;
    Walk();
    const std::vector<std::string> expected = {
        "want  (MOD)",
        "begin MOD Block",
        "child MOD Block BLK1",
        "want BLK1 (BLK1)",
        "begin BLK1 Item",
        "child BLK1 Item IT1",
        "want BLK1.IT1 (IT1)",
        "end BLK1 Item",
        "end MOD Block",
        // The first child of each remaining property is still announced but not walked.
        "begin MOD Trigger",
        "child MOD Trigger TRG1",
        "end MOD Trigger",
        "begin MOD Canvas",
        "child MOD Canvas CAN1",
        "end MOD Canvas",
    };
    EXPECT_EQ(expected, op.hooks);
}

// A library tab's members are reached by position, and each gets a path under the tab and a tree
// node under the tab's node. With ParseOlt off, only the five hooks for the library and the tab
// remain.
TEST(WalkLibrary, TabMembersAreWalkedByPosition) {
    TScopedFakeClient client;
    TFakeForms& w = *client.world;
    const int32_t lib = w.AddModule("lib.olb", "LIB", fkObjLib);
    const int32_t tab = w.Add(lib, fkObjLibTab, "TAB1");
    w.AddMember(tab, fkBlock, "STD_BLOCK");
    w.AddMember(tab, fkItem, "STD_ITEM");
    w.Node(lib).loaded = true;
    TRecordingOp op;
    op.want = false;
    std::vector<std::string> log;
    TRecordingNode root(&log, "root");
    TRecordingContext ctx;
    auto module = w.Wrap(lib);
    op.ParseObject(ctx, module.Get(), 0, "", &root);
    const std::vector<std::string> expected = {
        "want  (LIB)",         "begin LIB Library Tab",           "child LIB Library Tab TAB1",
        "want TAB1 (TAB1)",    "want TAB1.STD_BLOCK (STD_BLOCK)", "want TAB1.STD_ITEM (STD_ITEM)",
        "end LIB Library Tab",
    };
    EXPECT_EQ(expected, op.hooks);
    EXPECT_EQ("TAB1 > [3] Item STD_ITEM {TAB1.STD_ITEM}", log.at(4));

    // Without the optional walk the members are not reached.
    w.ParseOlt = false;
    op.hooks.clear();
    op.ParseObject(ctx, module.Get(), 0, "", nullptr);
    EXPECT_EQ(5u, op.hooks.size());
}

// Called on the tab itself, the FindObjByPos failure is logged as caught and thrown and then
// rethrown. Reached from the module, that rethrow is caught again at the property level, which
// adds a second line.
TEST(WalkLibrary, ExceptionInTheMemberLoopIsLoggedAndThrown) {
    TScopedFakeClient client;
    TFakeForms& w = *client.world;
    const int32_t lib = w.AddModule("lib.olb", "LIB", fkObjLib);
    const int32_t tab = w.Add(lib, fkObjLibTab, "TAB1");
    w.AddMember(tab, fkBlock, "STD_BLOCK");
    w.Node(lib).loaded = true;
    w.AddFault({"FindObjByPos", "TAB1", -1, TFaultKind::Failure, 0, "lost"});
    TRecordingOp op;
    TRecordingContext ctx;
    auto tabObj = w.Wrap(tab);
    EXPECT_THROW(op.ParseObject(ctx, tabObj.Get(), 0, "TAB1", nullptr), std::runtime_error);
    EXPECT_EQ(std::vector<std::string>{"Exception \"lost\" caught and thrown"}, ctx.lines);

    // Reached through a property of the module, it costs that property.
    ctx.lines.clear();
    auto module = w.Wrap(lib);
    op.ParseObject(ctx, module.Get(), 0, "", nullptr);
    const std::vector<std::string> expected = {
        "Exception \"lost\" caught and thrown",
        "Exception \"lost\" caught while processing property Library Tab",
    };
    EXPECT_EQ(expected, ctx.lines);
}

// Both modules are registered by full path and missing.fmb is not, so loading it fails.
class ExecuteTest : public ::testing::Test {
  protected:
    ExecuteTest() {
        w.AddModule(dir.File("a.fmb"), "A");
        w.AddModule(dir.File("b.fmb"), "B");
    }
    // A new source replaces the old one. SetRowStatus uses at(), so a status can only be written
    // to a row that exists.
    void UseFiles(std::vector<std::string> names) {
        auto source = std::make_unique<TListViewFileSource>(&control);
        for (const auto& n : names)
            source->AddFile(n);
        op.Source = std::move(source);
    }
    struct TControl : TFileListControl {
        std::vector<std::string> names, statuses;
        int RowCount() override { return static_cast<int>(names.size()); }
        std::string RowCaption(int row) override { return names.at(row); }
        void SetRowStatus(int row, const std::string& text) override { statuses.at(row) = text; }
        void AddRow(const std::string& caption) override {
            names.push_back(caption);
            statuses.emplace_back();
        }
    } control;

    TTempDir dir;
    // dir is declared before cwd and so is built first, because cwd changes into dir's path.
    // Destruction in reverse order restores the old directory before the temporary directory goes
    // away.
    TScopedCurrentDir cwd{dir.Path()};
    TScopedFakeClient client;
    TFakeForms& w = *client.world;
    TRecordingOp op;
    TRecordingContext ctx;
};

// Without a source, Check fails, but Execute still starts and finishes once, with no lines and a
// progress maximum of 0. An empty source also fails Check.
TEST_F(ExecuteTest, NoFiles) {
    EXPECT_FALSE(op.Check(ctx));
    EXPECT_EQ(std::vector<std::string>{"No files selected"}, ctx.lines);
    ctx.lines.clear();
    op.Execute(ctx);
    EXPECT_TRUE(ctx.lines.empty());
    EXPECT_EQ(1, ctx.starts);
    EXPECT_EQ(1, ctx.finishes);
    EXPECT_EQ(0, ctx.progressMax);
    UseFiles({});
    EXPECT_FALSE(op.Check(ctx));
}

// The missing file gets a load error line and the status "Load error" while the others become
// "Done". Only that file counts as failed.
TEST_F(ExecuteTest, FailedFilesKeepTheirStatusAndAreCounted) {
    UseFiles({dir.File("a.fmb"), dir.File("missing.fmb"), dir.File("b.fmb")});
    EXPECT_TRUE(op.Check(ctx));
    op.Execute(ctx);
    const std::vector<std::string> expected = {
        "Processing file \"" + dir.File("a.fmb") + "\"",
        "Processing file \"" + dir.File("missing.fmb") + "\"",
        "Error 1 (Failed) loading form file " + dir.File("missing.fmb"),
        "Processing file \"" + dir.File("b.fmb") + "\"",
    };
    EXPECT_EQ(expected, ctx.lines);
    EXPECT_EQ((std::vector<std::string>{"Done", "Load error", "Done"}), control.statuses);
    EXPECT_EQ(1, op.FailedFiles());
}

// With two workers the lines still appear in list order. The dead worker costs only b.fmb, as
// "Processing error". The repeated a.fmb is recognised as the same module, processed once and left
// "Done", so 2 files fail and the run finishes once.
TEST_F(ExecuteTest, FilesApartAreLoggedInOrderAndAWorkerThatDiesCostsItsFileOnly) {
    UseFiles({dir.File("a.fmb"), dir.File("b.fmb"), dir.File("missing.fmb"), dir.File("a.fmb")});
    op.apart = true;
    op.Jobs = 2;
    op.dieIn = "b.fmb";
    op.Execute(ctx);
    const std::vector<std::string> expected = {
        "Processing file \"" + dir.File("a.fmb") + "\"",
        "Processing file \"" + dir.File("b.fmb") + "\"",
        "Exception \"the process for the file ended without a result\" caught while processing "
        "file \"" +
            dir.File("b.fmb") + "\"",
        "Processing file \"" + dir.File("missing.fmb") + "\"",
        "Error 1 (Failed) loading form file " + dir.File("missing.fmb"),
        // The same module again is processed once.
        "File \"" + dir.File("a.fmb") + "\" is the module \"" + dir.File("a.fmb") +
            "\" again: processed once",
    };
    EXPECT_EQ(expected, ctx.lines);
    EXPECT_EQ((std::vector<std::string>{"Done", "Processing error", "Load error", "Done"}),
              control.statuses);
    EXPECT_EQ(2, op.FailedFiles());
    EXPECT_EQ(1, ctx.finishes);
}

// "Saved" and "Compiled" are shown as "Done"; errors of either capitalization stay and count as
// failed; "Cancelled" stays but is not counted. Each case expects 0 or 1 although earlier cases
// failed, so FailedFiles restarts on each Execute.
TEST_F(ExecuteTest, SuccessStatusesBecomeDoneAndFailuresStay) {
    const struct {
        const char* status;
        const char* shown;
        int failed;
    } cases[] = {
        {"Saved", "Done", 0},
        {"Compiled", "Done", 0},
        {"Save error", "Save error", 1},
        {"Compilation error", "Compilation error", 1},
        {"Compilation Error", "Compilation Error", 1},
        {"Cancelled", "Cancelled", 0},
    };
    UseFiles({dir.File("a.fmb")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        op.processStatus = c.status;
        op.Execute(ctx);
        EXPECT_EQ(c.shown, control.statuses[0]);
        EXPECT_EQ(c.failed, op.FailedFiles());
    }
}

// The exception is caught per file, right after its "Processing file" line. Both files fail and
// the run still finishes once.
TEST_F(ExecuteTest, AnExceptionOutOfProcessFileEndsThatFileOnly) {
    UseFiles({dir.File("a.fmb"), dir.File("b.fmb")});
    op.throwInProcess = true;
    op.Execute(ctx);
    EXPECT_EQ(
        "Exception \"broken module\" caught while processing file \"" + dir.File("a.fmb") + "\"",
        ctx.lines.at(1));
    EXPECT_EQ((std::vector<std::string>{"Processing error", "Processing error"}), control.statuses);
    EXPECT_EQ(2, op.FailedFiles());
    EXPECT_EQ(1, ctx.finishes);
}

TEST_F(ExecuteTest, CancelledBeforeAFile) {
    UseFiles({dir.File("a.fmb"), dir.File("b.fmb")});
    // The cancel is noticed after the first file, so the second row keeps "To Do".
    ctx.cancelAfter = 1;
    op.Execute(ctx);
    const std::vector<std::string> expected = {
        "Processing file \"" + dir.File("a.fmb") + "\"",
        "Execution cancelled after User Break",
    };
    EXPECT_EQ(expected, ctx.lines);
    EXPECT_EQ((std::vector<std::string>{"Done", "To Do"}), control.statuses);
}

// A bare name is loaded as given from the start directory. A relative name with a directory is
// loaded by its absolute name from inside that directory, and the start directory is restored
// afterwards.
TEST_F(ExecuteTest, DirectoriesOfOpenForm) {
    std::filesystem::create_directory(dir.Path() / "sub");
    w.AddModule(dir.File("sub/c.fmb"), "C");
    const std::string start = std::filesystem::current_path().string();

    // A name without a directory part loads from here, without a change of directory.
    UseFiles({"a.fmb"});
    op.Execute(ctx);
    EXPECT_EQ(1u, ctx.lines.size());
    EXPECT_EQ("LoadFile a.fmb in " + start, w.Calls.at(0));
    EXPECT_EQ("Done", control.statuses[0]);

    // A relative name with a directory: loaded by its full name from inside that directory.
    ctx.lines.clear();
    w.Calls.clear();
    // Names and statuses are cleared because the new source adds its rows to the same control.
    control.names.clear();
    control.statuses.clear();
    UseFiles({"sub/c.fmb"});
    op.Execute(ctx);
    EXPECT_EQ(1u, ctx.lines.size());
    EXPECT_EQ("LoadFile " + start + "/sub/c.fmb in " + start + "/sub", w.Calls.at(0));
    EXPECT_EQ(start, std::filesystem::current_path().string());

    // A working directory wins; a missing one is reported and the file loads from here.
    ctx.lines.clear();
    w.Calls.clear();
    // A working directory that does not exist is reported. The file then loads by its given name
    // from the start directory.
    static_cast<TListViewFileSource&>(*op.Source).SetCurrentDir(dir.File("nowhere"));
    op.Execute(ctx);
    EXPECT_EQ("Failed to change to working directory \"" + dir.File("nowhere") + "\"",
              ctx.lines.at(1));
    EXPECT_EQ("LoadFile sub/c.fmb in " + start, w.Calls.at(0));
}

// An empty path stays empty, and any other path gets a trailing dot, as in the walk's child paths.
TEST(PathPrefix, Cases) {
    EXPECT_EQ("", PathPrefix(""));
    EXPECT_EQ("BLK.", PathPrefix("BLK"));
}

}  // namespace

// Batch runs and projects made from a find, through the registered qltf10 adapter on copies of
// the sample modules and documents.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/qlt_open_api.h"
#include "operations/batch_operation.h"
#include "operations/operation_find_replace.h"
#include "operations/project_document.h"
#include "program_adapter.h"
#include "recording_context.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Each test works in its own temporary folder. The folder holds copies of the samples and an
// operation document that fails its check. before_ keeps the module bytes from before the run, so
// a test can tell which modules the run changed.
class BatchRunTest : public ::testing::Test {
  protected:
    // A single adapter serves the whole suite; it is made before the first test and released after
    // the last, and every run goes through it.
    static void SetUpTestSuite() { adapter_ = std::make_unique<TProgramAdapter>(); }
    static void TearDownTestSuite() { adapter_.reset(); }

    // Copies every sample into the work folder without overwrite options, so copy_file reports an
    // error if a file of that name is already there.
    void SetUp() override {
        for (const auto& entry : fs::directory_iterator(QLT_SAMPLES))
            fs::copy_file(entry.path(), work_.Path() / entry.path().filename());
        // An operation that fails its check: no operation code.
        WriteFileText(work_.File("empty.qlo"), "[Header]\nSignature=1363956804\nLibrary=" +
                                                   QltOpenApi().GetLibName() + "\n");
        // Taken after all copying, so Changed compares against the state just before the first run
        // of the test.
        before_ = Modules();
    }

    // Maps each .fmb and .mmb file name in the work folder to its full contents. Other files, such
    // as .olb libraries and the .qlo documents, are left out, so Changed never reports them.
    std::map<std::string, std::string> Modules() const {
        std::map<std::string, std::string> modules;
        for (const auto& entry : fs::directory_iterator(work_.Path()))
            if (entry.path().extension() == ".fmb" || entry.path().extension() == ".mmb")
                modules[entry.path().filename().string()] = ReadFileText(entry.path().string());
        return modules;
    }
    // Gives, in file-name order, the modules whose bytes differ from before_. before_.at throws
    // std::out_of_range for a module that did not exist at SetUp, so a run that writes a new
    // module fails the test with an exception.
    std::vector<std::string> Changed() const {
        std::vector<std::string> changed;
        for (const auto& [name, bytes] : Modules())
            if (before_.at(name) != bytes)
                changed.push_back(name);
        return changed;
    }
    // Needs an exact whole-line match among the recorded lines, not a substring.
    bool Logged(const std::string& line) const {
        return std::find(ctx_.lines.begin(), ctx_.lines.end(), line) != ctx_.lines.end();
    }
    // Bare names in operations and files resolve in the work folder because it is the current
    // directory during the run. An empty files list gives a source with no files, which means
    // there are no common files.
    TBatchResult Run(const std::vector<std::string>& operations,
                     const std::vector<std::string>& files, bool checkOnly = false) {
        // Restores the previous current directory when Run returns, also when RunBatch throws.
        TScopedCurrentDir current(work_.Path());
        TListViewFileSource source;
        for (const auto& file : files)
            source.AddFile(file);
        return RunBatch(ctx_, operations, source, checkOnly, hooks_);
    }

    static inline std::unique_ptr<TProgramAdapter> adapter_;
    TTempDir work_;
    std::map<std::string, std::string> before_;
    TRecordingContext ctx_;
    TBatchHooks hooks_;
    // Counts the calls of Confirm made by the hooks that the tests install. It starts at zero in
    // each test because the fixture is built anew.
    int confirmations_ = 0;
};

TEST_F(BatchRunTest, ExecutesTheOperationsInOrderOverTheCommonFilesAfterOneConfirmation) {
    // Counts each call and always approves, because the incremented count is above zero.
    hooks_.Confirm = [&] { return ++confirmations_ > 0; };
    const TBatchResult result =
        Run({"find-customer.qlo", "replace-customer.qlo", "set-item-font.qlo"}, {"orders.fmb"});
    EXPECT_EQ(TBatchOutcome::Done, result.Outcome);
    EXPECT_EQ(0, result.FailedFiles);
    EXPECT_EQ(1, confirmations_);
    EXPECT_EQ(std::vector<std::string>{"orders.fmb"}, Changed());
    // Position of the first matching line. A line that was never logged gives lines.size(), so it
    // sorts after every logged line.
    const auto at = [&](const std::string& line) {
        return std::find(ctx_.lines.begin(), ctx_.lines.end(), line) - ctx_.lines.begin();
    };
    // Checking the last document before executing the first shows that all checks run before any
    // execution.
    EXPECT_LT(at("Checking file set-item-font.qlo"), at("Executing operation find-customer.qlo"));
    EXPECT_LT(at("Executing operation replace-customer.qlo"),
              at("Executing operation set-item-font.qlo"));
    EXPECT_EQ("Done", ctx_.lines.back());
    // The documents' own lists (five and three modules) gave way to the common one.
    EXPECT_EQ(3,
              std::count(ctx_.lines.begin(), ctx_.lines.end(), "Processing file \"orders.fmb\""));
    // A module outside the common list is never processed.
    EXPECT_FALSE(Logged("Processing file \"customers.fmb\""));
}

// With no common files, the document's own list is used; products.fmb is processed from that list.
TEST_F(BatchRunTest, WithoutCommonFilesEachOperationUsesItsOwnList) {
    const TBatchResult result = Run({"replace-customer.qlo"}, {});
    EXPECT_EQ(TBatchOutcome::Done, result.Outcome);
    EXPECT_TRUE(Logged("Processing file \"products.fmb\""));
    EXPECT_FALSE(Changed().empty());
}

// Every case must end before the confirmation, with nothing logged as "Done" and no module
// changed.
TEST_F(BatchRunTest, StopsBeforeChangingAnythingWhenAFileIsMissingOrACheckFails) {
    struct Case {
        const char* name;
        std::vector<std::string> operations;
        std::vector<std::string> files;
        TBatchOutcome outcome;
        const char* line;
    };
    const Case cases[] = {
        {"missing document",
         {"replace-customer.qlo", "nothing.qlo"},
         {"orders.fmb"},
         TBatchOutcome::Missing,
         "File not found: nothing.qlo"},
        {"missing module",
         {"replace-customer.qlo"},
         {"orders.fmb", "gone.fmb"},
         TBatchOutcome::Missing,
         "File not found: gone.fmb"},
        {"failed check",
         {"replace-customer.qlo", "empty.qlo"},
         {"orders.fmb"},
         TBatchOutcome::CheckFailed,
         "Error checking file empty.qlo"},
    };
    // The cases share one fixture. The log is cleared for each case, but confirmations_ is not, so
    // the zero below also proves that no earlier case asked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx_.lines.clear();
        // This hook approves; because each case stops before confirming, it must never be called.
        hooks_.Confirm = [&] { return ++confirmations_ > 0; };
        const TBatchResult result = Run(c.operations, c.files);
        EXPECT_EQ(c.outcome, result.Outcome);
        EXPECT_TRUE(Logged(c.line));
        // The other operations are still checked after a failed check.
        EXPECT_EQ(c.outcome == TBatchOutcome::CheckFailed,
                  Logged("Checking file replace-customer.qlo"));
        EXPECT_FALSE(Logged("Done"));
        EXPECT_EQ(0, confirmations_);
        // before_ still comes from SetUp, so this also proves that no earlier case changed
        // anything.
        EXPECT_TRUE(Changed().empty());
    }
}

TEST_F(BatchRunTest, CheckOnlyAndDeclinedRunsChangeNothingAndFindsAskNothing) {
    // Counts each call and always declines.
    hooks_.Confirm = [&] {
        ++confirmations_;
        return false;
    };
    // A check-only run ends Done without asking and without executing.
    EXPECT_EQ(TBatchOutcome::Done, Run({"replace-customer.qlo"}, {"orders.fmb"}, true).Outcome);
    EXPECT_EQ(0, confirmations_);
    EXPECT_FALSE(Logged("Executing operation replace-customer.qlo"));

    // A declined run asks once and still logs "Done" last, but changes nothing.
    EXPECT_EQ(TBatchOutcome::Declined, Run({"replace-customer.qlo"}, {"orders.fmb"}).Outcome);
    EXPECT_EQ(1, confirmations_);
    EXPECT_EQ("Done", ctx_.lines.back());
    EXPECT_TRUE(Changed().empty());

    // A run of a find alone executes without asking: the count stays at the one call from the
    // declined run.
    EXPECT_EQ(TBatchOutcome::Done, Run({"find-customer.qlo"}, {"orders.fmb"}).Outcome);
    EXPECT_EQ(1, confirmations_);
    EXPECT_TRUE(Logged("Executing operation find-customer.qlo"));
}

TEST_F(BatchRunTest, AnExceptionIsLoggedToTheExceptionLogAndRaisedAgain) {
    // The exception comes from the client-renewal hook inside the run.
    hooks_.RenewClient = [] { throw std::runtime_error("no client today"); };
    EXPECT_THROW(Run({"find-customer.qlo"}, {"orders.fmb"}), std::runtime_error);
    // exception.log is read from the work folder, which was the current directory during the run.
    const std::string log = ReadFileText(work_.File("exception.log"));
    EXPECT_NE(std::string::npos, log.find(" exception in TfrmBatchOp.Execute\n")) << log;
    EXPECT_NE(std::string::npos, log.find(" no client today\n")) << log;
}

TEST_F(BatchRunTest, MakeProjectCollectsTheFilesThatMatchOrThoseThatDoNot) {
    TScopedCurrentDir current(work_.Path());
    // Each call loads the document anew into a fresh operation and project, and returns the
    // collected file list in its order.
    auto collect = [&](bool matching) {
        TOperationFindReplace op;
        TNvIniStorage storage("find-customer.qlo");
        EXPECT_TRUE(op.LoadFrom(storage));
        TProjectDocument project;
        EXPECT_TRUE(CollectProjectFiles(ctx_, op, matching, project));
        return project.Files;
    };
    // The document lists customers, orders, products, ordmenu and stdlib.
    const std::vector<std::string> matching = collect(true);
    const std::vector<std::string> others = collect(false);
    EXPECT_EQ((std::vector<std::string>{"customers.fmb", "orders.fmb", "ordmenu.mmb"}), matching);
    EXPECT_EQ((std::vector<std::string>{"products.fmb", "stdlib.olb"}), others);
    // Collecting a project writes no module.
    EXPECT_TRUE(Changed().empty());
}

}  // namespace

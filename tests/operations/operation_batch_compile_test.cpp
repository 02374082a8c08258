/*
 * Tests TOperationBatchCompile. Check trims the connect string and tries a connection, and Execute
 * connects again when the string is not blank, then loads, compiles and closes each module without
 * saving. Each outcome is logged, set as the row status and counted. ErrorListingFile names the
 * listing file read beside each module.
 */
#include "operations/operation_batch_compile.h"

#include <gtest/gtest.h>

#include "fake_client.h"
#include "recording_context.h"
#include "temp_dir.h"

namespace {

// a.fmb and b.fmb are registered and c.fmb is not, so it fails to load. The rows are filled in
// advance with three status slots, and AddRow does nothing.
class BatchCompileTest : public ::testing::Test {
  protected:
    BatchCompileTest() {
        w.AddModule(dir.File("a.fmb"), "A");
        b = w.AddModule(dir.File("b.fmb"), "B");
        for (const char* name : {"a.fmb", "b.fmb", "c.fmb"})
            control.files.push_back(dir.File(name));
        op.Source = std::make_unique<TListViewFileSource>(&control);
    }
    // rfind at position 0 is a starts-with test on each recorded call.
    std::vector<std::string> CallsStarting(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& c : w.Calls)
            if (c.rfind(prefix, 0) == 0)
                found.push_back(c);
        return found;
    }

    struct TStatuses : TFileListControl {
        std::vector<std::string> files;
        std::vector<std::string> status = std::vector<std::string>(3);
        int RowCount() override { return static_cast<int>(files.size()); }
        std::string RowCaption(int row) override { return files.at(row); }
        void SetRowStatus(int row, const std::string& text) override { status.at(row) = text; }
        void AddRow(const std::string&) override {}
    } control;
    TTempDir dir;
    TScopedFakeClient client;
    TFakeForms& w = *client.world;
    TOperationBatchCompile op;
    TRecordingContext ctx;
    int32_t b = 0;
};

TEST_F(BatchCompileTest, ConnectsOnceAndCompilesEveryModuleWithoutSaving) {
    // b.fmb fails to compile with a listing; c.fmb does not load. Neither stops the batch.
    w.Node(b).compileResult = 16;
    WriteFileText(dir.File("b.err"), "Compiling B\nError: ...\n2 errors, 1 warning; b.fmx not written\n");
    op.ConnectString = "  scott/tiger@shop.db ";

    // The check and the run each connect once, and each connection is later closed, so there are
    // two connects and two disconnects and Connected ends false.
    ASSERT_TRUE(op.Check(ctx));
    EXPECT_EQ(op.ConnectString, "scott/tiger@shop.db");
    op.Execute(ctx);

    EXPECT_EQ(CallsStarting("Connect"),
              (std::vector<std::string>{"Connect scott/tiger@shop.db", "Connect scott/tiger@shop.db"}));
    EXPECT_EQ(CallsStarting("Disconnect").size(), 2u);
    EXPECT_EQ(CallsStarting("CompileFile").size(), 2u);
    EXPECT_TRUE(CallsStarting("Save").empty());
    EXPECT_EQ(CallsStarting("Close").size(), 2u);
    const std::vector<std::string> expected = {
        "Compiled " + dir.File("a.fmb"),
        "Error 16 (Fake error 16) compiling form file " + dir.File("b.fmb"),
        "2 errors, 1 warning, see " + dir.File("b.err"),
        "Error 1 (Failed) loading form file " + dir.File("c.fmb"),
    };
    for (const std::string& line : expected)
        EXPECT_NE(std::find(ctx.lines.begin(), ctx.lines.end(), line), ctx.lines.end())
            << line;
    EXPECT_EQ(control.status, (std::vector<std::string>{"Done", "Compilation Error", "Load Error"}));
    EXPECT_EQ(op.FailedFiles(), 2);
    // The three counters are packed into one number: 1 compiled + 1 compile error × 10 + 1 load
    // error × 100 = 111.
    EXPECT_EQ(op.CompiledFiles + op.CompileErrorFiles * 10 + op.LoadErrorFiles * 100, 111);
    EXPECT_FALSE(op.Connected);
}

TEST_F(BatchCompileTest, ConnectStrings) {
    // A blank connect string never connects.
    op.ConnectString = "   ";
    ASSERT_TRUE(op.Check(ctx));
    op.Execute(ctx);
    EXPECT_TRUE(CallsStarting("Connect").empty());
    EXPECT_TRUE(CallsStarting("Disconnect").empty());

    // A refused connect fails the check, with the password masked.
    w.ConnectResult = 28;
    op.ConnectString = " scott/tiger@shop.db";
    ctx.lines.clear();
    EXPECT_FALSE(op.Check(ctx));
    EXPECT_EQ(ctx.lines, (std::vector<std::string>{"Cannot connect to Oracle (scott/****@shop.db)"}));
    // Refused at the start of the run, the modules are compiled without a connection.
    op.Execute(ctx);
    EXPECT_EQ(CallsStarting("CompileFile").size(), 4u);  // two in each run
    EXPECT_TRUE(CallsStarting("Disconnect").empty());
}

// The extension becomes .err, a trailing "_fmb.xml" is dropped as a whole, and an uppercase
// extension is replaced too.
TEST(ErrorListingFile, BesideTheModule) {
    EXPECT_EQ(ErrorListingFile("/m/orders.fmb"), "/m/orders.err");
    EXPECT_EQ(ErrorListingFile("/m/ORDERS_fmb.xml"), "/m/ORDERS.err");
    EXPECT_EQ(ErrorListingFile("menu.MMB"), "menu.err");
}

}  // namespace

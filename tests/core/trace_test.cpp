#include "core/trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "core/file_info.h"
#include "core/output_file.h"
#include "platform/version_info.h"
#include "support/temp_dir.h"

// Restores the trace's start state and removes the trace file beside the test program.
class TraceFixture : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::remove(TraceFileName()); }
    void TearDown() override {
        TraceSetOnline(false);
        for (int c = 0; c < 256; ++c)
            TraceSetChannel(c, false);
        std::filesystem::remove(TraceFileName());
    }
};

TEST_F(TraceFixture, StartStateWritesNothing) {
    EXPECT_FALSE(TraceEnabled(0));
    Trace(0, "nothing");
    TraceSetChannel(0, true);  // on, but still offline
    Trace(0, "nothing");
    EXPECT_FALSE(std::filesystem::exists(TraceFileName()));
}

TEST_F(TraceFixture, OnlineChannelWritesFormattedLineBesideProgram) {
    EXPECT_EQ(std::filesystem::path(TraceFileName()).filename(), "core_tests.trace");
    TraceSetOnline(true);
    TraceSetChannel(3, true);
    TraceSetChannel(300, true);  // ignored
    Trace(3, "walking ORDERS");
    Trace(4, "not this");
    Trace(300, "nor this");
    const std::string text = ReadFileText(TraceFileName());
    EXPECT_TRUE(
        std::regex_match(text, std::regex(R"(\d\d:\d\d:\d\d [0-9A-F]{8} 03 walking ORDERS\r\n)")))
        << text;
}

TEST_F(TraceFixture, WindowReceivesPendingLines) {
    struct TWindow : TTraceWindowLink {
        bool WantsLines() override { return true; }
        void NotifyPending() override { ++notified; }
        int notified = 0;
    } window;
    TraceSetWindow(&window);
    TraceSetChannel(0, true);
    TraceSetOnline(true);
    Trace(0, "one");
    Trace(0, "two");
    TraceSetWindow(nullptr);
    const auto lines = TraceTakePendingLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1].ends_with(" 00 two"));
    EXPECT_EQ(window.notified, 2);
}

TEST(OutputFile, AppendsLinesAndReportsFailures) {
    TTempDir dir;
    TOutputFile file(dir.File("out.txt"));
    file.WriteLine("a");
    file.Write("b");
    EXPECT_EQ(ReadFileText(dir.File("out.txt")), "a\r\nb");

    std::vector<int> codes;
    TOutputFile missing(dir.File("no/such/folder/out.txt"),
                        [&](int code, const std::string&) { codes.push_back(code); });
    missing.WriteLine("x");
    EXPECT_EQ(codes, (std::vector<int>{20, 21}));
}

TEST(FileInfo, ReadsOwnVersionAndNothingFromOtherFiles) {
    const TNvStringFileInfo own(ExecutablePath());
    EXPECT_EQ(own.FileVersion, QLT_EXPECTED_FILE_VERSION);
    EXPECT_EQ(own.FileDescription, "Quillet core tests");
    EXPECT_FALSE(own.LegalCopyright.empty());

    TTempDir dir;
    WriteFileText(dir.File("plain.txt"), "not an executable");
    const TNvStringFileInfo plain(dir.File("plain.txt"));
    EXPECT_EQ(plain.FileVersion + plain.FileDescription + plain.LegalCopyright, "");
}

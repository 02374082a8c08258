/*
 * Exercises the process-wide trace. A line reaches the file beside the test program only when
 * tracing is online and its channel, 0 to 255, is on. Lines can also be queued for a window, which
 * is told once per line. The online flag, channels, window and queue are global, so the fixture
 * removes the file before each test and resets everything after it. The last two tests check the
 * output file's line ends and failure callback, and the version strings read from an executable.
 */
#include "core/trace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "core/file_info.h"
#include "core/output_file.h"
#include "platform/version_info.h"
#include "support/temp_dir.h"

// Restores the trace's start state and removes the trace file beside the test program.
class TraceFixture : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::remove(TraceFileName()); }
    void TearDown() override {
        // Turning tracing offline and all 256 channels off returns to the state
        // StartStateWritesNothing expects.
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
    // The trace file takes the test executable's name with a .trace extension.
    EXPECT_EQ(std::filesystem::path(TraceFileName()).filename(), "core_tests.trace");
    TraceSetOnline(true);
    TraceSetChannel(3, true);
    TraceSetChannel(300, true);  // ignored
    Trace(3, "walking ORDERS");
    Trace(4, "not this");
    Trace(300, "nor this");
    const std::string text = ReadFileText(TraceFileName());
    // Each line holds hh:mm:ss, eight uppercase hex digits, the channel as two digits, the text
    // and CR LF. Only the channel 3 line is written: channel 4 is off, and channel 300 was never
    // accepted.
    EXPECT_TRUE(
        std::regex_match(text, std::regex(R"(\d\d:\d\d:\d\d [0-9A-F]{8} 03 walking ORDERS\r\n)")))
        << text;
}

TEST_F(TraceFixture, WindowReceivesPendingLines) {
    // A window that always wants lines and counts how often it is told of pending ones.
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
    // Removing the window does not drop the queued lines: TraceTakePendingLines still returns both
    // in order, each ending with the two-digit channel and the text.
    TraceSetWindow(nullptr);
    const auto lines = TraceTakePendingLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1].ends_with(" 00 two"));
    EXPECT_EQ(window.notified, 2);
}

// Trace is called from any thread: every line reaches the file whole, and once the window has
// been taken away (the trace window closing) no thread tells it of pending lines any more.
TEST_F(TraceFixture, SeveralThreadsAndAWindowThatGoesAway) {
    struct TWindow : TTraceWindowLink {
        bool WantsLines() override { return true; }
        void NotifyPending() override {
            // A slow hand-over gives the window time to go away in the middle of it.
            std::this_thread::sleep_for(std::chrono::microseconds(20));
            if (closed)
                ++notifiedAfterClose;
        }
        // Both are atomic because NotifyPending runs on the tracing threads while the main thread
        // sets closed.
        std::atomic<bool> closed{false};
        std::atomic<int> notifiedAfterClose{0};
    };
    TraceSetChannel(5, true);
    TraceSetOnline(true);
    constexpr int kThreads = 4;
    constexpr int kLines = 300;
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &finished] {
            for (int i = 0; i < kLines; ++i)
                Trace(5, "thread " + std::to_string(t) + " line " + std::to_string(i));
            ++finished;
        });
    }
    // Windows come and go while the threads trace; each stays allocated so that a late call
    // is counted rather than undefined.
    std::vector<std::unique_ptr<TWindow>> windows;
    // Each pass installs a fresh window, yields, removes it, and only then marks it closed, so a
    // NotifyPending that sees closed set came after TraceSetWindow(nullptr) had returned.
    while (finished < kThreads) {
        auto& window = windows.emplace_back(std::make_unique<TWindow>());
        TraceSetWindow(window.get());
        std::this_thread::yield();
        TraceSetWindow(nullptr);
        window->closed = true;
    }
    for (auto& thread : threads)
        thread.join();
    // Drains the lines queued for the windows, leaving none for later tests.
    TraceTakePendingLines();
    for (const auto& window : windows)
        EXPECT_EQ(window->notifiedAfterClose, 0);

    std::istringstream text(ReadFileText(TraceFileName()));
    const std::regex shape(R"(\d\d:\d\d:\d\d [0-9A-F]{8} 05 thread \d line \d+\r)");
    int count = 0;
    // getline splits on LF, so every line keeps its CR, which the pattern ends with. A total of
    // exactly 4 × 300 = 1200 matching lines shows that no line was lost or broken up.
    for (std::string line; std::getline(text, line); ++count)
        ASSERT_TRUE(std::regex_match(line, shape)) << line;
    EXPECT_EQ(count, kThreads * kLines);
}

TEST(OutputFile, AppendsLinesAndReportsFailures) {
    TTempDir dir;
    TOutputFile file(dir.File("out.txt"));
    // WriteLine appends CR LF, Write appends nothing, and both add to the same file.
    file.WriteLine("a");
    file.Write("b");
    EXPECT_EQ(ReadFileText(dir.File("out.txt")), "a\r\nb");

    std::vector<int> codes;
    // The folder does not exist, so a single WriteLine reports two failures through the callback,
    // with codes 20 and then 21.
    TOutputFile missing(dir.File("no/such/folder/out.txt"),
                        [&](int code, const std::string&) { codes.push_back(code); });
    missing.WriteLine("x");
    EXPECT_EQ(codes, (std::vector<int>{20, 21}));
}

TEST(FileInfo, ReadsOwnVersionAndNothingFromOtherFiles) {
    const TNvStringFileInfo own(ExecutablePath());
    // The file version is compared with QLT_EXPECTED_FILE_VERSION, supplied to the build.
    EXPECT_EQ(own.FileVersion, QLT_EXPECTED_FILE_VERSION);
    EXPECT_EQ(own.FileDescription, "Quillet core tests");
    EXPECT_FALSE(own.LegalCopyright.empty());

    TTempDir dir;
    WriteFileText(dir.File("plain.txt"), "not an executable");
    const TNvStringFileInfo plain(dir.File("plain.txt"));
    // A file without version information gives all three strings empty.
    EXPECT_EQ(plain.FileVersion + plain.FileDescription + plain.LegalCopyright, "");
}

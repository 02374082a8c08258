/*
 * Checks that a save killed with SIGKILL leaves the module whole, either as it was before the edit
 * or as it is after it, and that the next run cleans up. A first, uninterrupted run records the
 * text a complete save produces. For each pause point the test then restores the module and starts
 * a run whose QUILLET_TEST_SAVE_PAUSE entry names the point and a marker file. It waits for the
 * marker, kills the run, and compares the module and any leftover temporary files with what that
 * point should leave.
 */
#include <gtest/gtest.h>

#include "module_generator.h"
#include "qlt_process_timed.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::vector<std::string> kReplace = {"-text", "-find", "Customers", "-repl", "Clients",
                                           "-prop", "Title", "big.fmb"};

// Collects the names of files in dir that match .qlt-*.tmp.
std::vector<std::string> Leftovers(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with(".qlt-") &&
            e.path().filename().string().ends_with(".tmp"))
            names.push_back(e.path().filename().string());
    return names;
}

}  // namespace

// A run killed at any point of its save leaves the old or the new module, complete; the next
// save removes what the killed one left.
TEST(SaveCrash, AKilledSaveLeavesTheOldOrTheNewModule) {
    TQltHome home;
    ASSERT_TRUE(home.registered);
    TTempDir dir;
    const std::string before = GenerateLargeForm(QLT_SAMPLES, 40000);
    WriteFileText(dir.File("big.fmb"), before);
    // The reference run must change the text, or the checks below could not tell the old module
    // from the new one.
    const auto [code, output] = RunQltTimed(kReplace, dir.Path(), 120s);
    ASSERT_EQ(code, 0) << output;
    const std::string after = ReadFileText(dir.File("big.fmb"));
    ASSERT_NE(after, before);

    // Only a kill after the rename leaves the new module. A kill after creating, writing or
    // flushing leaves the old module and exactly one temporary file.
    const struct {
        const char* point;
        bool leavesTemporary;
        bool replaced;
    } kPoints[] = {
        {"created", true, false},
        {"written", true, false},
        {"flushed", true, false},
        {"renamed", false, true},
    };
    for (const auto& p : kPoints) {
        SCOPED_TRACE(p.point);
        WriteFileText(dir.File("big.fmb"), before);
        const std::string marker = dir.File("paused");
        // Removes any marker left by the previous point, so the wait below only sees the marker of
        // this run.
        fs::remove(marker);
        const std::string hook = std::string("QUILLET_TEST_SAVE_PAUSE=") + p.point + ":" + marker;
        const auto run = StartQlt(kReplace, dir.Path(), dir.Path() / "run.txt", {hook});
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        // Polls every 10 ms, for at most 120 s, until the paused run creates the marker.
        while (!fs::exists(marker) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(fs::exists(marker)) << ReadFileText(dir.File("run.txt"));
        kill(run.pid, SIGKILL);
        EXPECT_EQ(WaitQlt(run, 10s), -1);

        EXPECT_EQ(ReadFileText(dir.File("big.fmb")), p.replaced ? after : before);
        EXPECT_EQ(Leftovers(dir.Path()).size(), p.leavesTemporary ? 1u : 0u);
        if (!p.leavesTemporary)
            continue;
        // The next run is not held up by the killed one, saves, and removes its leftovers.
        const auto [again, againOutput] = RunQltTimed(kReplace, dir.Path(), 120s);
        EXPECT_EQ(again, 0) << againOutput;
        EXPECT_EQ(ReadFileText(dir.File("big.fmb")), after);
        EXPECT_TRUE(Leftovers(dir.Path()).empty());
    }
}

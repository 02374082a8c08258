// -jobs: a run over several modules at a time reports exactly what a run of one at a time
// reports, in the same order, leaves the same files and ends with the same exit code.

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "app/qlt_process.h"
#include "form_generator.h"

namespace {

namespace fs = std::filesystem;
using TLines = std::vector<std::string>;

// Every file of a folder by its name, with its content.
std::map<std::string, std::string> FilesOf(const fs::path& dir) {
    // A std::map keeps the names sorted, so two snapshots compare equal only if they have the same
    // names and contents; subfolders are skipped.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = ReadFileText(entry.path().string());
    return files;
}

// The samples, generated forms of a few sizes, and a module that does not load.
void AddCorpus(const fs::path& dir) {
    const std::string sample = ReadText((fs::path(QLT_SAMPLES) / "orders.fmb").string());
    // The sizes are in bytes (30 << 10 is 30720) and are neither equal nor sorted, so the modules
    // take different times to process.
    const size_t kSizes[] = {30 << 10, 200 << 10, 60 << 10, 20 << 10, 120 << 10};
    int n = 0;
    for (size_t size : kSizes) {
        // The generated modules are named GEN1 to GEN5.
        const std::string name = "GEN" + std::to_string(++n);
        std::ofstream(dir / (name + ".fmb"), std::ios::binary) << GenerateForm(sample, size, name);
    }
    // This file does not load, so every case expects exit code 1.
    std::ofstream(dir / "broken.fmb", std::ios::binary) << "not a module";
}

struct TCase {
    const char* name;
    // The module names are added to these arguments for each run.
    TLines args;  // the modules follow
};

const TCase kCases[] = {
    {"list-only find", {"-find", "e", "-i", "-prop", "Prompt,Hint,Title", "-list"}},
    {"replace in trigger texts",
     {"-find", "cust_no", "-repl", "customer_no", "-prop", "Trigger Text"}},
    {"set on items", {"-set", "Renamed", "-prop", "Prompt", "-type", "Item"}},
    {"set numbers", {"-num", "-set", "7", "-prop", "Width", "-type", "Canvas"}},
};

TEST(ParallelRun, SameReportFilesAndExitCodeAsOneAtATime) {
    TQltHome home;
    ASSERT_TRUE(home.registered);
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, TQltRun> runs;
        std::map<std::string, std::map<std::string, std::string>> files;
        // Each job count gets a fresh copy, so no run sees another run's changes.
        for (const std::string jobs : {"1", "2", "3"}) {
            TSampleCopy work;
            AddCorpus(work.Path());
            TLines args{"-jobs", jobs};
            args.insert(args.end(), c.args.begin(), c.args.end());
            // FilesOf answers the names in sorted order, so every run gets the modules in the same
            // order; only module extensions are passed.
            for (const auto& entry : FilesOf(work.Path())) {
                const std::string ext = fs::path(entry.first).extension().string();
                if (ext == ".fmb" || ext == ".mmb" || ext == ".olb" || ext == ".pll")
                    args.push_back(entry.first);
            }
            runs[jobs] = RunQlt(args, work.Path(), home.Path());
            files[jobs] = FilesOf(work.Path());
        }
        // The run with one job is the reference for the others.
        const TQltRun& serial = runs["1"];
        EXPECT_EQ(serial.exitCode, 1) << serial.output;  // broken.fmb does not load
        // More than 20 lines keeps the comparison from passing on an almost empty report.
        EXPECT_GT(serial.lines.size(), 20u);
        for (const std::string jobs : {"2", "3"}) {
            SCOPED_TRACE("-jobs " + jobs);
            EXPECT_EQ(runs[jobs].exitCode, serial.exitCode);
            EXPECT_EQ(runs[jobs].lines, serial.lines);
            EXPECT_EQ(runs[jobs].errors, serial.errors);
            // The folder contents after the run must also match byte for byte, not only the
            // report.
            EXPECT_TRUE(files[jobs] == files["1"]);
        }
    }
}

TEST(ParallelRun, BatchOperationsRunTheirModulesAtATimeWithTheSameReport) {
    TQltHome home;
    std::map<std::string, TQltRun> runs;
    std::map<std::string, std::map<std::string, std::string>> files;
    for (const std::string jobs : {"1", "2"}) {
        TSampleCopy work;
        // Without module arguments, the batch runs over its own file list.
        runs[jobs] = RunQlt({"-jobs", jobs, "clients-in-verdana.qlb", "-y"}, work.Path(),
                            home.Path());
        files[jobs] = FilesOf(work.Path());
    }
    EXPECT_EQ(runs["1"].exitCode, 0) << runs["1"].output;
    EXPECT_GT(runs["1"].lines.size(), 10u);
    EXPECT_EQ(runs["2"].exitCode, runs["1"].exitCode);
    EXPECT_EQ(runs["2"].lines, runs["1"].lines);
    // The modules written with two jobs must equal those written with one.
    EXPECT_TRUE(files["2"] == files["1"]);
}

TEST(ParallelRun, JobsMustBeAPositiveNumber) {
    TQltHome home;
    TSampleCopy work;
    // Zero, a negative number and a word are each rejected before anything runs.
    for (const std::string value : {"0", "-1", "two"}) {
        SCOPED_TRACE(value);
        const TQltRun run = RunQlt({"-jobs=" + value, "-find", "x", "-prop", "Prompt", "orders.fmb"},
                                   work.Path(), home.Path());
        EXPECT_EQ(run.exitCode, 2) << run.output;
        ASSERT_FALSE(run.lines.empty()) << run.output;
        // The message quotes the value exactly as given after "-jobs=".
        EXPECT_EQ(run.lines.front(),
                  "invalid number of jobs \"" + value + "\" after -jobs (1 or more)");
    }
}

}  // namespace

// Golden folders of the module comparison: each folder of tests/data/compare (but `modules`)
// is one comparison in a work folder that holds the sample modules, the modules of
// tests/data/compare/modules and the folder's own .qlc documents, through the registered
// qltf10 adapter.
//
// A folder holds:
//   args          NEW OLD [OPTIONS.qlc] [-ic] [-iw] [-ib], one per line
//   expected.log  the log, then a line "differ D, failed F"
// Setting QLT_UPDATE_GOLDEN=1 writes the log of the run into the folder instead of comparing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/qlt_open_api.h"
#include "operations/module_comparison.h"
#include "program_adapter.h"
#include "recording_context.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> CaseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(QLT_COMPARE_DATA))
        if (entry.is_directory() && entry.path().filename() != "modules")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void CopyFilesOf(const fs::path& from, const fs::path& to, const std::string& ext = {}) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(from, ec))
        if (entry.is_regular_file() && (ext.empty() || entry.path().extension() == ext))
            fs::copy_file(entry.path(), to / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
}

class CompareGoldenTest : public ::testing::TestWithParam<std::string> {
  protected:
    static void SetUpTestSuite() { adapter_ = std::make_unique<TProgramAdapter>(); }
    static void TearDownTestSuite() { adapter_.reset(); }

    static inline std::unique_ptr<TProgramAdapter> adapter_;
};

TEST_P(CompareGoldenTest, LogMatchesFolder) {
    const fs::path caseDir = fs::path(QLT_COMPARE_DATA) / GetParam();
    TTempDir work;
    CopyFilesOf(QLT_SAMPLES, work.Path());
    CopyFilesOf(fs::path(QLT_COMPARE_DATA) / "modules", work.Path());
    CopyFilesOf(caseDir, work.Path(), ".qlc");

    std::vector<std::string> files;
    TCompareFlags flags;
    std::istringstream args(ReadFileText((caseDir / "args").string()));
    for (std::string arg; std::getline(args, arg);) {
        if (arg == "-ic")
            flags.IgnoreCase = true;
        else if (arg == "-iw")
            flags.IgnoreWhitespace = true;
        else if (arg == "-ib")
            flags.IgnoreBlankLines = true;
        else if (!arg.empty())
            files.push_back(arg);
    }
    ASSERT_GE(files.size(), 2u);
    files.resize(3);

    // The log of the comparison with `jobs`, then its result.
    auto compare = [&](int jobs) {
        TRecordingContext ctx;
        TCompareResult result;
        {
            TScopedCurrentDir current(work.Path());
            result = CompareFiles(ctx, files[0], files[1], files[2], flags, false, jobs);
        }
        EXPECT_EQ(result.ReadAtOnce, jobs > 1);
        std::string log;
        for (const auto& line : ctx.lines)
            log += line + "\n";
        return log + "differ " + std::to_string(result.FilesDiffer) + ", failed " +
               std::to_string(result.FailedFiles) + "\n";
    };
    const std::string log = compare(1);
    // The two modules read at once (the old one in another process) give the same log.
    EXPECT_EQ(log, compare(2));

    const fs::path expected = caseDir / "expected.log";
    if (std::getenv("QLT_UPDATE_GOLDEN") && std::string(std::getenv("QLT_UPDATE_GOLDEN")) == "1") {
        WriteFileText(expected.string(), log);
        GTEST_SKIP() << "golden log written: " << expected;
    }
    EXPECT_EQ(ReadFileText(expected.string()), log);
}

INSTANTIATE_TEST_SUITE_P(Folders, CompareGoldenTest, ::testing::ValuesIn(CaseNames()),
                         [](const auto& folder) { return folder.param; });

}  // namespace

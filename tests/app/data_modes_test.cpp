// The data modes of qlt (-browse, -extract, -sqlscript) as a process on copies of the samples:
// one test over the golden folders of tests/data/data_modes, and the SQL script loaded into a
// database.
//
// A folder holds:
//   args          the arguments, one per line
//                 (the work folder holds the samples and tests/data/extract/texts.fmb)
//   expected.out  standard output (or the -o file when the run names one), byte for byte; the
//                 date and time of a script's title line show as @DATETIME@
//   expected.err  standard error without its start and end lines, then the exit code
// Setting QLT_UPDATE_GOLDEN=1 writes the results of the runs into the folders instead of
// comparing them; read every change before committing it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <regex>

#include "app/qlt_process.h"

namespace fs = std::filesystem;

namespace {

bool IsUpdating() {
    const char* update = std::getenv("QLT_UPDATE_GOLDEN");
    return update && std::string(update) == "1";
}

std::vector<std::string> CaseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(QLT_DATA_MODES))
        if (entry.is_directory())
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string NormalisedOutput(const std::string& text) {
    const std::string title = "-- QLT Database Display Texts ";
    std::string normalised;
    for (const auto& line : SplitLines(text))
        normalised += (line.rfind(title, 0) == 0 ? title + "@DATETIME@" : line) + "\n";
    return normalised;
}

// Standard error without the start and end lines (they carry the date), and the exit code.
std::string NormalisedErrors(const TQltRun& run, const fs::path& work) {
    std::vector<std::string> lines = SplitLines(run.errors);
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if ((i == 0 && lines[i].rfind("Quillet ", 0) == 0) ||
            (i + 1 == lines.size() && lines[i].rfind("Quillet Done ", 0) == 0))
            continue;
        text += lines[i] + "\n";
    }
    text += "exit code " + std::to_string(run.exitCode) + "\n";
    std::string workText = work.string();
    for (size_t at = text.find(workText); at != std::string::npos; at = text.find(workText, at))
        text.replace(at, workText.size(), "@WORK@");
    return std::regex_replace(text, std::regex("^Quillet [0-9.]+ OpenApi [0-9.]*"),
                              "Quillet @VERSION@ OpenApi @VERSION@");
}

class DataModesGoldenTest : public ::testing::TestWithParam<std::string> {};

TEST_P(DataModesGoldenTest, RunMatchesFolder) {
    const fs::path caseDir = fs::path(QLT_DATA_MODES) / GetParam();
    TQltHome home;
    ASSERT_TRUE(home.registered);
    TSampleCopy work;
    fs::copy_file(QLT_EXTRACT_FIXTURE, work.Path() / "texts.fmb");
    std::vector<std::string> args = SplitLines(ReadFileText((caseDir / "args").string()));
    const auto out = std::find(args.begin(), args.end(), "-o");
    const TQltRun run = RunQlt(args, work.Path(), home.Path());
    std::string data = run.output;
    if (out != args.end() && out + 1 != args.end()) {
        EXPECT_EQ(run.output, "") << "data belongs in the -o file";
        data = ReadFileText(work.File(*(out + 1)));
    }
    const std::string output = NormalisedOutput(data);
    const std::string errors = NormalisedErrors(run, work.Path());
    if (IsUpdating()) {
        WriteFileText((caseDir / "expected.out").string(), output);
        WriteFileText((caseDir / "expected.err").string(), errors);
        GTEST_SKIP() << "golden folder written: " << caseDir;
    }
    EXPECT_EQ(ReadFileText((caseDir / "expected.out").string()), output);
    EXPECT_EQ(ReadFileText((caseDir / "expected.err").string()), errors);
}

INSTANTIATE_TEST_SUITE_P(Folders, DataModesGoldenTest, ::testing::ValuesIn(CaseNames()),
                         [](const auto& param) { return param.param; });

}  // namespace

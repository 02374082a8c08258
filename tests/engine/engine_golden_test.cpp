// Golden folders of the operation engine: each folder of tests/data/engine is one command-line
// run of find and replace over copies of the sample modules, through the registered qltf10
// adapter on frmd2f.
//
// A folder holds:
//   args          the command-line arguments, one per line; @WORK@ stands for the work folder
//   *.qlo         operation documents, copied into the work folder
//   input/        modules copied into the work folder besides (or in place of) the samples
//   expected.log  the log; the work folder shows as @WORK@, the program version as @VERSION@,
//                 and the last line is the exit code
//   expected/     every module that the run changed or wrote, byte for byte; every other
//                 module must be byte-identical to its input
// Setting QLT_UPDATE_GOLDEN=1 writes the results of the run into the folder instead of
// comparing them; read every change before committing it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "client/qlt_open_api.h"
#include "program_adapter.h"
#include "recording_context.h"
#include "scoped_locale.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kWork = "@WORK@";

bool IsUpdating() {
    const char* update = std::getenv("QLT_UPDATE_GOLDEN");
    return update && std::string(update) == "1";
}

bool IsModuleFile(const fs::path& file) {
    // The sample schema (.db) goes along, for runs that compile against it.
    static const char* kExtensions[] = {".fmb", ".mmb", ".olb", ".pll", ".db"};
    const std::string ext = file.extension().string();
    return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                       [&](const char* e) { return ext == e; });
}

std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> CaseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(QLT_ENGINE_DATA))
        if (entry.is_directory())
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ReadLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::istringstream in(ReadFileText(file.string()));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty())
        return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The log as the golden folder keeps it.
std::string NormalisedLog(const std::vector<std::string>& lines, int exitCode,
                          const fs::path& work) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    text += "exit code " + std::to_string(exitCode) + "\n";
    std::error_code ec;
    const fs::path real = fs::canonical(work, ec);
    if (!ec && real != work)
        ReplaceAll(text, real.string(), kWork);
    ReplaceAll(text, work.string(), kWork);
    text = std::regex_replace(text, std::regex("^Quillet .*OpenApi"), "Quillet @VERSION@ OpenApi");
    text = std::regex_replace(text, std::regex(R"(; time \d+\.\d\d s)"), "; time @TIME@");
    text =
        std::regex_replace(text, std::regex(R"(\d{4}-\d\d-\d\d[ T]\d\d:\d\d:\d\d)"), "@DATETIME@");
    return text;
}

class EngineGoldenTest : public ::testing::TestWithParam<std::string> {
  protected:
    // One registry and one program-wide client on qltf10 for all folders.
    static void SetUpTestSuite() { adapter_ = std::make_unique<TProgramAdapter>(); }
    static void TearDownTestSuite() { adapter_.reset(); }

    static inline std::unique_ptr<TProgramAdapter> adapter_;
};

// Runs the folder's command line and compares the log and the modules with the folder's.
void CheckFolder(const std::string& folder) {
    const fs::path caseDir = fs::path(QLT_ENGINE_DATA) / folder;
    TTempDir dir;
    const fs::path work = dir.Path() / "work";
    fs::create_directory(work);

    // The modules of the run and their bytes before it.
    std::map<std::string, std::string> inputs;
    for (const auto& file : FilesIn(QLT_SAMPLES))
        if (IsModuleFile(file))
            inputs[file.filename().string()] = ReadFileText(file.string());
    for (const auto& file : FilesIn(caseDir / "input"))
        inputs[file.filename().string()] = ReadFileText(file.string());
    for (const auto& [name, bytes] : inputs)
        WriteFileText((work / name).string(), bytes);
    std::vector<std::string> documents;
    for (const auto& file : FilesIn(caseDir)) {
        if (file.extension() == ".qlo") {
            documents.push_back(file.filename().string());
            fs::copy_file(file, work / file.filename());
        }
    }

    std::vector<std::string> args = ReadLines(caseDir / "args");
    for (auto& arg : args)
        ReplaceAll(arg, kWork, work.string());

    TRecordingContext ctx;
    int exitCode = -1;
    {
        TScopedCurrentDir current(work);
        exitCode = RunCommandLine(ctx, args);
    }
    const std::string log = NormalisedLog(ctx.lines, exitCode, work);

    // Every file of the work folder after the run, but the documents.
    std::map<std::string, std::string> outputs;
    for (const auto& file : FilesIn(work)) {
        const std::string name = file.filename().string();
        if (std::find(documents.begin(), documents.end(), name) == documents.end())
            outputs[name] = ReadFileText(file.string());
    }

    const fs::path expectedDir = caseDir / "expected";
    if (IsUpdating()) {
        WriteFileText((caseDir / "expected.log").string(), log);
        std::error_code ec;
        fs::remove_all(expectedDir, ec);
        for (const auto& [name, bytes] : outputs) {
            const auto in = inputs.find(name);
            if (in != inputs.end() && in->second == bytes)
                continue;
            fs::create_directories(expectedDir);
            WriteFileText((expectedDir / name).string(), bytes);
        }
        GTEST_SKIP() << "golden folder written: " << caseDir;
    }

    EXPECT_EQ(ReadFileText((caseDir / "expected.log").string()), log);
    std::map<std::string, std::string> expected;
    for (const auto& file : FilesIn(expectedDir))
        expected[file.filename().string()] = ReadFileText(file.string());
    for (const auto& [name, bytes] : expected)
        EXPECT_TRUE(outputs.count(name)) << name << " was not written";
    for (const auto& [name, bytes] : outputs) {
        SCOPED_TRACE(name);
        if (const auto it = expected.find(name); it != expected.end()) {
            EXPECT_EQ(it->second, bytes);
        } else if (const auto in = inputs.find(name); in != inputs.end()) {
            EXPECT_EQ(in->second, bytes) << name << " changed";
        } else {
            ADD_FAILURE() << name << " was written but is not in expected/";
        }
    }
}

TEST_P(EngineGoldenTest, RunMatchesFolder) {
    CheckFolder(GetParam());
}

// The same runs under a user's locale whose case folding differs from "C" ("I" and "i" are no
// pair in Turkish): the engine's results do not depend on the locale.
TEST_P(EngineGoldenTest, RunMatchesFolderUnderTurkishLocale) {
    if (IsUpdating())
        GTEST_SKIP() << "golden folders are written by RunMatchesFolder";
    TScopedLocale turkish("tr_TR.UTF-8");
    if (!turkish.IsSet())
        GTEST_SKIP() << "locale tr_TR.UTF-8 is not installed (scripts/setup.sh generates it)";
    CheckFolder(GetParam());
}

std::string FolderName(const ::testing::TestParamInfo<std::string>& folder) {
    return folder.param;
}

INSTANTIATE_TEST_SUITE_P(Folders, EngineGoldenTest, ::testing::ValuesIn(CaseNames()), FolderName);

}  // namespace

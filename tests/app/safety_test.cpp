// Command lines that must not change what the user did not mean to change, run as a process on
// copies of the samples: each case checks the exit code and which files changed, byte for byte.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <regex>

#include "app/qlt_process.h"

namespace {

namespace fs = std::filesystem;
using TLines = std::vector<std::string>;

struct TFileState {
    std::string bytes;
    timespec mtime{};
    ino_t inode = 0;
};

// Every regular file of a folder with its bytes, modification time and inode.
std::map<std::string, TFileState> Snapshot(const fs::path& dir) {
    std::map<std::string, TFileState> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file())
            continue;
        struct stat st {};
        stat(entry.path().c_str(), &st);
        files[entry.path().filename().string()] =
            TFileState{ReadFileText(entry.path().string()), st.st_mtim, st.st_ino};
    }
    return files;
}

// The files whose bytes differ, that appeared or that went, by name.
TLines ChangedFiles(const std::map<std::string, TFileState>& before,
                    const std::map<std::string, TFileState>& after) {
    TLines changed;
    for (const auto& [name, state] : after) {
        const auto it = before.find(name);
        if (it == before.end() || it->second.bytes != state.bytes)
            changed.push_back(name);
    }
    for (const auto& [name, state] : before)
        if (!after.count(name))
            changed.push_back(name);
    return changed;
}

// A copy of a sample document with `key` set to `value` in its Parameters.
void WriteDocVariant(const fs::path& dir, const std::string& from, const std::string& to,
                     const std::string& key, const std::string& value) {
    const std::string text = ReadFileText((dir / from).string());
    WriteFileText((dir / to).string(), std::regex_replace(text, std::regex("\n" + key + "=[^\n]*"),
                                                          "\n" + key + "=" + value));
}

bool Contains(const TLines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class SafetyTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        home_ = new TQltHome();
        ASSERT_TRUE(home_->registered);
    }
    static void TearDownTestSuite() { delete home_; }

    // Runs qlt in `dir` and answers the names of the files that the run changed.
    TLines RunAndDiff(const TLines& args, const fs::path& dir) {
        const auto before = Snapshot(dir);
        run = RunQlt(args, dir, home_->Path());
        return ChangedFiles(before, Snapshot(dir));
    }
    TLines RunAndDiff(const TLines& args) { return RunAndDiff(args, work.Path()); }

    static TQltHome* home_;
    TSampleCopy work;
    TQltRun run;
};

TQltHome* SafetyTest::home_ = nullptr;

// Options act wherever they stand: a safety option before or after the document is kept, and
// command-line options override the document.
TEST_F(SafetyTest, OptionsActWhereverTheyStand) {
    struct Case {
        const char* name;
        TLines args;
        int exitCode;
        TLines changed;
    };
    const Case kCases[] = {
        {"-list before -exec", {"-list", "-exec", "replace-customer.qlo", "orders.fmb"}, 0, {}},
        {"-list after -exec", {"-exec", "replace-customer.qlo", "-list", "orders.fmb"}, 0, {}},
        {"-list before a bare document", {"-list", "replace-customer.qlo"}, 0, {}},
        {"-list before a second -exec",
         {"-list", "-exec", "find-customer.qlo", "-exec", "replace-customer.qlo"},
         0,
         {}},
        {"files before -exec replace the document's",
         {"-", "customers.fmb", "-exec", "replace-customer.qlo"},
         0,
         {"customers.fmb"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const TSampleCopy fresh;
        EXPECT_EQ(RunAndDiff(c.args, fresh.Path()), c.changed) << run.output;
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    }
}

// Unknown options and missing values end the run with exit code 2 before anything runs.
TEST_F(SafetyTest, MistypedOptionsRunNothing) {
    struct Case {
        const char* name;
        TLines args;
        std::string message;
    };
    const Case kCases[] = {
        {"swapped letters",
         {"-lsit", "-exec", "replace-customer.qlo"},
         "unknown option \"-lsit\"; close matches: -list (qlt -? lists the options)"},
        {"double dash",
         {"--list", "-exec", "replace-customer.qlo"},
         "unknown option \"--list\"; options begin with one \"-\": -list"},
        {"letter too many",
         {"-exec", "replace-customer.qlo", "-listt"},
         "unknown option \"-listt\"; close matches: -list (qlt -? lists the options)"},
        {"nothing close",
         {"-exec", "replace-customer.qlo", "-zzzzzz"},
         "unknown option \"-zzzzzz\" (qlt -? lists the options)"},
        {"value missing before an option",
         {"-find", "Customer", "-repl", "-list", "-prop", "Prompt", "orders.fmb"},
         "missing value after -repl"},
        {"value missing at the end",
         {"-find", "Customer", "-prop", "Prompt", "orders.fmb", "-repl"},
         "missing value after -repl"},
        {"find followed by an option",
         {"-find", "-prop", "Prompt", "-repl", "x", "orders.fmb"},
         "missing expression after -find"},
        {"value given to a switch",
         {"-list=1", "-exec", "replace-customer.qlo"},
         "option -list takes no value: -list=1"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunAndDiff(c.args), TLines{});
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_EQ(run.lines, (TLines{c.message, "exit after parameter error(s)"})) << run.output;
    }
}

// A value that begins with "-" is given after "=" or after "--"; "--" alone ends the options.
TEST_F(SafetyTest, ValuesThatBeginWithADash) {
    for (const TLines& args :
         {TLines{"-find", "Customer", "-repl=-x-", "-prop", "Prompt", "orders.fmb"},
          TLines{"-find", "Customer", "-repl", "--", "-x-", "-prop", "Prompt", "orders.fmb"},
          TLines{"-find=Customer", "-REPL=-x-", "-prop=Prompt", "--", "orders.fmb"}}) {
        const TSampleCopy fresh;
        EXPECT_EQ(RunAndDiff(args, fresh.Path()), TLines{"orders.fmb"}) << run.output;
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(Contains(run.lines, "replace with: -x-")) << run.output;
    }
    // After "--" an argument that begins with "-" is a file.
    fs::copy_file(work.File("orders.fmb"), work.File("-orders.fmb"));
    EXPECT_EQ(RunAndDiff(
                  {"-find", "Customer", "-repl", "Client", "-prop", "Prompt", "--", "-orders.fmb"}),
              TLines{"-orders.fmb"})
        << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST_F(SafetyTest, EveryFormOfHelpShowsTheUsage) {
    for (const char* option : {"--help", "-h", "-?", "/?", "-HELP"}) {
        SCOPED_TRACE(option);
        EXPECT_EQ(RunAndDiff({option, "-exec", "replace-customer.qlo"}), TLines{});
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.front(), "usage: ");
    }
}

// -set sets every selected value: with -find it would not do what the user meant.
TEST_F(SafetyTest, SetDoesNotMixWithFind) {
    EXPECT_EQ(RunAndDiff({"-find", "Cust", "-set", "Client", "-prop", "Prompt", "orders.fmb"}),
              TLines{});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.lines, (TLines{"-set sets every selected value and does not go with -find: "
                                 "use -repl to replace what -find matches, or a filter (-type, "
                                 "-name, -parent) to restrict the Set",
                                 "exit after parameter error(s)"}));
}

// A module file without write permission is reported and counted as failed, and stays as it
// is, also for root; the other modules are saved.
TEST_F(SafetyTest, ReadOnlyModulesAreNeverWritten) {
    fs::permissions(work.File("orders.fmb"), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(RunAndDiff({"-exec", "replace-customer.qlo", "orders.fmb", "customers.fmb"}),
              TLines{"customers.fmb"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(Contains(run.lines, "Error saving form file orders.fmb: file is read-only"));
    EXPECT_TRUE(Contains(run.lines, "File \"orders.fmb\": not saved: file is read-only"));
    EXPECT_TRUE(Contains(run.lines, "File \"customers.fmb\": saved"));
}

// A module that the run did not change keeps its bytes, its time and its inode.
TEST_F(SafetyTest, UnchangedModulesAreNotRewritten) {
    const auto before = Snapshot(work.Path());
    EXPECT_EQ(RunAndDiff({"-exec", "replace-customer.qlo", "products.fmb", "orders.fmb"}),
              TLines{"orders.fmb"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const auto after = Snapshot(work.Path());
    const TFileState& was = before.at("products.fmb");
    const TFileState& is = after.at("products.fmb");
    EXPECT_EQ(is.inode, was.inode);
    EXPECT_EQ(is.mtime.tv_sec, was.mtime.tv_sec);
    EXPECT_EQ(is.mtime.tv_nsec, was.mtime.tv_nsec);
    EXPECT_TRUE(Contains(run.lines, "File \"products.fmb\": unchanged (not written)"));
    EXPECT_TRUE(Contains(run.lines, "File \"orders.fmb\": saved"));
    // Setting a value to the value it has is no change either.
    EXPECT_EQ(RunAndDiff({"-set", "Verdana", "-prop", "Font Name", "-type", "Item", "orders.fmb"}),
              TLines{"orders.fmb"});
    EXPECT_EQ(RunAndDiff({"-set", "Verdana", "-prop", "Font Name", "-type", "Item", "orders.fmb"}),
              TLines{});
    EXPECT_TRUE(Contains(run.lines, "File \"orders.fmb\": unchanged (not written)"));
}

// A run that cannot do what it was asked fails instead of rewriting every module.
TEST_F(SafetyTest, RunsThatDoNothingUsefulFail) {
    WriteDocVariant(work.Path(), "add-alert.qlo", "no-object.qlo", "AddObjName", "\"NO_SUCH\"");
    WriteDocVariant(work.Path(), "add-alert.qlo", "no-library.qlo", "AddObjFilename",
                    "\"nowhere.olb\"");
    struct Case {
        const char* name;
        TLines args;
        int exitCode;
        TLines changed;
        std::string line;
    };
    const Case kCases[] = {
        {"object to add not found",
         {"-exec", "no-object.qlo"},
         2,
         {},
         "Failed to locate object to be added (Alert NO_SUCH)"},
        {"library to add from not loaded",
         {"-exec", "no-library.qlo"},
         2,
         {},
         "Error 32 (File not Found) loading file nowhere.olb"},
        {"attach a library that is nowhere",
         {"-attach", "nowhere.pll", "orders.fmb"},
         1,
         {},
         "Error 33 (Missing Library Module) attaching library NOWHERE"},
        {"attach a library that is attached already",
         {"-attach", "ordlib.pll", "orders.fmb"},
         0,
         {},
         "Library ORDLIB is attached already"},
        {"the same module by three names",
         {"-exec", "replace-customer.qlo", "orders.fmb", "./orders.fmb",
          (work.Path() / "orders.fmb").string()},
         0,
         {"orders.fmb"},
         "File \"./orders.fmb\" is the module \"orders.fmb\" again: processed once"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const TSampleCopy fresh;
        for (const char* doc : {"no-object.qlo", "no-library.qlo"})
            fs::copy_file(work.File(doc), fresh.File(doc));
        std::vector<std::string> args = c.args;
        for (auto& a : args)
            a = std::regex_replace(a, std::regex(work.Path().string()), fresh.Path().string());
        EXPECT_EQ(RunAndDiff(args, fresh.Path()), c.changed) << run.output;
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_TRUE(Contains(run.lines, c.line)) << run.output;
    }
}

// A find text with "%" is a LIKE pattern; -contains finds it as it is.
TEST_F(SafetyTest, PercentSignsAreFoundAsTheyAre) {
    std::string text = ReadFileText(work.File("orders.fmb"));
    text = std::regex_replace(text, std::regex("Prompt=\"Customer\""), "Prompt=\"50% off\"");
    text = std::regex_replace(text, std::regex("Prompt=\"Status\""), "Prompt=\"500 items\"");
    WriteFileText(work.File("orders.fmb"), text);
    struct Case {
        const char* name;
        TLines args;
        size_t matches;
    };
    const Case kCases[] = {
        {"like", {"-find", "50%", "-prop", "Prompt", "orders.fmb"}, 2},
        {"contains", {"-find", "50%", "-contains", "-prop", "Prompt", "orders.fmb"}, 1},
        {"contains before find", {"-contains", "-find", "50%", "-prop", "Prompt", "orders.fmb"}, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunAndDiff(c.args), TLines{});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        size_t matches = 0;
        for (const auto& line : run.lines)
            matches += line.rfind("Match in ", 0) == 0;
        EXPECT_EQ(matches, c.matches) << run.output;
    }
}

}  // namespace

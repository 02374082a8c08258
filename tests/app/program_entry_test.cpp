// Program entry of qlt run as a process in a fresh registry: the choice between command-line and
// window mode, the start and end lines, no message without an adapter, and the window part that
// only window mode loads.

#include <gtest/gtest.h>

#include <regex>

#include "app/qlt_process.h"

namespace {

struct TEntryCase {
    const char* name;
    std::vector<std::string> args;
    bool commandLine;
};
const TEntryCase kEntry[] = {
    {"no argument", {}, false},
    {"empty first argument", {"", "-?"}, false},
    {"question mark without a dash", {"?"}, false},
    {"dash", {"-?"}, true},
    {"slash", {"/?"}, true},
    {"absolute path of a document", {"/tmp/op.qlo"}, false},
    {"trace alone", {"-trace"}, false},
    {"trace and documents", {"-TRACE", "op.qlo", "/tmp/b.qlo"}, false},
    {"trace and an option", {"-trace", "-?"}, true},
};

TEST(ProgramEntry, ModeChoiceWithStartAndEndLines) {
    TTempDir home;
    TTempDir work;
    for (const auto& c : kEntry) {
        SCOPED_TRACE(c.name);
        const TQltRun run = RunQlt(c.args, work.Path(), home.Path());
        EXPECT_EQ(run.exitCode, 0);
        const std::vector<std::string> lines = SplitLines(run.output);
        ASSERT_GE(lines.size(), 2u) << run.output;
        EXPECT_TRUE(std::regex_match(lines.front(), std::regex("Quillet [^ ].*"))) << lines.front();
        EXPECT_TRUE(std::regex_match(lines.back(), std::regex("Quillet Done [^ ].*")))
            << lines.back();
        if (c.commandLine) {
            EXPECT_NE(run.output.find("\nusage: \n"), std::string::npos) << run.output;
            EXPECT_EQ(run.errors, "");
        } else {
            EXPECT_EQ(lines.size(), 2u) << run.output;
#ifdef QUILLET_GUI
            EXPECT_EQ(run.errors,
                      "qlt: there is no display for the window; run qlt -? for the command "
                      "line.\n");
#else
            EXPECT_EQ(run.errors,
                      "qlt: the window is not part of this build; run qlt -? for the command "
                      "line.\n");
#endif
        }
    }
}

TEST(ProgramEntry, TraceOptionTracesTheRunToStandardError) {
    TQltHome home;
    ASSERT_TRUE(home.registered);
    TSampleCopy samples;
    const std::vector<std::string> find = {"-find",  "Customer", "-prop",
                                           "Prompt", "-list",    "customers.fmb"};
    const TQltRun plain = RunQlt(find, samples.Path(), home.Path());
    std::vector<std::string> traced = find;
    traced.insert(traced.begin() + 2, "-trace");
    const TQltRun run = RunQlt(traced, samples.Path(), home.Path());

    EXPECT_EQ(plain.errors, "");
    EXPECT_EQ(run.exitCode, plain.exitCode);
    EXPECT_EQ(run.lines, plain.lines);
    const std::vector<std::string> lines = SplitLines(run.errors);
    ASSERT_GT(lines.size(), 10u) << run.errors;
    for (const std::string& line : lines)
        EXPECT_TRUE(std::regex_match(line, std::regex(R"(\d\d:\d\d:\d\d [0-9A-F]{8} 00 .+)")))
            << line;
    EXPECT_NE(run.errors.find(" 00 opb.parse begin\n"), std::string::npos);

    // In one file, the report's lines come before the trace lines written after them.
    const TQltRun both = RunQlt(traced, samples.Path(), home.Path(), true);
    const size_t processing = both.output.find("Processing file \"customers.fmb\"");
    const size_t walk = both.output.find(" 00 opb.parse begin\n");
    ASSERT_NE(processing, std::string::npos) << both.output;
    EXPECT_LT(processing, walk) << both.output;
}

// Without a window to show it in, the message about an adapter that cannot be created goes to
// standard error, before the window's own line.
TEST(ProgramEntry, StartMessageWithoutDisplay) {
    TQltHome home(false);
    RegWriteString(THive::CurrentUser, "Software\\Norvane\\Quillet", "QltGuid",
                   "{00000000-0000-0000-0000-00000000ABCD}");
    TTempDir work;
    const TQltRun run = RunQlt({}, work.Path(), home.Path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(
        run.errors.starts_with("Error loading class {00000000-0000-0000-0000-00000000ABCD}\n\n"))
        << run.errors;
    EXPECT_NE(run.errors.find("Reverting to demo mode\nqlt: "), std::string::npos) << run.errors;
}

// The command line never loads the window toolkit, neither for its usage text nor with an
// adapter reading modules; window mode loads it with the window part.
TEST(ProgramEntry, OnlyWindowModeLoadsTheWindowToolkit) {
    TQltHome home;
    ASSERT_TRUE(home.registered);
    TSampleCopy samples;
    struct TCase {
        const char* name;
        std::vector<std::string> args;
        bool window;
    };
    const TCase cases[] = {
        {"usage", {"-?"}, false},
        {"find", {"-find", "Customer", "-prop", "Prompt", "-list", "customers.fmb"}, false},
        {"browse", {"-browse", "customers.fmb"}, false},
        {"window", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string loaded;
        {
            TScopedEnv debug("LD_DEBUG", "files");
            loaded = RunQlt(c.args, samples.Path(), home.Path()).errors;
        }
        ASSERT_NE(loaded.find("file=libqltplatform.so [0];  needed by"), std::string::npos)
            << loaded;
        const bool toolkit = loaded.find("file=libQt6") != std::string::npos;
        const bool part =
            loaded.find("/libqltwindow.so [0];  dynamically loaded by") != std::string::npos;
#ifdef QUILLET_GUI
        EXPECT_EQ(toolkit, c.window) << loaded;
        EXPECT_EQ(part, c.window) << loaded;
#else
        EXPECT_FALSE(toolkit) << loaded;
        EXPECT_FALSE(part) << loaded;
#endif
    }
}

#ifdef QUILLET_GUI
// A window part that cannot be loaded is reported with the loader's reason between the start
// and end lines, and the run fails; the command line runs without it.
TEST(ProgramEntry, WindowPartThatCannotBeLoaded) {
    TTempDir home;
    struct TCase {
        const char* name;
        const char* part;  // the file put in the part's place, if any
        const char* reason;
    };
    const TCase cases[] = {
        {"missing", nullptr, "/libqltwindow.so: cannot open shared object file"},
        {"without the entry", QLT_QLTF10, "undefined symbol: QltWindowMain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir bin;
        const std::filesystem::path exe = bin.Path() / "qlt";
        std::filesystem::copy_file(QLT_EXE, exe);
        if (c.part)
            std::filesystem::copy_file(c.part, bin.Path() / "libqltwindow.so");

        const TQltRun run = RunQlt({}, bin.Path(), home.Path(), false, exe.string());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.starts_with("qlt: the window part could not be loaded: "))
            << run.errors;
        EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
        EXPECT_TRUE(run.errors.ends_with("; run qlt -? for the command line.\n")) << run.errors;
        EXPECT_EQ(SplitLines(run.output).size(), 2u) << run.output;

        const TQltRun usage = RunQlt({"-?"}, bin.Path(), home.Path(), false, exe.string());
        EXPECT_EQ(usage.exitCode, 0);
        EXPECT_NE(usage.output.find("\nusage: \n"), std::string::npos) << usage.output;
    }
}
#endif

}  // namespace

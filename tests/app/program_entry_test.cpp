// Program entry of qlt run as a process in a fresh registry: the choice between command-line and
// window mode, the start and end lines, and no message without an adapter.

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

}  // namespace

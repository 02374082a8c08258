/*
 * Runs the qlt program as a child process on a copy of the sample modules and checks how it
 * handles hard cases. The cases are two overlapping runs editing one module, FIFOs given as
 * modules or documents, a Count larger than a section's entries, saving through a symbolic link, a
 * 250-character file name and a NUL byte inside a module. Each test gets its own fixture, with a
 * registered home and a sample copy whose directory is the working directory of every run. Runs go
 * through RunQltTimed, or through StartQlt and WaitQlt when two must overlap, and each test then
 * checks exit code, output and files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "module_generator.h"
#include "qlt_process_timed.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// gtest builds a new fixture for each test, so every test edits its own copy of the samples and
// cannot see another test's changes.
class QltReliability : public ::testing::Test {
  protected:
    // A home that failed to register stops the test here, before any run is started.
    void SetUp() override { ASSERT_TRUE(home.registered); }
    // Reads a file of the sample copy by its bare file name.
    std::string Text(const std::string& name) const { return ReadFileText(samples.File(name)); }

    TQltHome home;
    TSampleCopy samples;
};

// Replaces "Customers" by `to` in every title of the form.
std::vector<std::string> ReplaceTitles(const std::string& to, const std::string& module) {
    // The module name is the last argument, after all the options.
    return {"-text", "-find", "Customers", "-repl", to, "-prop", "Title", module};
}

}  // namespace

TEST_F(QltReliability, TwoRunsChangingOneModuleAtOnceLoseNoChange) {
    // Replaces the sample form with a large generated one, so that both runs below are still
    // working on it at the same time.
    WriteFileText(samples.File("big.fmb"), GenerateLargeForm(QLT_SAMPLES, 20000));
    // Both runs are started before either is waited for. Each writes its output to its own file,
    // which is printed only if that run's exit code is not 0.
    const auto a = StartQlt(ReplaceTitles("Clients", "big.fmb"), samples.Path(),
                            samples.Path() / "a.txt");
    // The second run edits a different property, Alert Message, so each run's change can be
    // checked on its own in the final text.
    const auto b = StartQlt({"-text", "-find", "about", "-repl", "on", "-prop", "Alert Message",
                             "big.fmb"},
                            samples.Path(), samples.Path() / "b.txt");
    EXPECT_EQ(WaitQlt(a, 120s), 0) << ReadFileText((samples.Path() / "a.txt").string());
    EXPECT_EQ(WaitQlt(b, 120s), 0) << ReadFileText((samples.Path() / "b.txt").string());
    // Neither edit may be lost: both new values must be present and neither old value may remain.
    const std::string text = Text("big.fmb");
    EXPECT_TRUE(Contains(text, "Title=\"Clients\""));
    EXPECT_FALSE(Contains(text, "Title=\"Customers\""));
    EXPECT_TRUE(Contains(text, "AlertMessage=\"Message 19999 on customers\""));
    EXPECT_FALSE(Contains(text, " about customers"));
}

TEST_F(QltReliability, NonRegularFilesGiveALineInsteadOfAHang) {
    // Two FIFOs with a module extension and a document extension. Opening a FIFO for reading
    // blocks until a writer appears, so every run below is bounded by a 20-second limit.
    ASSERT_EQ(::mkfifo(samples.File("pipe.fmb").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(samples.File("pipe.qlo").c_str(), 0644), 0);
    std::string listing = Text("find-customer.qlo");
    // Turns "Count=5" (7 characters) into "Count=2" followed by entries 0 and 1, so the document
    // lists the FIFO first and a regular module second.
    listing.replace(listing.find("Count=5"), 7, "Count=2\n0=pipe.fmb\n1=customers.fmb");
    WriteFileText(samples.File("listing.qlo"), listing);
    // Each case holds a trace label, the arguments, the expected exit code and a line the output
    // must contain. A FIFO named on the command line ends the run with 2, while a FIFO listed
    // inside a document is reported as a load error and the run ends with 1.
    const struct {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        const char* line;
    } kCases[] = {
        {"module argument", {"-text", "-find", "x", "-list", "pipe.fmb"}, 2,
         "\"pipe.fmb\" is not a regular file (a FIFO, a device or a socket)"},
        {"document argument", {"-exec", "pipe.qlo"}, 2,
         "\"pipe.qlo\" is not a regular file (a FIFO, a device or a socket)"},
        {"listed in a document", {"-exec", "listing.qlo"}, 1,
         "Error 36 (Not a Regular File) loading form file pipe.fmb"},
    };
    for (const auto& c : kCases) {
        // Labels any failure with the case name.
        SCOPED_TRACE(c.name);
        // The 20-second limit keeps a run that blocks on a FIFO from stalling the suite.
        const auto [code, output] = RunQltTimed(c.args, samples.Path(), 20s);
        EXPECT_EQ(code, c.exitCode) << output;
        EXPECT_TRUE(Contains(output, c.line)) << output;
    }
}

TEST_F(QltReliability, ACountBeyondTheListStopsAtTheLastFileAndSaysSo) {
    // The huge Count is tried first in [FileSource] and then in [Filter]; each pass starts again
    // from the unmodified sample document.
    for (const char* section : {"[FileSource]", "[Filter]"}) {
        SCOPED_TRACE(section);
        std::string doc = Text("find-customer.qlo");
        // Takes the first "Count=" after the section header and replaces it up to the end of its
        // line, so whatever value was there becomes 2147483647, the largest 32-bit signed int.
        const size_t count = doc.find("Count=", doc.find(section));
        doc.replace(count, doc.find('\n', count) - count, "Count=2147483647");
        WriteFileText(samples.File("huge.qlo"), doc);
        const auto [code, output] = RunQltTimed({"-exec", "huge.qlo"}, samples.Path(), 60s);
        // The run must end with 0, warn that the count goes beyond the entries, and still process
        // the files that are present, stdlib.olb among them.
        EXPECT_EQ(code, 0) << output;
        EXPECT_TRUE(Contains(output, std::string(section) +
                                         " Count=2147483647 goes beyond the entries present"))
            << output;
        EXPECT_TRUE(Contains(output, "Processing file \"stdlib.olb\"")) << output;
    }
}

TEST_F(QltReliability, ASaveKeepsTheLinkTheModeAndTheOwner) {
    // The link has a relative target, and the run is given only the link name.
    fs::create_symlink("customers.fmb", samples.File("link.fmb"));
    // A non-default mode, so the check after the save shows that the mode was kept.
    ASSERT_EQ(::chmod(samples.File("customers.fmb").c_str(), 0640), 0);
    // Changing a file's owner needs root, so the ownership part of the test runs only under
    // effective uid 0.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(samples.File("customers.fmb").c_str(), 4321, 4322), 0);
    }
    const auto [code, output] = RunQltTimed(ReplaceTitles("Clients", "link.fmb"), samples.Path(), 60s);
    EXPECT_EQ(code, 0) << output;
    // The link must still be a link, and the edit must land in its target.
    EXPECT_TRUE(fs::is_symlink(samples.File("link.fmb")));
    EXPECT_TRUE(Contains(Text("customers.fmb"), "Title=\"Clients\""));
    struct stat st {};
    ASSERT_EQ(::stat(samples.File("customers.fmb").c_str(), &st), 0);
    // The 07777 mask keeps the setuid, setgid, sticky and permission bits, and all of them must
    // still equal 0640 after the save.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 4322u);
    }
}

TEST_F(QltReliability, AModuleWithA250CharacterNameIsSaved) {
    // 246 characters plus ".fmb" give a 250-character name.
    const std::string name = std::string(246, 'c') + ".fmb";
    fs::rename(samples.File("customers.fmb"), samples.File(name));
    const auto [code, output] = RunQltTimed(ReplaceTitles("Clients", name), samples.Path(), 60s);
    EXPECT_EQ(code, 0) << output;
    EXPECT_TRUE(Contains(Text(name), "Title=\"Clients\""));
    // No file ending in .tmp may remain in the directory after a successful save.
    for (const auto& e : fs::directory_iterator(samples.Path()))
        EXPECT_FALSE(e.path().filename().string().ends_with(".tmp")) << e.path();
}

TEST_F(QltReliability, ANulByteInAModuleIsRefused) {
    std::string text = Text("orders.fmb");
    // Replaces the first character of the first Name value found at or after offset 5000 with a
    // NUL byte. The sample must be at least that long and contain such a Name.
    text[text.find("Name=\"", 5000) + 6] = '\0';
    WriteFileText(samples.File("orders.fmb"), text);
    const auto [code, output] = RunQltTimed(ReplaceTitles("Clients", "orders.fmb"), samples.Path(), 60s);
    // The load must fail with exit code 1 and the named error, and the file must still hold
    // exactly the text written above, so the refused module is left untouched.
    EXPECT_EQ(code, 1) << output;
    EXPECT_TRUE(Contains(output, "Error 21 (Invalid Data) loading form file orders.fmb")) << output;
    EXPECT_EQ(Text("orders.fmb"), text);
}

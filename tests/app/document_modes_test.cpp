// The comparison, batch and project modes of the command line, run as processes on copies of
// the sample modules and documents; and -compare as a git difftool.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/qlt_process.h"

namespace fs = std::filesystem;

namespace {

using TLines = std::vector<std::string>;

// Matches a whole report line, not a part of one, so each expected text must equal a line exactly
// as qlt prints it.
bool Contains(const TLines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Each test gets its own registry with the adapter selected and a fresh copy of the samples, into
// which the comparison modules are added.
class DocumentModesTest : public ::testing::Test {
  protected:
    // The registration check comes first: if the adapter could not be registered, the test stops
    // before any run gives misleading output.
    void SetUp() override {
        ASSERT_TRUE(home.registered);
        // copy_file without overwrite options fails if a name already exists, so the comparison
        // modules must not share a name with a sample.
        for (const auto& entry : fs::directory_iterator(QLT_COMPARE_MODULES))
            fs::copy_file(entry.path(), work.Path() / entry.path().filename());
    }
    // Each run uses the work folder as the current directory and the fixture's home as
    // QUILLET_HOME.
    TQltRun Run(const TLines& args) { return RunQlt(args, work.Path(), home.Path()); }
    // Reads a file as the runs have left it in the work folder.
    std::string Text(const std::string& name) { return ReadFileText(work.File(name)); }
    // Reads the untouched sample, so comparing it with Text shows whether a run left a module byte
    // for byte as it was.
    std::string Sample(const std::string& name) {
        return ReadFileText((fs::path(QLT_SAMPLES) / name).string());
    }

    // The home is declared before the work folder, so it is built first and removed last.
    TQltHome home;
    TSampleCopy work;
};

// The exit codes follow diff: 0 when the modules are the same, 1 when they differ, 2 when the
// comparison could not be made.
TEST_F(DocumentModesTest, CompareAnswersLikeDiff) {
    struct Case {
        const char* name;
        TLines args;
        int exitCode;
        const char* line;
    };
    // The "one module" case shows the count of modules given in the message; "unreadable module"
    // passes a text file as OLD.
    const Case cases[] = {
        {"same", {"-compare", "products.fmb", "products.fmb"}, 0, "No differences detected"},
        {"changed",
         {"-compare", "products.fmb", "products_values.fmb"},
         1,
         "property Prompt: 'Unit price' <> 'Price'"},
        {"ignored case",
         {"-compare", "products.fmb", "products_case.fmb", "-ic"},
         0,
         "No differences detected"},
        {"options",
         {"-compare", "products.fmb", "products_values.fmb", "item-prompts.qlc"},
         1,
         "Compare Options: item-prompts.qlc"},
        {"one module",
         {"-compare", "products.fmb"},
         2,
         "-compare takes two module files, OLD and NEW, and optionally a .qlc file; 1 module "
         "files were given"},
        {"missing module",
         {"-compare", "products.fmb", "prodcts.fmb"},
         2,
         "file \"prodcts.fmb\" not found"},
        {"unreadable module",
         {"-compare", "README.md", "products.fmb"},
         2,
         "Files not compared: a file could not be read"},
        {"with an operation",
         {"-compare", "a.fmb", "b.fmb", "-find", "x"},
         2,
         "-compare does not take an operation (-exec, -find and the like)"},
    };
    // SCOPED_TRACE names the case in any failure, since all cases share one test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TQltRun run = Run(c.args);
        EXPECT_EQ(c.exitCode, run.exitCode) << run.output;
        EXPECT_TRUE(Contains(run.lines, c.line)) << run.output;
    }
    // OLD then NEW, as diff takes them.
    const TQltRun run = Run({"-compare", "products.fmb", "products_added.fmb"});
    // The report names the NEW file, the second argument.
    EXPECT_TRUE(Contains(run.lines, "New File: products_added.fmb"));
    EXPECT_TRUE(Contains(run.lines, "new Item PRODUCTS.PROD.DISCOUNT in Block PRODUCTS.PROD"));
}

// The batch's own file list holds customers.fmb and orders.fmb, and products.fmb is outside it.
TEST_F(DocumentModesTest, BatchRunsItsOperationsOverItsFilesOrTheArguments) {
    // Standard input is /dev/null, so -y answers the confirmation that would otherwise end the
    // run.
    const TQltRun run = Run({"clients-in-verdana.qlb", "-y"});
    EXPECT_EQ(0, run.exitCode) << run.output;
    const TLines expectedHead = {
        "Checking file replace-customer.qlo",
        "Find: Contains \"Customer\"",
        "Replace with: Literal Replace Match Client",
        "Use Case",
        "Selected Files",
        "  customers.fmb",
        "  orders.fmb",
        "Checking file set-item-font.qlo",
        "Set: Literal Replace Match Verdana",
        "Selected Files",
        "  customers.fmb",
        "  orders.fmb",
        "Executing operation replace-customer.qlo",
        "Processing file \"customers.fmb\"",
    };
    // Guards the iterator arithmetic on the next line against a report shorter than the expected
    // head.
    ASSERT_GE(run.lines.size(), expectedHead.size());
    // Both operations are checked and their files listed before the first one executes.
    EXPECT_EQ(expectedHead, TLines(run.lines.begin(), run.lines.begin() + expectedHead.size()));
    EXPECT_TRUE(Contains(run.lines, "Executing operation set-item-font.qlo"));
    // The end line "Quillet Done" is cut from lines, so this "Done" is the report's own last line.
    EXPECT_EQ("Done", run.lines.back());
    for (const char* module : {"customers.fmb", "orders.fmb"}) {
        SCOPED_TRACE(module);
        EXPECT_NE(std::string::npos, Text(module).find("FontName=\"Verdana\""));
        EXPECT_EQ(std::string::npos, Text(module).find("Prompt=\"Customer"));
    }
    // A module outside the batch's list stays byte for byte the same as the sample.
    EXPECT_EQ(Sample("products.fmb"), Text("products.fmb"));

    // Module arguments replace the batch's files.
    const TQltRun other = Run({"clients-in-verdana.qlb", "products.fmb", "-y"});
    EXPECT_EQ(0, other.exitCode) << other.output;
    // products.fmb, untouched by the first run, now gets the font because it was given as an
    // argument.
    EXPECT_NE(std::string::npos, Text("products.fmb").find("FontName=\"Verdana\""));
}

TEST_F(DocumentModesTest, BatchThatChangesModulesNeedsYesWithoutATerminal) {
    // Without -y and without a terminal, the run ends with 2 before it changes anything.
    const TQltRun run = Run({"clients-in-verdana.qlb"});
    EXPECT_EQ(2, run.exitCode) << run.output;
    EXPECT_TRUE(Contains(run.lines, "This action will modify the selected forms."));
    EXPECT_FALSE(Contains(run.lines, "Executing operation replace-customer.qlo"));
    EXPECT_EQ(Sample("customers.fmb"), Text("customers.fmb"));
    EXPECT_EQ(Sample("orders.fmb"), Text("orders.fmb"));

    // A batch of finds asks nothing.
    WriteFileText(work.File("find.qlb"),
                  "[Operations]\nClassName=TListViewFileSource\nCount=1\n0=find-customer.qlo\n");
    // The batch's one operation only finds, so the run goes ahead without -y.
    const TQltRun find = Run({"find.qlb", "orders.fmb"});
    EXPECT_EQ(0, find.exitCode) << find.output;
    EXPECT_TRUE(Contains(find.lines, "Executing operation find-customer.qlo"));
}

TEST_F(DocumentModesTest, MakeProjectWritesTheFilesOrThoseOfAFind) {
    TQltRun run = Run({"-makeproject", "two.qlp", "customers.fmb", "ordmenu.mmb"});
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_TRUE(Contains(run.lines, "Project \"two.qlp\" written with 2 files"));
    // The project is compared as text, so this test depends on the order of keys and on the empty
    // CurrentDir.
    EXPECT_EQ(
        "[Header]\nSignature=1363956804\n[FileSource]\nClassName=TListViewFileSource\n"
        "CurrentDir=\nCount=2\n0=customers.fmb\n1=ordmenu.mmb\n",
        Text("two.qlp"));

    // -notmatching keeps the modules in which the find matches nothing; here they are products.fmb
    // and stdlib.olb.
    run = Run({"-makeproject", "rest.qlp", "-exec", "find-customer.qlo", "-notmatching"});
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos, Text("rest.qlp").find("Count=2\n0=products.fmb\n1=stdlib.olb\n"));
    // The project then serves as the files of an operation.
    run = Run({"-exec", "find-customer.qlo", "rest.qlp"});
    EXPECT_TRUE(Contains(run.lines, "Processing file \"stdlib.olb\""));
    EXPECT_FALSE(Contains(run.lines, "Processing file \"orders.fmb\""));

    run = Run({"-makeproject", "x.qlp", "-find", "abc"});
    // Without -matching or -notmatching the run ends with 2 and writes no project file.
    EXPECT_EQ(2, run.exitCode);
    EXPECT_TRUE(Contains(run.lines, "-makeproject with a find needs -matching or -notmatching"));
    EXPECT_FALSE(fs::exists(work.File("x.qlp")));
}

// Runs a shell command in `dir`; answers its exit code.
int Shell(const std::string& command, const fs::path& dir) {
    // Output is thrown away; only the exit status comes back.
    const std::string line = "cd '" + dir.string() + "' && " + command + " >/dev/null 2>&1";
    const int status = std::system(line.c_str());
    // A command ended by a signal answers -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A git repository in the work folder with products.fmb committed and then changed.
class GitTest : public DocumentModesTest {
  protected:
    void SetUp() override {
        // The base SetUp runs first, so the work folder already holds the modules copied below.
        DocumentModesTest::SetUp();
        fs::create_directory(repo);
        fs::copy_file(work.File("products.fmb"), repo / "products.fmb");
        // The identity is set in the repository itself, so the commit does not depend on a global
        // git configuration.
        ASSERT_EQ(0, Shell("git init -q && git config user.email t@example.org && git config "
                           "user.name t && git add products.fmb && git commit -qm one",
                           repo));
        // Overwriting the working copy after the commit leaves git a changed products.fmb to show.
        fs::copy_file(work.File("products_values.fmb"), repo / "products.fmb",
                      fs::copy_options::overwrite_existing);
    }
    // Runs a git command with qlt's registry; answers its exit code and standard output.
    std::pair<int, std::string> Git(const std::string& args) {
        // Standard output goes to a file in the repository, and standard error is dropped.
        const std::string out = (repo / "out.txt").string();
        // QUILLET_HOME is set for git, so the qlt processes it starts use the test's registry.
        const std::string command = "cd '" + repo.string() + "' && QUILLET_HOME='" +
                                    home.Path().string() + "' git " + args + " > '" + out +
                                    "' 2>/dev/null";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileText(out)};
    }

    fs::path repo = work.Path() / "repo";
};

TEST_F(GitTest, CompareServesAsDifftool) {
    // $LOCAL and $REMOTE stay inside double quotes so that git fills them in with the paths of the
    // two versions.
    ASSERT_EQ(0, Shell(std::string("git config difftool.qlt.cmd '") + QLT_EXE +
                           " -compare \"$LOCAL\" \"$REMOTE\"'",
                       repo));
    // -y skips git's prompt; --trust-exit-code passes qlt's exit code on to git.
    const auto [code, text] = Git("difftool -y -t qlt --trust-exit-code products.fmb");
    // git ends with an error of its own when the tool answers "different".
    EXPECT_NE(0, code);
    EXPECT_NE(std::string::npos, text.find("property Prompt: 'Unit price' <> 'Price'")) << text;
    EXPECT_NE(std::string::npos, text.find("Files are different")) << text;
}

TEST_F(GitTest, BrowseServesAsTextConversion) {
    // The attribute sends every .fmb file through the "forms" text conversion.
    WriteFileText((repo / ".gitattributes").string(), "*.fmb diff=forms\n");
    ASSERT_EQ(0,
              Shell(std::string("git config diff.forms.textconv '") + QLT_EXE + " -browse'", repo));
    const auto [code, text] = Git("diff products.fmb");
    EXPECT_EQ(0, code);
    EXPECT_NE(std::string::npos, text.find("\n-      Prompt (Text): Price\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\n+      Prompt (Text): Unit price\n")) << text;
    // No raw "<Item" markup in the diff shows that the browse text was compared, not the module
    // file.
    EXPECT_EQ(std::string::npos, text.find("<Item")) << text;
    // The committed version is read from a temporary folder: the module's line is the same.
    EXPECT_EQ(std::string::npos, text.find("\n-products.fmb")) << text;
    EXPECT_EQ(std::string::npos, text.find("\n+products.fmb")) << text;
}

}  // namespace

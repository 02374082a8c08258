/*
 * Checks the INI form of batch and project documents. Each starts with a header section holding
 * the signature. Each list then follows as a file-source section with ClassName, CurrentDir, Count
 * and numbered keys, in that order. Loading reads the same keys back. It also covers stale keys
 * left when a shorter list is saved, a project file standing in for the module list, and the
 * helpers that move selected list entries one place up or down together with their selection
 * flags.
 */
#include <gtest/gtest.h>

#include "core/document_header.h"
#include "core/nv_storage.h"
#include "operations/batch_operation.h"
#include "operations/project_document.h"
#include "temp_dir.h"

namespace {

// The header every saved document starts with.
const std::string kSignature = "[Header]\nSignature=" + std::to_string(kDocumentSignature) + "\n";

TEST(BatchDocumentTest, WritesSectionsAndKeysInOrderAndReadsThemBack) {
    TTempDir dir;
    const std::string file = dir.File("b.qlb");
    TBatchDocument batch;
    batch.Operations = {"a.qlo", "b.qlo"};
    batch.Files = {"x.fmb", "y.mmb"};
    batch.CurrentDir = "/src";
    TNvIniStorage storage(file);
    batch.SaveTo(storage);
    // The batch's CurrentDir is written only for Files, and Operations gets an empty one.
    EXPECT_EQ(kSignature +
                  "[Operations]\nClassName=TListViewFileSource\nCurrentDir=\nCount=2\n0=a.qlo\n"
                  "1=b.qlo\n[Files]\nClassName=TListViewFileSource\nCurrentDir=/src\nCount=2\n"
                  "0=x.fmb\n1=y.mmb\n",
              ReadFileText(file));

    TBatchDocument loaded;
    loaded.LoadFrom(storage);
    EXPECT_EQ(batch.Operations, loaded.Operations);
    EXPECT_EQ(batch.Files, loaded.Files);
    EXPECT_EQ("/src", loaded.CurrentDir);
    EXPECT_EQ("", loaded.ProjectFile);
}

// Saving 10 entries and then 3 leaves keys 3 to 9 in the file. Loading takes only Count=3 of them.
TEST(BatchDocumentTest, AShorterListLeavesTheOldKeysButReadsOnlyItsCount) {
    TTempDir dir;
    TNvIniStorage storage(dir.File("b.qlb"));
    TBatchDocument batch;
    for (int i = 0; i < 10; ++i)
        batch.Operations.push_back("op" + std::to_string(i) + ".qlo");
    batch.SaveTo(storage);
    batch.Operations.resize(3);
    batch.SaveTo(storage);
    EXPECT_EQ("op9.qlo", storage.Section("Operations")->ReadString("9", ""));
    TBatchDocument loaded;
    loaded.LoadFrom(storage);
    EXPECT_EQ(batch.Operations, loaded.Operations);
}

TEST(BatchDocumentTest, AProjectReplacesTheModuleList) {
    TTempDir dir;
    const std::string file = dir.File("b.qlb");
    TBatchDocument batch;
    // The spaces around the name are trimmed when it is written as Filename. Files is not written
    // at all once a project is set.
    batch.ProjectFile = " app.qlp ";
    batch.Files = {"ignored.fmb"};
    TNvIniStorage storage(file);
    batch.SaveTo(storage);
    EXPECT_EQ(kSignature +
                  "[Operations]\nClassName=TListViewFileSource\nCurrentDir=\nCount=0\n"
                  "[Files]\nClassName=TProjectFileSource\nCurrentDir=\nFilename=app.qlp\n",
              ReadFileText(file));
    TBatchDocument loaded;
    loaded.LoadFrom(storage);
    EXPECT_EQ("app.qlp", loaded.ProjectFile);
    EXPECT_TRUE(loaded.Files.empty());
    // The ClassName saved for Files decides which source CreateFileSource builds.
    EXPECT_EQ("TProjectFileSource", loaded.CreateFileSource()->ClassName());
}

TEST(ProjectDocumentTest, WritesHeaderAndFileListInOrderAndReadsThemBack) {
    TTempDir dir;
    const std::string file = dir.File("p.qlp");
    SaveProjectDocument(file, {"/work", {"a.fmb", "b.pll"}});
    EXPECT_EQ(kSignature +
                  "[FileSource]\nClassName=TListViewFileSource\nCurrentDir=/work\nCount=2\n"
                  "0=a.fmb\n1=b.pll\n",
              ReadFileText(file));
    const TProjectDocument loaded = LoadProjectDocument(file);
    EXPECT_EQ("/work", loaded.CurrentDir);
    EXPECT_EQ((std::vector<std::string>{"a.fmb", "b.pll"}), loaded.Files);
}

TEST(MoveSelectedTest, SelectedEntriesMoveOnePlaceAsABlock) {
    struct Case {
        const char* name;
        bool sooner;
        std::vector<bool> selected;
        std::vector<std::string> expected;
    };
    // A selected block moves one place as a unit. A block already at the end it moves toward stays
    // where it is. With only Q selected, Q moves ahead of P.
    const Case cases[] = {
        {"sooner, Q and R", true, {false, true, true}, {"Q", "R", "P"}},
        {"later, P and Q", false, {true, true, false}, {"R", "P", "Q"}},
        {"sooner, first stays", true, {true, true, false}, {"P", "Q", "R"}},
        {"later, last stays", false, {false, false, true}, {"P", "Q", "R"}},
        {"sooner, apart", true, {false, true, false}, {"Q", "P", "R"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> entries = {"P", "Q", "R"};
        std::vector<bool> selected = c.selected;
        (c.sooner ? MoveSelectedSooner : MoveSelectedLater)(entries, selected);
        EXPECT_EQ(c.expected, entries);
        // The selection moves with its entries.
        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(c.selected[entries[i][0] - 'P'], selected[i]);
    }
    std::vector<std::string> none;
    std::vector<bool> noneSelected;
    // An empty list must be accepted without failing; there is nothing to move.
    MoveSelectedLater(none, noneSelected);
}

}  // namespace

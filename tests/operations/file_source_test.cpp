/*
 * Checks the file sources that give an operation its list of modules, in their INI [FileSource]
 * form. The factory CreateFileSource picks the class by the saved ClassName and fills it from
 * storage. The list source can keep its entries in a row control. The project source rereads its
 * project file on every call, and it cuts each name at 256 characters.
 */
#include "operations/file_source.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace {

class FileSourceTest : public ::testing::Test {
  protected:
    TTempDir dir;
    std::string doc = dir.File("op.qlo");
};

TEST_F(FileSourceTest, ListSourceRoundTripAndLoadingTwiceAppends) {
    TListViewFileSource source;
    source.AddFile("/m/a.fmb");
    source.AddFile("b.fmb");
    source.SetCurrentDir("/work");
    TNvIniStorage storage(doc);
    source.SaveTo(storage);
    storage.Flush();
    EXPECT_EQ(
        "[FileSource]\nClassName=TListViewFileSource\nCurrentDir=/work\nCount=2\n0=/m/"
        "a.fmb\n1=b.fmb\n",
        ReadFileText(doc));

    // CreateFileSource has already loaded the two entries, so this second LoadFrom appends them
    // again and gives 4.
    auto loaded = CreateFileSource(storage);
    ASSERT_TRUE(loaded);
    loaded->LoadFrom(storage);
    ASSERT_EQ(4, loaded->Count());
    EXPECT_EQ("b.fmb", loaded->GetFile(3));
    // An index past the end gives an empty string, not an error.
    EXPECT_EQ("", loaded->GetFile(4));
    EXPECT_EQ("/work", loaded->WorkingDir());
}

TEST_F(FileSourceTest, ListSourceWithControlWritesStatusesOnly) {
    // A minimal row control: each row is a caption plus a status text.
    struct TControl : TFileListControl {
        std::vector<std::pair<std::string, std::string>> rows;
        int RowCount() override { return static_cast<int>(rows.size()); }
        std::string RowCaption(int row) override { return rows.at(row).first; }
        void SetRowStatus(int row, const std::string& text) override { rows.at(row).second = text; }
        void AddRow(const std::string& caption) override { rows.emplace_back(caption, ""); }
    } control;
    TListViewFileSource source(&control);
    source.AddFile("a.fmb");
    source.SetStatus(0, "Done");
    source.SetStatus(5, "Done");  // no such row: ignored
    EXPECT_EQ(1, source.Count());
    EXPECT_EQ("Done", control.rows[0].second);
}

TEST_F(FileSourceTest, ProjectSourceReadsTheProjectAtEveryQuestion) {
    const std::string project = dir.File("p.qlp");
    // The surrounding quotes are stripped from the file name.
    TProjectFileSource source("\"" + project + "\"");
    EXPECT_EQ(project, source.FileName);
    EXPECT_EQ(0, source.Count());  // no file yet

    const std::string longName(300, 'x');
    // Count comes from its key, not from the keys present, so the missing key 1 reads as an empty
    // name.
    WriteFileText(project, "[FileSource]\nCount=3\n0=a.fmb\n2=" + longName + "\n");
    EXPECT_EQ(3, source.Count());
    EXPECT_EQ("a.fmb", source.GetFile(0));
    EXPECT_EQ("", source.GetFile(1));
    EXPECT_EQ(std::string(256, 'x'), source.GetFile(2));

    // The cut counts characters, not bytes. The expected value is 257 bytes but, as the comment
    // says, 256 characters.
    WriteFileText(project, "[FileSource]\nCount=1\n0=\xC3\xA9" + std::string(260, 'y') + "\n");
    EXPECT_EQ(1, source.Count());
    EXPECT_EQ("\xC3\xA9" + std::string(255, 'y'), source.GetFile(0));  // 256 characters
}

TEST_F(FileSourceTest, ProjectAndSingleSourcesRoundTrip) {
    TNvIniStorage storage(doc);
    // The second argument names the section to use instead of FileSource.
    TProjectFileSource project("p.qlp", "Source2");
    project.CurrentDir = "/w";
    project.SaveTo(storage);
    auto loaded = CreateFileSource(storage, "Source2");
    ASSERT_TRUE(loaded);
    EXPECT_EQ("TProjectFileSource", loaded->ClassName());
    EXPECT_EQ("p.qlp", static_cast<TProjectFileSource&>(*loaded).FileName);
    EXPECT_EQ("/w", loaded->WorkingDir());

    TSingleFileSource single("");
    single.SaveTo(storage);
    auto one = CreateFileSource(storage);
    ASSERT_TRUE(one);
    // A single source counts one file even when its name is empty.
    EXPECT_EQ(1, one->Count());  // even with an empty name
    EXPECT_EQ("", one->GetFile(0));
    EXPECT_EQ("", one->WorkingDir());
}

TEST_F(FileSourceTest, UnknownOrMissingClassNameGivesNoSource) {
    TNvIniStorage storage(doc);
    EXPECT_FALSE(CreateFileSource(storage));
    // The base class writes only its ClassName, and the factory builds nothing for it.
    TFileSource base;
    base.SaveTo(storage);
    storage.Flush();
    EXPECT_EQ("[FileSource]\nClassName=TFileSource\n", ReadFileText(doc));
    EXPECT_FALSE(CreateFileSource(storage));
}

}  // namespace

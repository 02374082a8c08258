/*
 * Checks TElementSelection, a matrix with one row per object type and one column per property. Row
 * 0 holds general choices that count for every type. The matrix is stored in an [Elements] section
 * as one string of '0' and '1' per row. The fixture provides a fake client and an INI storage in a
 * temporary directory.
 */
#include "operations/element_selection.h"

#include <gtest/gtest.h>

#include "fake_client.h"
#include "temp_dir.h"

namespace {

class SelectionTest : public ::testing::Test {
  protected:
    TScopedFakeClient client;
    TTempDir dir;
    // `dir` must be declared before `storage`, because this initializer calls dir.File and members
    // are built in declaration order.
    TNvIniStorage storage{dir.File("op.qlo")};
};

TEST_F(SelectionTest, RowsGeneralAndTypeSelections) {
    TElementSelection sel;
    EXPECT_EQ(fkMaxType + 1, sel.TypeCount());
    EXPECT_EQ(fpMaxProp + 1, sel.PropCount());
    EXPECT_TRUE(sel.IsEmpty());
    EXPECT_FALSE(sel.Modified);

    sel.SetSelected(fkItem, fpPrompt, true);
    EXPECT_TRUE(sel.Modified);
    EXPECT_TRUE(sel.IsSelectedFor(fkItem, fpPrompt));
    EXPECT_FALSE(sel.IsSelectedFor(fkBlock, fpPrompt));
    // IsSelectedFor also looks at row 0, whereas IsSelected reads a single row only, as the checks
    // below show.
    sel.SetSelected(0, fpHint, true);
    EXPECT_TRUE(sel.IsSelectedFor(fkBlock, fpHint));
    // A type above the catalogue is touched only through row 0.
    EXPECT_TRUE(sel.IsSelectedFor(fkMaxType + 5, fpHint));
    EXPECT_FALSE(sel.IsSelectedFor(fkMaxType + 5, fpPrompt));
    sel.SetSelected(fkMaxType + 5, fpPrompt, true);  // ignored
    EXPECT_FALSE(sel.IsSelected(fkMaxType + 5, fpPrompt));

    // SelectTypeProps sets the columns that belong to the type and leaves the other rows as they
    // were.
    sel.SelectTypeProps(fkTrigger);
    EXPECT_TRUE(sel.IsSelected(fkTrigger, fpTriggerText));
    EXPECT_TRUE(sel.IsSelected(fkTrigger, fpNext));
    EXPECT_FALSE(sel.IsSelected(fkTrigger, fpPrompt));
    EXPECT_TRUE(sel.IsSelected(fkItem, fpPrompt));  // kept

    // ClearTypes empties the type rows but keeps row 0; ClearGeneral then empties row 0.
    sel.ClearTypes();
    EXPECT_FALSE(sel.IsSelected(fkItem, fpPrompt));
    EXPECT_TRUE(sel.IsSelected(0, fpHint));
    sel.ClearGeneral();
    EXPECT_TRUE(sel.IsEmpty());
    sel.SelectGeneral();
    for (int p = 0; p <= fpMaxProp; ++p)
        EXPECT_TRUE(sel.IsSelectedFor(fkCanvas, p));
    sel.ClearAll();
    EXPECT_TRUE(sel.IsEmpty());
}

TEST_F(SelectionTest, SaveAndLoadReproduceTheMatrix) {
    TElementSelection sel;
    sel.SetSelected(0, fpName, true);
    sel.SelectTypeProps(fkItem);
    sel.SaveTo(storage);
    storage.Flush();
    // Saving resets Modified.
    EXPECT_FALSE(sel.Modified);
    const std::string text = ReadFileText(dir.File("op.qlo"));
    EXPECT_NE(std::string::npos, text.find("\n0=01000000000000000\n"));
    EXPECT_NE(std::string::npos, text.find("\n3=11111000111011100\n"));

    TElementSelection loaded;
    // Loading replaces the whole matrix, not just the rows present in the file.
    loaded.SetSelected(fkCanvas, fpWidth, true);  // cleared by loading
    loaded.LoadFrom(storage);
    EXPECT_FALSE(loaded.Modified);
    for (int t = 0; t <= fkMaxType; ++t)
        for (int p = 0; p <= fpMaxProp; ++p)
            EXPECT_EQ(sel.IsSelected(t, p), loaded.IsSelected(t, p)) << t << " " << p;
}

TEST_F(SelectionTest, ShortLongAndOddRowsOnLoading) {
    // Row 0 is shorter than the columns, so the missing ones are clear. Row 2 has an odd character
    // and is longer than needed. Row 3 is empty, so it is all clear.
    WriteFileText(dir.File("op.qlo"), "[Elements]\n0=1\n2=0x1" + std::string(30, '1') + "\n3=\n");
    TElementSelection sel;
    sel.LoadFrom(storage);
    EXPECT_TRUE(sel.IsSelected(0, 0));
    EXPECT_FALSE(sel.IsSelected(0, 1));
    EXPECT_FALSE(sel.IsSelected(2, 1));  // any character but "1" clears
    EXPECT_TRUE(sel.IsSelected(2, 2));
    EXPECT_TRUE(sel.IsSelected(2, fpMaxProp));  // extra characters ignored
    EXPECT_FALSE(sel.IsSelected(3, 0));
}

}  // namespace

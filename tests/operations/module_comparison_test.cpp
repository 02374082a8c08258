/*
 * Checks the compare-options document, the value pool and cache trees used for module comparison,
 * and TModuleComparison::CompareCaches. Options save a header with the library name, one flag per
 * object type, and the element selection matrix. Loading rejects a file from another library, and
 * missing sections mean everything is selected. TValuePool gives each distinct value one number. A
 * cache tree groups children by type and stores property values as pool numbers, sharing a layout
 * between objects. CompareCaches walks two trees, matching children by name. It writes report
 * lines to a recording context and sets FilesDiffer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "core/document_header.h"
#include "core/nv_storage.h"
#include "fake_client.h"
#include "operations/compare_options.h"
#include "operations/module_comparison.h"
#include "recording_context.h"
#include "temp_dir.h"

namespace {

class CompareOptionsTest : public ::testing::Test {
  protected:
    TTempDir dir;
    TScopedFakeClient client;
    std::string file = dir.File("options.qlc");
};

TEST_F(CompareOptionsTest, SavesHeaderTypesAndSelectionInOrderAndLoadsThemBack) {
    TCompareOptions options;
    TElementSelection selection;
    selection.SetSelected(0, fpPrompt, true);
    selection.SetSelected(fkItem, fpWidth, true);
    options.Selection = &selection;
    // Choosing one type clears AllTypes.
    options.SetType(fkItem, true);
    EXPECT_FALSE(options.AllTypes);
    TNvIniStorage out(file);
    options.SaveTo(out);
    EXPECT_FALSE(options.AllProperties);

    std::string expected = "[Header]\nSignature=" + std::to_string(kDocumentSignature) +
                           "\nLibrary=fakelib\n[ObjectTypes]\n";
    // Type flags start at 1, while selection rows start at 0, the general row.
    for (int t = 1; t <= fkMaxType; ++t)
        expected += "Type" + std::to_string(t) + "=" + (t == fkItem ? "1" : "0") + "\n";
    expected += "[Elements]\n";
    for (int t = 0; t <= fkMaxType; ++t) {
        std::string row(fpMaxProp + 1, '0');
        if (t == 0)
            row[fpPrompt] = '1';
        if (t == fkItem)
            row[fpWidth] = '1';
        expected += std::to_string(t) + "=" + row + "\n";
    }
    EXPECT_EQ(expected, ReadFileText(file));

    TCompareOptions loaded;
    TNvIniStorage in(file);
    ASSERT_TRUE(loaded.LoadFrom(in));
    EXPECT_EQ(options.TypeSelected, loaded.TypeSelected);
    EXPECT_FALSE(loaded.AllTypes);
    EXPECT_FALSE(loaded.AllProperties);
    // Loading gives the options a selection of their own to compare against the saved one.
    ASSERT_NE(loaded.Selection, nullptr);
    for (int t = 0; t <= fkMaxType; ++t)
        for (int p = 0; p <= fpMaxProp; ++p)
            EXPECT_EQ(selection.IsSelected(t, p), loaded.Selection->IsSelected(t, p));
}

TEST_F(CompareOptionsTest, MissingKeysSelectEverythingAndAnotherLibraryLoadsNothing) {
    // Neither ObjectTypes nor Elements is present, so loading succeeds with all types and all
    // properties selected.
    WriteFileText(file, "[Header]\nSignature=1\nLibrary=fakelib\n");
    TCompareOptions empty;
    TNvIniStorage storage(file);
    ASSERT_TRUE(empty.LoadFrom(storage));
    EXPECT_TRUE(empty.AllTypes);
    EXPECT_TRUE(empty.AllProperties);

    // Another library makes LoadFrom fail and leave the defaults: all types and no selection.
    WriteFileText(file, "[Header]\nLibrary=otherlib\n[ObjectTypes]\nType3=1\n");
    TCompareOptions other;
    EXPECT_FALSE(other.LoadFrom(storage));
    EXPECT_TRUE(other.AllTypes);
    EXPECT_EQ(other.Selection, nullptr);
}

// A cache tree built by hand on `pool`: `children` are (type, name) pairs under the root.
std::unique_ptr<TQltObjectTree> Tree(const std::shared_ptr<TValuePool>& pool,
                                     std::vector<std::pair<int32_t, std::string>> children) {
    // The root is a Form Module named M, which is why reports name children as "M.A".
    auto root = std::make_unique<TQltObjectTree>(pool);
    root->ObjType = fkFormModule;
    root->SetName("M");
    for (auto& [type, name] : children)
        root->AddChild(type, name);
    return root;
}

TEST(ValuePoolTest, EqualValuesShareANumberAndEveryOtherValueHasItsOwn) {
    // Booleans and small numbers are filed apart from the others: values on either side of
    // that bound, and of different kinds with the same number, must neither merge nor split.
    const std::vector<TPropValue> values = {
        {TPropValue::kBoolean, 0, {}},         {TPropValue::kBoolean, 1, {}},
        {TPropValue::kNumeric, 0, {}},         {TPropValue::kNumeric, 1, {}},
        {TPropValue::kNumeric, -1, {}},        {TPropValue::kNumeric, 65535, {}},
        {TPropValue::kNumeric, 65536, {}},     {TPropValue::kNumeric, INT32_MIN, {}},
        {TPropValue::kNumeric, INT32_MAX, {}}, {TPropValue::kText, 0, ""},
        {TPropValue::kText, 0, "1"},           {TPropValue::kText, 0, std::string(40, 'x')},
    };
    TValuePool pool;
    std::vector<uint32_t> ids;
    // The second round must give back the same numbers as the first, so equal values are found
    // again rather than added twice.
    for (int round = 0; round < 2; ++round) {
        for (size_t k = 0; k < values.size(); ++k) {
            const uint32_t id = pool.Add(values[k]);
            if (round == 0)
                ids.push_back(id);
            EXPECT_EQ(ids[k], id) << k;
            EXPECT_EQ(values[k], pool[id]) << k;
        }
    }
    // After sorting, no two neighbours are equal, so all 12 values got distinct numbers.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids.end(), std::adjacent_find(ids.begin(), ids.end()));
}

TEST(ObjectCacheTest, ATreeKeepsEveryObjectAndValueInPlaceWhileItGrowsAndMerges) {
    // More objects and value numbers than one block of each holds, and merges that move an
    // object's values: what was stored first must still be there at the end.
    auto pool = std::make_shared<TValuePool>();
    auto root = Tree(pool, {});
    // Addresses are kept to check that no object moves while the group grows to 1000.
    std::vector<TQltObjectCache*> blocks;
    const TPropLayout props = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                               11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    for (int32_t k = 0; k < 1000; ++k) {
        TQltObjectCache& block = root->AddChild(fkBlock, "B" + std::to_string(k));
        block.SetValues(
            *pool, props,
            std::vector<uint32_t>(props.size(), pool->Add({TPropValue::kNumeric, k, {}})));
        // The item stores k directly as a value number; it is only compared, never looked up in
        // the pool.
        block.AddChild(fkItem, "I").SetValue(*pool, fpWidth, static_cast<uint32_t>(k));
        blocks.push_back(&block);
    }
    const uint32_t seven = pool->Add({TPropValue::kNumeric, 7, {}});
    // Property 20 is overwritten and 0 and 21 are new, so block 0 ends with 20 + 2 = 22 values.
    blocks[0]->SetValues(*pool, {0, 20, 21}, {seven, seven, seven});
    root->SetValue(*pool, fpWidth, seven);

    // All blocks share one type, so they sit in one group, in insertion order.
    ASSERT_EQ(1u, root->Groups.size());
    ASSERT_EQ(1000u, root->Groups[0].Items.size());
    for (int32_t k = 0; k < 1000; ++k) {
        const TQltObjectCache& block = *root->Groups[0].Items[static_cast<size_t>(k)];
        EXPECT_EQ(blocks[static_cast<size_t>(k)], &block);
        EXPECT_EQ("B" + std::to_string(k), block.Name);
        EXPECT_EQ(root.get(), block.Parent);
        const size_t expectedCount = k == 0 ? 22 : 20;
        ASSERT_EQ(expectedCount, block.ValueCount());
        for (int32_t prop = 1; prop <= 19; ++prop)
            EXPECT_EQ(k, (*pool)[*block.Value(prop)].Num);
        EXPECT_EQ(k == 0 ? 7 : k, (*pool)[*block.Value(20)].Num);
        const TQltObjectCache& item = *block.Groups[0].Items[0];
        EXPECT_EQ(&block, item.Parent);
        EXPECT_EQ(static_cast<uint32_t>(k), *item.Value(fpWidth));
    }
    EXPECT_EQ(seven, *blocks[0]->Value(21));
    EXPECT_EQ(seven, *root->Value(fpWidth));
}

// New A#2 and old A#1 have Width 5; old A#2 has 7.
TEST(CompareCachesTest, DuplicateNamesAreComparedWithTheFirstOldChildOfThatName) {
    TScopedFakeClient client;
    auto pool = std::make_shared<TValuePool>();
    auto newer = Tree(pool, {{fkBlock, "A"}, {fkBlock, "A"}});
    auto older = Tree(pool, {{fkBlock, "A"}, {fkBlock, "A"}});
    const uint32_t five = pool->Add({TPropValue::kNumeric, 5, {}});
    newer->Groups[0].Items[1]->SetValue(*pool, fpWidth, five);
    older->Groups[0].Items[0]->SetValue(*pool, fpWidth, five);
    older->Groups[0].Items[1]->SetValue(*pool, fpWidth, pool->Add({TPropValue::kNumeric, 7, {}}));

    TRecordingContext ctx;
    // Default options: nothing is filtered out.
    TModuleComparison comparison(ctx, {});
    comparison.CompareCaches(*newer, *older);
    // The first new A lacks the Width of the first old A; the second matches it; the second
    // old A is never looked at nor reported deleted.
    const std::vector<std::string> expected = {
        "differences in Block M.A",
        std::string("property ") + TFakeForms::PropName(fpWidth) + ": (not set) <> 5"};
    EXPECT_EQ(expected, ctx.lines);
    EXPECT_TRUE(comparison.FilesDiffer);
}

// Each tree has 12 children: first, B1 to B9, `before` and `last`.
TEST(CompareCachesTest, ChildrenOfLargeGroupsAreMatchedWithTheFirstOldChildOfTheirName) {
    // Groups past the size that is scanned are matched through a table of names; duplicates,
    // additions and deletions must come out as they do for small groups. The last new child
    // and the first old child have a Width of 5; every other child has none.
    std::vector<std::string> middle;
    for (int k = 1; k <= 9; ++k)
        middle.push_back("B" + std::to_string(k));
    auto names = [&](const char* first, const char* before, const char* last) {
        std::vector<std::string> all = {first};
        all.insert(all.end(), middle.begin(), middle.end());
        all.push_back(before);
        all.push_back(last);
        return all;
    };
    const std::string width = std::string("property ") + TFakeForms::PropName(fpWidth);
    struct Case {
        const char* name;
        std::vector<std::string> newer, older, expected;
    };
    const Case cases[] = {
        {"same names, a duplicate",
         names("A", "C", "A"),
         names("A", "C", "A"),
         {"differences in Block M.A", width + ": (not set) <> 5"}},
        {"one added, one deleted, a duplicate",
         names("A", "N", "A"),
         names("A", "D", "A"),
         {"differences in Form Module M", "different child object names (Block)",
          "new: A B1 B2 B3 B4 B5 B6 B7 B8 B9 N A", "old: A B1 B2 B3 B4 B5 B6 B7 B8 B9 D A",
          "differences in Block M.A", width + ": (not set) <> 5", "new Block M.N in Form Module M",
          "deleted Block M.D in Form Module M"}},
        {"last child renamed",
         names("A", "C", "E"),
         names("A", "C", "F"),
         {"differences in Form Module M", "different child object names (Block)",
          "new: A B1 B2 B3 B4 B5 B6 B7 B8 B9 C E", "old: A B1 B2 B3 B4 B5 B6 B7 B8 B9 C F",
          "differences in Block M.A", width + ": (not set) <> 5", "new Block M.E in Form Module M",
          "deleted Block M.F in Form Module M"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TScopedFakeClient client;
        auto pool = std::make_shared<TValuePool>();
        auto tree = [&](const std::vector<std::string>& children) {
            std::vector<std::pair<int32_t, std::string>> pairs;
            for (const auto& name : children)
                pairs.emplace_back(fkBlock, name);
            return Tree(pool, pairs);
        };
        auto newer = tree(row.newer);
        auto older = tree(row.older);
        const uint32_t five = pool->Add({TPropValue::kNumeric, 5, {}});
        newer->Groups[0].Items.back()->SetValue(*pool, fpWidth, five);
        older->Groups[0].Items.front()->SetValue(*pool, fpWidth, five);
        TRecordingContext ctx;
        TModuleComparison comparison(ctx, {});
        comparison.CompareCaches(*newer, *older);
        EXPECT_EQ(row.expected, ctx.lines);
    }
}

TEST(CompareCachesTest, ObjectsOfOneLayoutDifferWhereEitherHasAValueOfItsOwn) {
    // An object keeps only the values where it differs from those its layout's objects share
    // (here: those of S, stored first): every place where either side has one of its own must
    // be compared, and nothing else reported.
    const TPropLayout props = {fpWidth, fpPrompt, fpHeight};
    struct Case {
        const char* name;
        std::vector<int32_t> newer, older;
        std::vector<int32_t> differing;
    };
    const Case cases[] = {
        {"both as shared", {1, 2, 3}, {1, 2, 3}, {}},
        {"the same own value", {7, 2, 3}, {7, 2, 3}, {}},
        {"own values at other places", {1, 9, 3}, {1, 2, 8}, {fpPrompt, fpHeight}},
        {"own values at the same place", {7, 2, 3}, {8, 2, 3}, {fpWidth}},
        {"an own value against the shared one", {1, 2, 3}, {1, 2, 5}, {fpHeight}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TScopedFakeClient client;
        auto pool = std::make_shared<TValuePool>();
        auto ids = [&](const std::vector<int32_t>& numbers) {
            std::vector<uint32_t> made;
            for (const int32_t n : numbers)
                made.push_back(pool->Add({TPropValue::kNumeric, n, {}}));
            return made;
        };
        auto newer = Tree(pool, {{fkBlock, "S"}, {fkBlock, "X"}});
        auto older = Tree(pool, {{fkBlock, "S"}, {fkBlock, "X"}});
        for (auto* tree : {newer.get(), older.get()})
            tree->Groups[0].Items[0]->SetValues(*pool, props, ids({1, 2, 3}));
        newer->Groups[0].Items[1]->SetValues(*pool, props, ids(row.newer));
        older->Groups[0].Items[1]->SetValues(*pool, props, ids(row.older));

        std::vector<std::string> expected;
        // Expected lines follow the layout order, and the header comes only before the first
        // difference.
        for (size_t k = 0; k < props.size(); ++k) {
            if (std::find(row.differing.begin(), row.differing.end(), props[k]) ==
                row.differing.end())
                continue;
            if (expected.empty())
                expected.push_back("differences in Block M.X");
            expected.push_back(std::string("property ") + TFakeForms::PropName(props[k]) + ": " +
                               std::to_string(row.newer[k]) + " <> " +
                               std::to_string(row.older[k]));
        }
        TRecordingContext ctx;
        TModuleComparison comparison(ctx, {});
        comparison.CompareCaches(*newer, *older);
        EXPECT_EQ(expected, ctx.lines);
    }
}

TEST(CompareCachesTest, PropertyZeroAndEqualValuesOfSeparatePoolsAreNoDifference) {
    TScopedFakeClient client;
    auto newPool = std::make_shared<TValuePool>();
    auto oldPool = std::make_shared<TValuePool>();
    auto newer = Tree(newPool, {});
    auto older = Tree(oldPool, {});
    // The extra value added first to the new pool means the two "Same" values need not get the
    // same number in the two pools. The comparison must therefore look at the values, not the
    // numbers.
    newPool->Add({TPropValue::kText, 0, "padding"});
    // Property 0 is set on the new side only, yet no difference may be reported for it.
    newer->SetValue(*newPool, 0, newPool->Add({TPropValue::kText, 0, "x"}));
    newer->SetValue(*newPool, fpPrompt, newPool->Add({TPropValue::kText, 0, "Same"}));
    older->SetValue(*oldPool, fpPrompt, oldPool->Add({TPropValue::kText, 0, "Same"}));
    TRecordingContext ctx;
    TModuleComparison comparison(ctx, {});
    comparison.CompareCaches(*newer, *older);
    EXPECT_TRUE(ctx.lines.empty());
    EXPECT_FALSE(comparison.FilesDiffer);
}

}  // namespace

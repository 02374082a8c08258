/*
 * Tests for TOpFilter: how the object-type and owner-type filters and the property records decide
 * whether an object passes, how a record is rendered as condition text, how numeric ranges are
 * checked, and how a filter is saved to and loaded from an ini storage. Each fixture test builds a
 * small fake forms world of a module, a block and an item through TScopedFakeClient. It then wraps
 * a handle and asks FilterPasses for a TFilterResult. The cases show that records on the same
 * property form a group that matches if any record in it matches, and that every group must match.
 */
#include "operations/op_filter.h"

#include <gtest/gtest.h>

#include "fake_client.h"
#include "operations/element_selection.h"
#include "operations/value_operators.h"
#include "recording_context.h"
#include "temp_dir.h"

namespace {

// Builds a numeric record: ONC1/Find is the first comparison and ONC2/Find2 an optional second
// one, with both codes narrowed to uint8_t. When parent is true, ParentProperty is set and the
// record is meant to be read from the object's owner.
std::unique_ptr<TOpFilterRecord> NumRecord(int32_t prop, int onc1, int32_t find, int onc2 = 0,
                                           int32_t find2 = 0, bool parent = false) {
    auto r = std::make_unique<TOpFilterRecord>();
    r->ParentProperty = parent;
    r->Property = prop;
    r->Type = qptNumeric;
    r->ONC1 = static_cast<uint8_t>(onc1);
    r->Find = find;
    r->ONC2 = static_cast<uint8_t>(onc2);
    r->Find2 = find2;
    return r;
}

// Builds a text record whose OTC code compares the property with Text, optionally ignoring case.
// When parent is true, the property is read from the owner.
std::unique_ptr<TOpFilterRecord> TextRecord(int32_t prop, int otc, const std::string& text,
                                            bool ignoreCase = false, bool parent = false) {
    auto r = std::make_unique<TOpFilterRecord>();
    r->ParentProperty = parent;
    r->Property = prop;
    r->Type = qptText;
    r->OTC = static_cast<uint8_t>(otc);
    r->Text = text;
    r->IgnoreCase = ignoreCase;
    return r;
}

// The item's width 2 and prompt "Customer Name", and the block's hint, are the values every case
// below compares against. The module is marked loaded before any object is wrapped.
class FilterTest : public ::testing::Test {
  protected:
    FilterTest() {
        mod = w.AddModule("a.fmb", "MOD");
        blk = w.Add(mod, fkBlock, "BLK");
        w.SetText(blk, fpHint, "block hint");
        item = w.Add(blk, fkItem, "ITEM");
        w.SetNum(item, fpWidth, 2);
        w.SetText(item, fpPrompt, "Customer Name");
        w.Node(mod).loaded = true;
    }
    // Wraps the handle and passes the node's own type as the object type, so type filters are
    // checked against the fake world's kind.
    TFilterResult Passes(int32_t h, const TElementSelection* sel = nullptr) {
        auto obj = w.Wrap(h);
        return filter.FilterPasses(obj.Get(), w.Node(h).type, sel);
    }

    TScopedFakeClient client;
    TFakeForms& w = *client.world;
    int32_t mod, blk, item;
    TOpFilter filter;
};

// With no records and no type filter the item passes by records. A selected property in the
// selection makes it pass at once, but only while ObjectType is unset. A set ParentObjectType
// alone fails the module, which has no owner, and the block, whose owner is a module.
TEST_F(FilterTest, TypeFiltersAndThePassAtOnce) {
    TElementSelection sel;
    EXPECT_EQ(TFilterResult::PassesRecords, Passes(item));
    sel.SetSelected(0, fpPrompt, true);
    EXPECT_EQ(TFilterResult::PassesAtOnce, Passes(item, &sel));
    filter.ObjectType = fkItem;
    EXPECT_EQ(TFilterResult::Fails, Passes(blk, &sel));
    EXPECT_EQ(TFilterResult::PassesRecords, Passes(item, &sel));
    filter.ParentObjectType = fkBlock;
    EXPECT_EQ(TFilterResult::PassesRecords, Passes(item, &sel));
    filter.ObjectType = 0;
    EXPECT_EQ(TFilterResult::Fails, Passes(mod, &sel));  // no owner
    EXPECT_EQ(TFilterResult::Fails, Passes(blk, &sel));  // owner is a module
}

// Width 1 or width 2 is one OR group, so width 2 passes and width 3 fails. The case-insensitive
// prompt pattern and the owner's hint are further groups that are ANDed in.
TEST_F(FilterTest, RecordsOfAGroupCombineByOrGroupsByAnd) {
    filter.Add(NumRecord(fpWidth, nc1Equal, 1));
    filter.Add(NumRecord(fpWidth, nc1Equal, 2));
    EXPECT_EQ(TFilterResult::PassesRecords, Passes(item));
    w.SetNum(item, fpWidth, 3);
    EXPECT_EQ(TFilterResult::Fails, Passes(item));
    w.SetNum(item, fpWidth, 1);
    filter.Add(TextRecord(fpPrompt, otLike, "CUST%", true));
    EXPECT_EQ(TFilterResult::PassesRecords, Passes(item));
    filter.Add(TextRecord(fpHint, otContains, "block", false, true));  // on the owner
    EXPECT_EQ(TFilterResult::PassesRecords, Passes(item));
    w.SetText(blk, fpHint, "other");
    EXPECT_EQ(TFilterResult::Fails, Passes(item));
    // A later record on the property of the first group belongs to that group.
    w.SetText(blk, fpHint, "block");
    filter.Add(NumRecord(fpWidth, nc1Equal, 4));
    w.SetNum(item, fpWidth, 4);
    EXPECT_EQ(TFilterResult::PassesRecords, Passes(item));
    w.SetNum(item, fpWidth, 1);
    // A failing read makes the record not match.
    w.AddFault({"GetTextProp", "ITEM", fpPrompt, TFaultKind::Status, 1});
    EXPECT_EQ(TFilterResult::Fails, Passes(item));
}

// A parent record is skipped when the object has no owner, so the module still passes.
TEST_F(FilterTest, AParentConditionOnAnObjectWithoutOwnerIsPassedOver) {
    filter.Add(TextRecord(fpHint, otEqual, "x", false, true));
    EXPECT_EQ(TFilterResult::PassesRecords, Passes(mod));
    // An object that lacks the property fails the condition.
    filter.Clear();
    // The item has no trigger text, so even an is-empty test on it fails rather than passing.
    filter.Add(TextRecord(fpTriggerText, otIsEmpty, ""));
    EXPECT_EQ(TFilterResult::Fails, Passes(item));
}

// Like is case-sensitive unless IgnoreCase is set. Contains with empty text never matches, while
// does-not-contain with empty text passes. A code outside the named ones fails.
TEST_F(FilterTest, TextComparisons) {
    struct Case {
        const char* name;
        int otc;
        const char* text;
        bool ignoreCase;
        bool passes;  // against "Customer Name"
    };
    const Case cases[] = {
        {"like", otLike, "Cust%", false, true},
        {"like case", otLike, "CUST%", false, false},
        {"equal ignore case", otEqual, "customer name", true, true},
        {"contains", otContains, "mer N", false, true},
        {"contains empty", otContains, "", false, false},
        {"not like", otNotLike, "Cust%", false, false},
        {"not equal", otNotEqual, "x", false, true},
        {"does not contain empty", otNotContains, "", false, true},
        {"does not contain ignore case", otNotContains, "NAME", true, false},
        {"is empty", otIsEmpty, "", false, false},
        {"is not empty", otIsNotEmpty, "", false, true},
        {"unknown code", 9, "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing before each case leaves one record, so that record alone decides the result.
        filter.Clear();
        filter.Add(TextRecord(fpPrompt, c.otc, c.text, c.ignoreCase));
        EXPECT_EQ(c.passes ? TFilterResult::PassesRecords : TFilterResult::Fails, Passes(item));
    }
}

// A default boolean record renders as "False". The second numeric bound shows after ">" but is
// dropped after "<". Ignore case adds a suffix, is-not-empty omits the text, and an object record
// renders empty.
TEST(FilterText, ConditionTexts) {
    TOpFilterRecord r;
    r.Type = qptBoolean;
    EXPECT_EQ("False", ConditionText(r));
    r = *NumRecord(fpWidth, nc1Greater, 5, nc2LessEqual, 9);
    EXPECT_EQ("> 5 and <= 9", ConditionText(r));
    r = *NumRecord(fpWidth, nc1Less, 5, nc2LessEqual, 9);
    EXPECT_EQ("< 5", ConditionText(r));
    r = *TextRecord(fpPrompt, otLike, "ABC%", true);
    EXPECT_EQ("like ABC% ( ignore case)", ConditionText(r));
    r = *TextRecord(fpPrompt, otIsNotEmpty, "ignored", true);
    EXPECT_EQ("is not empty", ConditionText(r));
    r.Type = qptObject;
    EXPECT_EQ("", ConditionText(r));
}

// Strict bounds are turned into inclusive ones: ">5 and <6" gives 6 .. 5 and ">9 and <=1" gives 10
// .. 1, both empty and reported. ">=5 and <=5" is the valid range 5 .. 5, so only two lines appear
// and the check returns false.
TEST(FilterRanges, InvalidRangesAreReported) {
    TOpFilter filter;
    filter.Add(NumRecord(fpWidth, nc1Greater, 5, nc2Less, 6));
    filter.Add(NumRecord(fpWidth, nc1GreaterEqual, 5, nc2LessEqual, 5));
    filter.Add(NumRecord(fpWidth, nc1Greater, 9, nc2LessEqual, 1));
    TRecordingContext ctx;
    EXPECT_FALSE(filter.CheckFilterRanges(ctx));
    const std::vector<std::string> expected = {
        "Invalid range (6 .. 5) in numeric filter expression",
        "Invalid range (10 .. 1) in numeric filter expression",
    };
    EXPECT_EQ(expected, ctx.lines);
}

TEST(FilterDocument, SaveLoadKeepsQuotedTextsAndLeavesExtraSections) {
    TTempDir dir;
    TNvIniStorage storage(dir.File("op.qlo"));
    TOpFilter filter;
    filter.ObjectType = fkItem;
    filter.ParentObjectType = fkBlock;
    auto b = std::make_unique<TOpFilterRecord>();
    b->Type = qptBoolean;
    b->Property = fpVisible;
    b->BoolValue = true;
    filter.Add(std::move(b));
    filter.Add(NumRecord(fpWidth, nc1Greater, -5, nc2Less, 7, true));
    filter.Add(TextRecord(fpPrompt, otEqual, "'Y'", true));
    filter.Add(TextRecord(fpHint, otContains, " padded "));
    // Flush writes the storage to disk before the raw file text is searched.
    filter.SaveTo(storage);
    storage.Flush();
    // The third record is in section Filter2, so sections are numbered from zero. The text value
    // is written in double quotes, so its own single quotes survive.
    EXPECT_NE(std::string::npos, ReadFileText(dir.File("op.qlo"))
                                     .find("[Filter2]\nParentProperty=0\nProperty=4\nType=3\nOTC="
                                           "1\nFind=\"'Y'\"\nIgnoreCase=1\n"));

    TOpFilter loaded;
    loaded.LoadFrom(storage);
    ASSERT_EQ(4, loaded.Count());
    EXPECT_EQ(fkItem, loaded.ObjectType);
    EXPECT_EQ(fkBlock, loaded.ParentObjectType);
    EXPECT_TRUE(loaded.Records(0).BoolValue);
    EXPECT_TRUE(loaded.Records(1).ParentProperty);
    EXPECT_EQ(-5, loaded.Records(1).Find);
    EXPECT_EQ(nc2Less, loaded.Records(1).ONC2);
    EXPECT_EQ(7, loaded.Records(1).Find2);
    EXPECT_EQ("'Y'", loaded.Records(2).Text);  // the literal keeps its quotes
    EXPECT_TRUE(loaded.Records(2).IgnoreCase);
    EXPECT_EQ(" padded ", loaded.Records(3).Text);

    // Saving fewer records leaves the old sections; reading goes by the count.
    TOpFilter shorter;
    shorter.Add(TextRecord(fpPrompt, otLike, "A%"));
    shorter.SaveTo(storage);
    storage.Flush();
    EXPECT_NE(std::string::npos, ReadFileText(dir.File("op.qlo")).find("[Filter3]"));
    TOpFilter again;
    again.LoadFrom(storage);
    EXPECT_EQ(1, again.Count());
    // LoadFrom does not clear first, so a second load appends the same record again.
    again.LoadFrom(storage);
    EXPECT_EQ(2, again.Count());  // loading appends
}

}  // namespace

// d2fobgv_GetValues against d2fobhp_HasProp and the single getters, over every object of the
// sample modules and of a small module with the harder cases; d2fobgc_GetValueChanges with
// d2fobgs_GetSharedValues, and d2fobrt_ReadTree, against d2fobgv_GetValues and the walk one
// call at a time.

#include <algorithm>
#include <cstring>
#include <vector>

#include "d2f_fixture.h"

using namespace d2f10;

namespace {

// What the single calls answer for one entry of a request; found = false when the object
// does not have the property.
struct TExpected {
    bool found = false;
    d2fstatus status = D2FS_SUCCESS;
    int32_t number = 0;
    std::string text;
};

// A module with the harder cases: escaped texts, an unknown value name, a value that is no
// Boolean, a list item whose element count is not written, a property class with properties
// of other types, a block whose DML data name defaults to its query data source, an item
// subclassed from another; items of one kind whose attributes come in other orders, go
// missing, and repeat or change their value names.
const char* const kHardModule = R"(<?xml version = '1.0' encoding = 'UTF-8'?>
<Module version="101020002" xmlns="http://xmlns.oracle.com/Forms">
   <FormModule Name="HARD" Title="a &amp;amp; b&amp;#10;second line">
      <Block Name="B" QueryDataSourceName="EMP">
         <Item Name="I1" Prompt="Own" Bevel="Sideways" Enabled="maybe"/>
         <Item Name="I2" Bevel="lowered" Width="80" Prompt="Two"/>
         <Item Name="I3" Width="90" Bevel="Sideways"/>
         <Item Name="I4" Bevel="2" Enabled="true"/>
         <Item Name="I5" Bevel="" Enabled="true"/>
         <Item Name="I6" Bevel="Inset" Enabled="true"/>
         <Item Name="I7" Bevel="Plain" Enabled="true"/>
         <Item Name="L" ItemType="List Item">
            <ListItemElement Index="1" Name="A" Value="1"/>
            <ListItemElement Index="2" Name="B" Value="2"/>
         </Item>
         <Item Name="C" ItemType="Check Box" CheckBoxMapping="Checked"/>
         <Item Name="S" ParentName="I2" ParentType="15" Prompt="Sub"/>
      </Block>
      <PropertyClass Name="PC" Prompt="P" Width="80" Enabled="false"/>
   </FormModule>
</Module>
)";

class TD2fValuesTest : public TD2fTest {
  protected:
    // Every simple property of the catalogue, as its own type, then each again as the next
    // type (which it mostly is not), then one as a type without a getter.
    void SetUp() override {
        TD2fTest::SetUp();
        for (int p = 0; p <= 0xFFFF; ++p) {
            const int32_t type = d2fprgt_GetType(ctx_, static_cast<d2fprop>(p)) & 0xFF;
            if (type == D2FP_TYPE_OBJECT && p != kOwner && p != kNext)
                objectProps_.push_back(static_cast<d2fprop>(p));
            if (type >= D2FP_TYPE_BOOLEAN && type <= D2FP_TYPE_TEXT) {
                props_.push_back(static_cast<d2fprop>(p));
                types_.push_back(type);
            }
        }
        const size_t simple = props_.size();
        ASSERT_GT(simple, 100u);
        for (size_t i = 0; i < simple; ++i) {
            props_.push_back(props_[i]);
            types_.push_back(types_[i] % 3 + 1);
        }
        props_.push_back(kName);
        types_.push_back(D2FP_TYPE_OBJECT);
    }

    TExpected One(d2fob object, d2fprop prop, int32_t type) {
        TExpected e;
        e.found = d2fobhp_HasProp(ctx_, object, prop) == D2FS_YES;
        if (!e.found)
            return e;
        if (type == D2FP_TYPE_BOOLEAN) {
            d2fbool b = 0;
            e.status = d2fobgb_GetBoolProp(ctx_, object, prop, &b);
            e.number = b != 0;
        } else if (type == D2FP_TYPE_NUMBER) {
            e.status = d2fobgn_GetNumProp(ctx_, object, prop, &e.number);
        } else if (type == D2FP_TYPE_TEXT) {
            char* text = nullptr;
            e.status = d2fobgt_GetTextProp(ctx_, object, prop, &text);
            e.text = text ? text : "";
        } else {
            e.status = D2FS_BAD_ARGUMENT;
        }
        if (e.status != D2FS_SUCCESS) {
            e.number = 0;
            e.text.clear();
        }
        return e;
    }

    // Checks the bulk read of `object` entry by entry; counts the entries found.
    void Check(d2fob object, const std::string& what) {
        SCOPED_TRACE(what);
        std::vector<d2fpval> values(props_.size());
        int32_t found = -1;
        ASSERT_EQ(d2fobgv_GetValues(ctx_, object, props_.data(), types_.data(),
                                    static_cast<int32_t>(props_.size()), values.data(), &found),
                  D2FS_SUCCESS);
        // Copied first: the single getters below hand out texts of their own.
        std::vector<TExpected> got(props_.size());
        for (int32_t k = 0; k < found; ++k) {
            const d2fpval& v = values[static_cast<size_t>(k)];
            ASSERT_TRUE(k == 0 || v.index > values[static_cast<size_t>(k) - 1].index);
            got[static_cast<size_t>(v.index)] = {true, v.status, v.number, v.text ? v.text : ""};
        }
        ExpectChangesAnswer(object, values, found);
        for (size_t i = 0; i < props_.size(); ++i) {
            const TExpected want = One(object, props_[i], types_[i]);
            const TExpected& have = got[i];
            ASSERT_EQ(want.found, have.found) << "property " << props_[i] << " as " << types_[i];
            EXPECT_EQ(want.status, have.status) << "property " << props_[i] << " as " << types_[i];
            EXPECT_EQ(want.number, have.number) << "property " << props_[i];
            EXPECT_EQ(want.text, have.text) << "property " << props_[i];
        }
        found_ += found;
    }

    // A copy of an answer's entry, with its text.
    struct TEntry {
        int32_t index;
        d2fstatus status;
        int32_t number;
        std::string text;
        bool operator==(const TEntry&) const = default;
    };
    static std::vector<TEntry> Entries(const d2fpval* values, int32_t count) {
        std::vector<TEntry> entries;
        for (int32_t k = 0; k < count; ++k)
            entries.push_back({values[k].index, values[k].status, values[k].number,
                               values[k].text ? values[k].text : "(none)"});
        return entries;
    }

    // d2fobgc_GetValueChanges over the shared entries answers the `count` entries `values`.
    void ExpectChangesAnswer(d2fob object, const std::vector<d2fpval>& values, int32_t count) {
        const std::vector<TEntry> want = Entries(values.data(), count);
        std::vector<d2fpval> own(props_.size());
        int32_t shared = -1;
        int32_t found = -1;
        ASSERT_EQ(d2fobgc_GetValueChanges(ctx_, object, props_.data(), types_.data(),
                                          static_cast<int32_t>(props_.size()), &shared, own.data(),
                                          &found),
                  D2FS_SUCCESS);
        std::vector<TEntry> have = Entries(own.data(), found);
        if (shared != 0) {
            std::vector<d2fpval> base(props_.size());
            int32_t baseFound = -1;
            ASSERT_EQ(d2fobgs_GetSharedValues(ctx_, shared, base.data(),
                                              static_cast<int32_t>(base.size()), &baseFound),
                      D2FS_SUCCESS);
            // Own entries replace the shared entries of their index.
            for (const TEntry& b : Entries(base.data(), baseFound))
                if (std::none_of(have.begin(), have.end(),
                                 [&](const TEntry& h) { return h.index == b.index; }))
                    have.push_back(b);
            std::sort(have.begin(), have.end(),
                      [](const TEntry& a, const TEntry& b) { return a.index < b.index; });
        }
        ASSERT_EQ(want.size(), have.size());
        for (size_t k = 0; k < want.size(); ++k)
            EXPECT_TRUE(want[k] == have[k]) << "entry of property " << props_[want[k].index];
    }

    // Checks `object` and everything it owns, through the object properties and Next.
    void CheckTree(d2fob object, const std::string& path) {
        walked_.push_back(object);
        Check(object, path);
        for (const d2fprop prop : objectProps_) {
            if (d2fobhp_HasProp(ctx_, object, prop) != D2FS_YES)
                continue;
            d2fob child = 0;
            d2fobgo_GetObjProp(ctx_, object, prop, &child);
            while (child) {
                d2fob owner = 0;
                d2fobgo_GetObjProp(ctx_, child, kOwner, &owner);
                if (owner != object)
                    break;
                CheckTree(child, path + "/" + GetText(child, kName));
                d2fob next = 0;
                d2fobgo_GetObjProp(ctx_, child, kNext, &next);
                child = next;
            }
        }
    }

    std::vector<d2fprop> props_;
    std::vector<int32_t> types_;
    std::vector<d2fprop> objectProps_;
    long found_ = 0;
    // The objects CheckTree reached, in its order.
    std::vector<d2fob> walked_;
};

TEST_F(TD2fValuesTest, AnswersAsHasPropAndTheSingleGettersOverTheSamples) {
    CheckTree(LoadForm("orders.fmb"), "orders");
    CheckTree(LoadForm("customers.fmb"), "customers");
    CheckTree(LoadForm("products.fmb"), "products");
    CheckTree(LoadLibrary("stdlib.olb"), "stdlib");
    d2fob menu = 0;
    ASSERT_EQ(d2fmmdld_Load(ctx_, &menu, File("ordmenu.mmb").c_str()), D2FS_SUCCESS);
    CheckTree(menu, "ordmenu");
    // A free-standing coordinate system keeps its settings outside the modules.
    d2fob coord = 0;
    ASSERT_EQ(d2fcrdcr_Create(ctx_, &coord), D2FS_SUCCESS);
    ASSERT_EQ(d2fobsn_SetNumProp(ctx_, coord, kCellWidth, 9), D2FS_SUCCESS);
    Check(coord, "coordinate system");
    EXPECT_GT(found_, 1000);
}

TEST_F(TD2fValuesTest, AnswersAsTheSingleGettersForTheHarderCases) {
    WriteFileText(File("hard.fmb"), kHardModule);
    CheckTree(LoadForm("hard.fmb"), "hard");
    // Asked twice, the answers come from what the first read learnt.
    CheckTree(LoadForm("hard.fmb"), "hard again");
}

TEST_F(TD2fValuesTest, RefusesBadArgumentsAndUnknownObjects) {
    const d2fob form = LoadForm("orders.fmb");
    d2fprop prop = kName;
    int32_t type = D2FP_TYPE_TEXT;
    d2fpval value{};
    int32_t found = 7;
    EXPECT_EQ(d2fobgv_GetValues(ctx_, form, &prop, &type, 1, &value, nullptr), D2FS_BAD_ARGUMENT);
    EXPECT_EQ(d2fobgv_GetValues(ctx_, form, nullptr, &type, 1, &value, &found), D2FS_BAD_ARGUMENT);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(d2fobgv_GetValues(ctx_, form, &prop, &type, -1, &value, &found), D2FS_BAD_ARGUMENT);
    EXPECT_EQ(d2fobgv_GetValues(ctx_, 999999, &prop, &type, 1, &value, &found), D2FS_WRONG_OBJECT);
    EXPECT_EQ(d2fobgv_GetValues(ctx_ + 1000, form, &prop, &type, 1, &value, &found),
              D2FS_BAD_CONTEXT);
    ASSERT_EQ(d2fobgv_GetValues(ctx_, form, &prop, &type, 1, &value, &found), D2FS_SUCCESS);
    ASSERT_EQ(found, 1);
    EXPECT_STREQ(value.text, "ORDERS");
}

}  // namespace

namespace {

TEST_F(TD2fValuesTest, ReadsATreeAsTheWalkOneCallAtATime) {
    // Every type asks every simple property; the object properties lead to the children.
    constexpr int32_t kTypes = 256;
    const auto count = static_cast<int32_t>(props_.size());
    std::vector<int32_t> counts(kTypes, count);
    std::vector<const d2fprop*> propLists(kTypes, props_.data());
    std::vector<const int32_t*> typeLists(kTypes, types_.data());
    const d2ftreereq request{kTypes,
                             counts.data(),
                             propLists.data(),
                             typeLists.data(),
                             static_cast<int32_t>(objectProps_.size()),
                             objectProps_.data(),
                             kOwner,
                             kNext,
                             kName,
                             0,
                             kName};
    WriteFileText(File("hard.fmb"), kHardModule);
    for (const char* file : {"orders.fmb", "customers.fmb", "products.fmb", "hard.fmb"}) {
        SCOPED_TRACE(file);
        const d2fob form = LoadForm(file);
        walked_.clear();
        CheckTree(form, file);
        const d2ftreeobj* objects = nullptr;
        const d2ftreeval* values = nullptr;
        const char* texts = nullptr;
        int32_t objectCount = 0;
        int32_t valueCount = 0;
        int32_t textSize = 0;
        ASSERT_EQ(d2fobrt_ReadTree(ctx_, form, &request, &objects, &objectCount, &values,
                                   &valueCount, &texts, &textSize),
                  D2FS_SUCCESS);
        ASSERT_EQ(static_cast<size_t>(objectCount), walked_.size());
        for (int32_t i = 0; i < objectCount; ++i) {
            const d2ftreeobj& o = objects[i];
            SCOPED_TRACE(i);
            ASSERT_EQ(o.object, walked_[static_cast<size_t>(i)]);
            d2fob owner = 0;
            d2fobgo_GetObjProp(ctx_, o.object, kOwner, &owner);
            if (i == 0)
                EXPECT_EQ(o.owner, -1);
            else
                EXPECT_EQ(objects[o.owner].object, owner);
            char* name = nullptr;
            if (d2fobgt_GetTextProp(ctx_, o.object, kName, &name) == D2FS_SUCCESS)
                EXPECT_STREQ(texts + o.name, name);
            else
                EXPECT_EQ(o.name, -1);  // a data source column, named by another property
            // The object's own entries are those of d2fobgc_GetValueChanges.
            std::vector<d2fpval> own(props_.size());
            int32_t shared = 0;
            int32_t found = 0;
            ASSERT_EQ(d2fobgc_GetValueChanges(ctx_, o.object, props_.data(), types_.data(), count,
                                              &shared, own.data(), &found),
                      D2FS_SUCCESS);
            EXPECT_EQ(o.shared, shared);
            ASSERT_EQ(o.valueCount, found);
            for (int32_t k = 0; k < found; ++k) {
                const d2ftreeval& v = values[o.firstValue + k];
                EXPECT_EQ(v.index, own[static_cast<size_t>(k)].index);
                EXPECT_EQ(v.status, own[static_cast<size_t>(k)].status);
                EXPECT_EQ(v.number, own[static_cast<size_t>(k)].number);
                EXPECT_STREQ(
                    v.text < 0 ? "(none)" : texts + v.text,
                    own[static_cast<size_t>(k)].text ? own[static_cast<size_t>(k)].text : "(none)");
            }
        }
    }
    EXPECT_EQ(d2fobrf_FreeTree(ctx_), D2FS_SUCCESS);
}

TEST_F(TD2fValuesTest, BulkReadsRefuseBadArguments) {
    const d2fob form = LoadForm("orders.fmb");
    d2fprop prop = kName;
    int32_t type = D2FP_TYPE_TEXT;
    d2fpval value{};
    int32_t shared = 0;
    int32_t found = 0;
    EXPECT_EQ(d2fobgc_GetValueChanges(ctx_, form, &prop, &type, 1, nullptr, &value, &found),
              D2FS_BAD_ARGUMENT);
    EXPECT_EQ(d2fobgc_GetValueChanges(ctx_, 999999, &prop, &type, 1, &shared, &value, &found),
              D2FS_WRONG_OBJECT);
    EXPECT_EQ(d2fobgs_GetSharedValues(ctx_, 12345, &value, 1, &found), D2FS_BAD_ARGUMENT);
    const d2fchild* children = nullptr;
    EXPECT_EQ(d2fobgk_GetChildren(ctx_, form, nullptr, 1, kOwner, kNext, &children, &found),
              D2FS_BAD_ARGUMENT);
    const d2ftreeobj* objects = nullptr;
    const d2ftreeval* values = nullptr;
    const char* texts = nullptr;
    int32_t valueCount = 0;
    int32_t textSize = 0;
    EXPECT_EQ(d2fobrt_ReadTree(ctx_, form, nullptr, &objects, &found, &values, &valueCount, &texts,
                               &textSize),
              D2FS_BAD_ARGUMENT);
    // A type outside the request cannot be read at once.
    const d2ftreereq none{0, nullptr, nullptr, nullptr, 0, nullptr, kOwner, kNext, kName, 0, kName};
    EXPECT_EQ(d2fobrt_ReadTree(ctx_, form, &none, &objects, &found, &values, &valueCount, &texts,
                               &textSize),
              D2FS_BAD_TYPE);
}

}  // namespace

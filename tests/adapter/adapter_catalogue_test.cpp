// The qltf10 catalogue as the program reads it through the adapter: property lists with their
// writable parts, classes, display-text codes, selectable types, status texts, file names.

#include <set>

#include "adapter_fixture.h"

namespace {

// Answers whether position `index` exists in the property list of `type` and leaves the property
// number in `prop`. A failing HRESULT is recorded as a test failure, but the found flag is still
// returned, so counting loops stop at the first missing position.
bool NextFP(TAdapter& api, int32_t type, int32_t index, int32_t& prop) {
    VARIANT_BOOL found = VARIANT_FALSE;
    EXPECT_EQ(api->GetFFONextFP(type, index, &prop, &found), S_OK);
    return found != VARIANT_FALSE;
}

// Answers the adapter's read-only flag for a property of a type. The cases in WritableProperties
// show that an unknown type, or a property the type lacks, comes back read-only rather than as an
// error.
bool ReadOnly(TAdapter& api, int32_t type, int32_t prop) {
    VARIANT_BOOL readOnly = VARIANT_FALSE;
    EXPECT_EQ(api->IsFPReadOnly(type, prop, &readOnly), S_OK);
    return readOnly != VARIANT_FALSE;
}

// Both maxima are inclusive highest numbers: the walks in the module tests run from 0 up to and
// including them, so type 41 and property 573 are valid numbers.
TEST(AdapterCatalogue, Maxima) {
    TAdapter api;
    int32_t max = 0;
    api->GetFFOMax(&max);
    EXPECT_EQ(max, 41);
    api->GetFPMax(&max);
    EXPECT_EQ(max, 573);
    std::string name;
    api->GetLibName(&name);
    EXPECT_EQ(name, "ifd2f10");
}

// Type 1 has 67 entries. Positions 0 to 35 are the readable part (36 entries) and positions 36 to
// 66 are the writable part (31 entries). Both parts open with property 9 and close with property
// 246, so a position alone does not tell which part it is in.
TEST(AdapterCatalogue, PropertyListOfAlertRunsThroughBothParts) {
    TAdapter api;
    int32_t prop = -1;
    EXPECT_TRUE(NextFP(api, 1, 0, prop));
    EXPECT_EQ(prop, 9);
    EXPECT_TRUE(NextFP(api, 1, 35, prop));
    EXPECT_EQ(prop, 246);  // last of the readable part
    EXPECT_TRUE(NextFP(api, 1, 36, prop));
    EXPECT_EQ(prop, 9);  // first of the writable part
    EXPECT_TRUE(NextFP(api, 1, 66, prop));
    EXPECT_EQ(prop, 246);
    EXPECT_FALSE(NextFP(api, 1, 67, prop));
    // A miss also resets `prop` to 0, so a caller cannot read the previous answer as a new one.
    EXPECT_EQ(prop, 0);
    // A negative position and a type with no list both answer not found rather than failing.
    EXPECT_FALSE(NextFP(api, 1, -1, prop));
    EXPECT_FALSE(NextFP(api, 0, 0, prop));  // type without a list
}

// Entries per type (readable part plus writable part); a slip in a table row shows here.
TEST(AdapterCatalogue, ListLengthsPerType) {
    const struct {
        int32_t type;
        int entries;
    } kLengths[] = {
        {0, 0},   {1, 67},  {2, 13},  {3, 160},  {4, 105}, {5, 9},    {6, 0},    {7, 10},  {8, 20},
        {9, 28},  {10, 69}, {11, 10}, {12, 88},  {13, 35}, {14, 220}, {15, 362}, {16, 4},  {17, 6},
        {18, 86}, {19, 18}, {20, 40}, {21, 88},  {22, 45}, {23, 32},  {24, 17},  {25, 16}, {26, 17},
        {27, 12}, {28, 31}, {29, 32}, {30, 115}, {31, 38}, {32, 35},  {33, 51},  {34, 20}, {35, 50},
        {36, 22}, {37, 58}, {38, 28}, {39, 81},  {40, 0},  {41, 99},
    };
    // Each row's count is found by asking for positions 0, 1, 2, … until the first miss. A gap in
    // a list therefore shows up as a short count; for example, type 1 gives 36 readable plus 31
    // writable entries, which is 67.
    TAdapter api;
    for (const auto& row : kLengths) {
        SCOPED_TRACE(row.type);
        int32_t prop = 0;
        int count = 0;
        while (NextFP(api, row.type, count, prop))
            ++count;
        EXPECT_EQ(count, row.entries);
    }
}

// The cases cover each way a property can turn out read-only: it is only in the readable part
// (440), the type has no list (0), the type's four entries include nothing writable (16), the type
// lacks the property (1/288), or the type is past the maximum of 41 (42).
TEST(AdapterCatalogue, WritableProperties) {
    const struct {
        const char* name;
        int32_t type;
        int32_t prop;
        bool readOnly;
    } kCases[] = {
        {"only in the readable part", 1, 440, true},
        {"in the writable part", 1, 230, false},
        {"type without a list", 0, 154, true},
        {"type without writable properties", 16, 154, true},
        {"item prompt", 15, 288, false},
        {"item next object", 15, 159, true},
        {"property the type does not have", 1, 288, true},
        {"type number beyond the maximum", 42, 154, true},
    };
    TAdapter api;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadOnly(api, c.type, c.prop), c.readOnly);
    }
}

TEST(AdapterCatalogue, WritablePropertiesComeTwiceInTheList) {
    TAdapter api;
    // A multiset keeps duplicates, so each writable property counts once per part.
    std::multiset<int32_t> seen;
    int32_t prop = 0;
    for (int i = 0; NextFP(api, 41, i, prop); ++i)
        seen.insert(prop);
    EXPECT_EQ(seen.count(230), 2u);  // window title, writable
    EXPECT_EQ(seen.count(159), 1u);  // next object, read only
    // The 99 entries of type 41 hold 52 distinct properties. So 47 properties appear in both
    // parts, and 52 only in the readable part.
    EXPECT_EQ(std::set<int32_t>(seen.begin(), seen.end()).size(), 52u);
}

// Each class is a list read by index and ended by 0. For the code class, index 0 gives 0, indices
// 1 to 3 hold properties and index 4 is already past the end. The display-text class runs to index
// 19. An unknown class value (2) answers 0 for every index.
TEST(AdapterCatalogue, PropertyClasses) {
    const struct {
        QltPropClass cls;
        int32_t index;
        int32_t prop;
    } kCases[] = {
        {qpcCode, 0, 0},         {qpcCode, 1, 451},
        {qpcCode, 3, 235},       {qpcCode, 4, 0},
        {qpcDisplayText, 1, 9},  {qpcDisplayText, 19, 279},
        {qpcDisplayText, 20, 0}, {static_cast<QltPropClass>(2), 1, 0},
    };
    TAdapter api;
    for (const auto& c : kCases) {
        // Each trace label is class and index, such as "0/3".
        SCOPED_TRACE(std::to_string(c.cls) + "/" + std::to_string(c.index));
        int32_t prop = -1;
        EXPECT_EQ(api->GetClassFP(c.cls, c.index, &prop), S_OK);
        EXPECT_EQ(prop, c.prop);
    }
}

// Codes belong to a type and property pair, not to the property alone. Property 230 has a code
// under types 41 and 18 but none under 21 or 15. A pair without a code answers the empty string.
TEST(AdapterCatalogue, DisplayTextCodes) {
    const struct {
        int32_t type;
        int32_t prop;
        const char* code;
    } kCases[] = {
        {15, 118, "ITMLBL"}, {21, 230, ""},       {1, 5, "ALTBT1"}, {41, 230, "WINTTL"},
        {30, 288, "RDBPRM"}, {18, 230, "LOVTTL"}, {15, 230, ""},    {0, 0, ""},
    };
    TAdapter api;
    for (const auto& c : kCases) {
        // The output is preset to "x", so an empty answer must actually overwrite it for the check
        // to pass.
        std::string code = "x";
        api->GetDisplayTextFPCode(c.type, c.prop, &code);
        EXPECT_EQ(code, c.code) << c.type << "/" << c.prop;
    }
}

TEST(AdapterCatalogue, SelectableTypesSkipTypeSixAndEndWithMinusOne) {
    TAdapter api;
    std::vector<int32_t> types;
    // The loop has no upper bound of its own; it relies on the adapter answering -1 past the last
    // selectable type.
    for (int32_t i = 0;; ++i) {
        int32_t type = 0;
        api->GetSelectableFFO(i, &type);
        if (type == -1)
            break;
        types.push_back(type);
    }
    // The 40 entries are types 1 to 41 without type 6: position 4 holds 5, and position 5 already
    // holds 7. Type 0 is not listed.
    ASSERT_EQ(types.size(), 40u);
    EXPECT_EQ(types[4], 5);
    EXPECT_EQ(types[5], 7);
    EXPECT_EQ(types.back(), 41);
}

TEST(AdapterCatalogue, FixedAnswers) {
    TAdapter api;
    VARIANT_BOOL b = VARIANT_FALSE;
    // These five numbers answer not parsable, while Name (154) answers parsable. The module walks
    // skip every property that is not parsable.
    for (int32_t prop : {159, 291, 296, 440, 441}) {
        api->IsFPParsable(prop, &b);
        EXPECT_EQ(b, VARIANT_FALSE) << prop;
    }
    api->IsFPParsable(154, &b);
    EXPECT_EQ(b, VARIANT_TRUE);
    api->IsImplemented(qfnParseOLT, &b);
    EXPECT_EQ(b, VARIANT_TRUE);
    api->IsImplemented(qfnParseOLB, &b);
    EXPECT_EQ(b, VARIANT_FALSE);
    api->IsValidChildType(12, 1, &b);
    EXPECT_EQ(b, VARIANT_TRUE);
    int32_t prop = 0;
    // A lookup by constant name answers -1 even for a name such as "D2FP_NAME".
    api->GetFPFromConstName("D2FP_NAME", &prop);
    EXPECT_EQ(prop, -1);
}

TEST(AdapterCatalogue, TypeNames) {
    TAdapter api;
    // Out-of-range type numbers on either side must overwrite the preset "x" with an empty name.
    std::string name = "x";
    api->GetFFOName(42, &name);
    EXPECT_EQ(name, "");
    api->GetFFOName(-1, &name);
    EXPECT_EQ(name, "");
    api->GetFFOName(40, &name);
    EXPECT_FALSE(name.empty());
}

// Codes that have a text answer it. Any other code, including a negative one, answers "Error "
// followed by the number, as with 37 and -1.
TEST(AdapterCatalogue, StatusTexts) {
    const struct {
        int32_t code;
        const char* text;
    } kCases[] = {
        {0, "Success"},         {13, "Not Connected"},          {25, "Object Not Unique"},
        {32, "File not Found"}, {33, "Missing Library Module"}, {34, "Module Changed on Disk"},
        {36, "Not a Regular File"}, {37, "Error 37"},
        {-1, "Error -1"},
    };
    TAdapter api;
    for (const auto& c : kCases) {
        std::string text;
        api->GetErrorText(c.code, &text);
        EXPECT_EQ(text, c.text) << c.code;
    }
}

// The extensions fmb, mmb, pll and olb are accepted in any letter case, and a directory part is
// allowed. The converter's "<base>_<ext>.xml" form is accepted for fmb, mmb and olb but not for
// pll, and it needs a non-empty base. An extension on a directory name ("dir.fmb/orders") does not
// count.
TEST(AdapterCatalogue, ValidFileNames) {
    const struct {
        const char* name;
        bool valid;
    } kCases[] = {
        {"MENU.mmb", true},        {"lib.Pll", true},      {"/apps/ORDERS.FMB", true},
        {"stdlib.olb", true},      {"form.fmx", false},    {"noextension", false},
        {"orders_fmb.xml", true},  {"MAIN_MMB.XML", true}, {"std_olb.xml", true},
        {"lib_pll.xml", false},    {"_fmb.xml", false},    {"orders.xml", false},
        {"dir.fmb/orders", false},
    };
    TAdapter api;
    for (const auto& c : kCases) {
        VARIANT_BOOL valid = VARIANT_FALSE;
        api->IsValidFilename(c.name, &valid);
        EXPECT_EQ(valid != VARIANT_FALSE, c.valid) << c.name;
    }
}

}  // namespace

namespace {

// Names and types come from frmd2f at Initialize.
TEST(AdapterCatalogue, NamesAndTypesFromTheOpenApi) {
    // These cases take one property of each value type (text, object, numeric, boolean). Their
    // numbers are the ones the other tests use as Name (154), Next (159), Owner (296), Alert
    // Message (9) and Prompt (288).
    const struct {
        int32_t prop;
        const char* name;
        int32_t type;
    } kProps[] = {
        {154, "Name", qptText},
        {159, "Next", qptObject},
        {296, "Owner", qptObject},
        {9, "Alert Message", qptText},
        {288, "Prompt", qptText},
        {106, "Item Type", qptNumeric},
        {56, "Default Font Scaling", qptBoolean},
    };
    TAdapter api;
    for (const auto& c : kProps) {
        std::string name;
        int32_t type = -1;
        api->GetFPName(c.prop, &name);
        api->GetFPType(c.prop, &type);
        EXPECT_EQ(name, c.name) << c.prop;
        EXPECT_EQ(type, c.type) << c.prop;
    }
    std::string text;
    api->GetFFOName(1, &text);
    EXPECT_EQ(text, "ALERT");
    api->GetFFOName(41, &text);
    EXPECT_EQ(text, "WINDOW");
    // A value name is looked up by property and value. An out-of-range value (10/99), or a
    // property that is not an enumeration (154), answers an empty name.
    api->GetFPValueName(194, 3, &text);
    EXPECT_EQ(text, "Point");
    api->GetFPValueName(10, 2, &text);
    EXPECT_EQ(text, "Note");
    api->GetFPValueName(10, 99, &text);
    EXPECT_EQ(text, "");
    api->GetFPValueName(154, 0, &text);  // not an enumeration
    EXPECT_EQ(text, "");
}

}  // namespace

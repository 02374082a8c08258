// The four adapter builds side by side: each one's identity, registration, constants and
// property lists against the numbers they are built to, and the names behind those numbers.

#include <map>
#include <set>

#include "adapter_builds.h"
#include "client/adapter_choice.h"
#include "platform/registry.h"
#include "platform/version_info.h"

namespace {

// A CLSID string and the default value expected under its CLSID key in the classes root.
struct TClassFacts {
    const char* clsid;
    const char* description;
};

// Readable and writable entries of a type's list; types not named have no list.
using TListLengths = std::map<int32_t, std::pair<int, int>>;

// Expected pair per object type for qltf10: entries minus distinct writable properties, then
// writable properties, as PropertyListsHaveTheirLengths computes them. Type 1 with {36, 31} means
// 67 entries, of which 31 are writable.
const TListLengths kQltf10Lengths = {
    {1, {36, 31}},  {2, {9, 4}},    {3, {89, 71}},    {4, {56, 49}},    {5, {6, 3}},
    {7, {5, 5}},    {8, {11, 9}},   {9, {15, 13}},    {10, {37, 32}},   {11, {5, 5}},
    {12, {54, 34}}, {13, {20, 15}}, {14, {114, 106}}, {15, {185, 177}}, {16, {4, 0}},
    {17, {6, 0}},   {18, {46, 40}}, {19, {10, 8}},    {20, {23, 17}},   {21, {47, 41}},
    {22, {27, 18}}, {23, {19, 13}}, {24, {10, 7}},    {25, {10, 6}},    {26, {10, 7}},
    {27, {7, 5}},   {28, {19, 12}}, {29, {19, 13}},   {30, {60, 55}},   {31, {22, 16}},
    {32, {20, 15}}, {33, {28, 23}}, {34, {12, 8}},    {35, {28, 22}},   {36, {12, 10}},
    {37, {32, 26}}, {38, {15, 13}}, {39, {43, 38}},   {41, {52, 47}},
};

// Starts from the qltf10 lengths and replaces five types, so the two builds share every other
// entry.
TListLengths Qltf9010gLengths() {
    TListLengths lengths = kQltf10Lengths;
    lengths[3] = {94, 76};
    lengths[13] = {21, 16};
    lengths[15] = {186, 178};
    lengths[33] = {22, 17};
    lengths[34] = {11, 7};
    return lengths;
}

const TListLengths kQltf90Lengths = {
    {1, {36, 31}},  {2, {9, 4}},    {3, {94, 76}},    {4, {54, 47}},    {5, {6, 3}},
    {7, {5, 5}},    {8, {11, 9}},   {9, {15, 13}},    {10, {37, 32}},   {11, {5, 5}},
    {12, {54, 34}}, {13, {21, 16}}, {14, {114, 106}}, {15, {186, 178}}, {16, {4, 0}},
    {17, {6, 0}},   {18, {46, 40}}, {19, {10, 8}},    {20, {23, 17}},   {21, {47, 41}},
    {22, {27, 18}}, {23, {18, 12}}, {24, {10, 7}},    {25, {9, 5}},     {26, {10, 7}},
    {27, {7, 5}},   {28, {19, 12}}, {29, {19, 13}},   {30, {60, 55}},   {31, {22, 16}},
    {32, {20, 15}}, {33, {22, 17}}, {34, {11, 7}},    {35, {24, 18}},   {36, {12, 10}},
    {37, {32, 26}}, {38, {15, 13}}, {39, {35, 30}},   {40, {52, 47}},
};

const TListLengths kQltf61Lengths = {
    {1, {36, 31}},    {2, {9, 4}},    {3, {96, 78}},  {4, {54, 47}},  {6, {10, 8}},
    {7, {14, 12}},    {8, {37, 32}},  {10, {49, 29}}, {11, {20, 15}}, {12, {110, 103}},
    {13, {183, 175}}, {14, {6, 0}},   {15, {46, 40}}, {16, {9, 7}},   {17, {22, 16}},
    {18, {47, 41}},   {19, {28, 18}}, {20, {27, 21}}, {21, {18, 12}}, {22, {8, 5}},
    {23, {8, 4}},     {24, {9, 6}},   {25, {19, 12}}, {26, {18, 12}}, {27, {60, 55}},
    {28, {21, 15}},   {29, {18, 13}}, {30, {19, 14}}, {31, {10, 6}},  {32, {14, 8}},
    {33, {30, 24}},   {34, {35, 30}}, {35, {52, 47}}, {36, {4, 0}},   {38, {15, 13}},
};

// Both ends are included: Range(1, 5) gives 1, 2, 3, 4, 5, and from > to gives an empty list.
std::vector<int32_t> Range(int32_t from, int32_t to) {
    std::vector<int32_t> numbers;
    for (int32_t n = from; n <= to; ++n)
        numbers.push_back(n);
    return numbers;
}

// Concatenates in argument order; order matters because selectable lists are compared as vectors.
std::vector<int32_t> Join(std::initializer_list<std::vector<int32_t>> parts) {
    std::vector<int32_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// What the Parts give for each build.
struct TFacts {
    // Refers into kBuilds, which lives for the whole program, so the reference stays valid inside
    // the static table.
    const TBuildUnderTest& build;
    const char* libName;
    const char* versionDescription;
    const char* typeLibId;
    TClassFacts api, fileObject, object;
    // Upper limits, plus property and type numbers whose names ConstantsAndTheirNames checks;
    // maxStatus decides which status texts StatusTexts expects.
    int32_t ffoMax, fpMax, maxStatus;
    int32_t next, owner, name, otherNameType, otherNameProp, firstOlt, ogcRealObj, ogcType;
    // Expected answers of the Open API queries, in the order they come back; an empty coordSys
    // skips its check.
    std::vector<int32_t> nonParsable, codeClass, displayTextClass, coordSys, selectable;
    // Display-text codes by (type, property): alert button 1, alert title, item label,
    // item tooltip, item prompt, window title.
    std::vector<std::tuple<int32_t, int32_t, const char*>> codes;
    TListLengths lengths;
    std::map<QltObjectType, int32_t> objectTypes;
};

// Built once, on the first call. Entry i pairs with kBuilds[i], which the tests rely on when they
// index Facts() directly, Facts()[3] being qltf61.
const std::vector<TFacts>& Facts() {
    static const std::vector<TFacts> facts = {
        {kBuilds[0],
         "ifd2f10",
         "Quillet Forms 10g R1 Library",
         "{38F10BFA-3A84-4BEF-A262-1D268EE22CB4}",
         {"{CE37E8AB-B185-4569-9395-663747E1DB6D}", "QLT Forms 10g R1 Open Api Library"},
         {"{C616888A-809B-4089-9D6B-A8BAAE7693B8}", "QltFileObject10 Object"},
         {"{B00435D7-81D2-4CDC-A6CC-B02790FE8AE5}", "QltObject10 Object"},
         41,
         573,
         33,
         159,
         296,
         154,
         9,
         372,
         418,
         472,
         24,
         {159, 291, 296, 440, 441},
         {451, 237, 235},
         {9, 5, 6, 7, 230, 22, 307, 496, 148, 96, 118, 288, 226, 233, 71, 72, 228, 102, 279},
         {47, 194, 56, 32, 31},
         Join({Range(1, 5), Range(7, 41)}),
         {{1, 5, "ALTBT1"},
          {1, 230, "ALTTTL"},
          {15, 118, "ITMLBL"},
          {15, 279, "ITMTTP"},
          {15, 288, "ITMPRM"},
          {41, 230, "WINTTL"}},
         kQltf10Lengths,
         {{qotFormModule, 12}, {qotItem, 15}, {qotWindow, 41}}},
        {kBuilds[1],
         "ifd2f9010",
         "Quillet Forms 10g Library",
         "{42F903C6-345C-4CB4-A7AD-B653867EE0BD}",
         {"{F05C1C4C-B8EE-4621-9F6A-F9AEF43CFF3B}", "QLT Forms 10g Open Api Library"},
         {"{1F472FFE-F507-46E5-8926-4056D0FB3DC1}", "QltFileObject90 10g Object"},
         {"{0C40DFD0-7BB3-4BA1-AA64-D73236C42463}", "QltObject90 10g Object"},
         41,
         574,
         33,
         160,
         297,
         155,
         9,
         373,
         419,
         473,
         24,
         {160, 292, 297, 441, 442},
         {452, 238, 236},
         {9, 5, 6, 7, 231, 22, 308, 497, 149, 97, 119, 289, 227, 234, 72, 73, 229, 103, 280},
         {48, 195, 57, 32, 31},
         Join({Range(1, 5), Range(7, 41)}),
         {{1, 5, "ALTBT1"},
          {1, 231, "ALTTTL"},
          {15, 119, "ITMLBL"},
          {15, 280, "ITMTTP"},
          {15, 289, "ITMPRM"},
          {41, 231, "WINTTL"}},
         Qltf9010gLengths(),
         {{qotFormModule, 12}, {qotItem, 15}, {qotWindow, 41}}},
        {kBuilds[2],
         "ifd2f90",
         "Quillet Forms 9 Library",
         "{1BA1C8E6-23E8-42C0-A029-C9FE1BC90A4F}",
         {"{101B2868-8CA0-48F0-8503-AE53799E6DCE}", "QLT Forms 9i Open Api Library"},
         {"{5C07123B-D524-4541-9F35-374893C64324}", "QltFileObject90 Object"},
         {"{E3C56859-916C-4311-91CE-23035358A429}", "QltObject90 Object"},
         40,
         537,
         33,
         159,
         295,
         154,
         9,
         371,
         383,
         437,
         24,
         {159, 290, 295, 405, 406},
         {416, 237, 235},
         {9, 5, 6, 7, 230, 22, 306, 461, 148, 96, 118, 287, 226, 233, 71, 72, 228, 102, 278},
         {},
         Join({Range(1, 5), Range(7, 40)}),
         {{1, 5, "ALTBT1"},
          {1, 230, "ALTTTL"},
          {15, 118, "ITMLBL"},
          {15, 278, "ITMTTP"},
          {15, 287, "ITMPRM"},
          {40, 230, "WINTTL"}},
         kQltf90Lengths,
         {{qotFormModule, 12}, {qotItem, 15}, {qotWindow, 40}}},
        {kBuilds[3],
         "ifd2f60",
         "Quillet Forms 6i Library",
         "{90A3358A-318B-43FF-A165-45D364F59B2D}",
         {"{DFA031D6-E5AD-40B5-AF87-FEF4089F1EC5}", "QLT Forms 6i Open Api Library"},
         {"{A0D57FF1-9F46-487F-8EC7-4D70FC5F374C}", "QltFileObject61 Object"},
         {"{DAABF48C-56E6-450D-A314-552963E691AA}", "QltObject61 Object"},
         38,
         550,
         31,
         302,
         326,
         300,
         7,
         115,
         310,
         309,
         22,
         {296, 302, 326, 350, 447},
         {343, 489, 549},
         {9,   33,  35,  37,  474, 31,  163, 189, 1,   197,
          243, 355, 455, 199, 237, 543, 544, 548, 279, 476},
         {72, 391, 96, 45, 44},
         Join({{1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 13, 36}, Range(15, 33), {38, 34, 35}}),
         {{1, 33, "ALTBT1"},
          {1, 474, "ALTTTL"},
          {13, 243, "ITMLBL"},
          {13, 476, "ITMTTP"},
          {13, 355, "ITMPRM"},
          {35, 474, "WINTTL"}},
         kQltf61Lengths,
         {{qotFormModule, 10}, {qotItem, 13}, {qotWindow, 35}}},
    };
    return facts;
}

// A failed call is recorded as a test failure, but the name, possibly empty, is still returned so
// the caller's comparison also runs.
std::string FPName(TAdapter& api, int32_t prop) {
    std::string name;
    EXPECT_EQ(api->GetFPName(prop, &name), S_OK);
    return name;
}

std::string FFOName(TAdapter& api, int32_t type) {
    std::string name;
    EXPECT_EQ(api->GetFFOName(type, &name), S_OK);
    return name;
}

// Checks each build's limits and library name, then that the numbers in TFacts carry the expected
// Open API names.
TEST(AdapterBuilds, ConstantsAndTheirNames) {
    for (const TFacts& f : Facts()) {
        SCOPED_TRACE(f.build.name);
        TAdapter api(f.build);
        int32_t value = 0;
        api->GetFFOMax(&value);
        EXPECT_EQ(value, f.ffoMax);
        api->GetFPMax(&value);
        EXPECT_EQ(value, f.fpMax);
        std::string text;
        api->GetLibName(&text);
        EXPECT_EQ(text, f.libName);

        // The numbers the build uses are the ones its Open API gives these names.
        EXPECT_EQ(FPName(api, f.next), "Next");
        EXPECT_EQ(FPName(api, f.owner), "Owner");
        EXPECT_EQ(FPName(api, f.name), "Name");
        EXPECT_EQ(FPName(api, f.otherNameProp), "Column Name of Data Source");
        EXPECT_EQ(FFOName(api, f.otherNameType), "DAT_SRC_COL");
        EXPECT_EQ(FPName(api, f.firstOlt), "Object Library Tabs");
        EXPECT_EQ(FPName(api, f.ogcRealObj), "Real Object");
        EXPECT_EQ(FFOName(api, f.ogcType), "OBG_CHILD");
        std::set<std::string> names;
        // Each listed property must report not parsable. Names go into a set, so the check below
        // ignores their order.
        for (int32_t prop : f.nonParsable) {
            VARIANT_BOOL parsable = VARIANT_TRUE;
            api->IsFPParsable(prop, &parsable);
            EXPECT_EQ(parsable, VARIANT_FALSE) << prop;
            names.insert(FPName(api, prop));
        }
        EXPECT_EQ(names, (std::set<std::string>{"Next", "Previous", "Owner", "Module", "Source"}));
        std::vector<std::string> code;
        // Indexes 1 to 3 must name the three code properties, and index 4 is expected to map to a
        // property whose name is empty.
        for (int32_t index = 1; index <= 4; ++index) {
            int32_t prop = -1;
            api->GetClassFP(qpcCode, index, &prop);
            code.push_back(FPName(api, prop));
        }
        EXPECT_EQ(code, (std::vector<std::string>{"Program Unit Text", "Trigger Text",
                                                  "Trigger Step Text", ""}));
        std::vector<int32_t> display;
        // The display-text class is read until the adapter answers 0, and the collected numbers
        // must match displayTextClass in order.
        for (int32_t index = 1;; ++index) {
            int32_t prop = -1;
            api->GetClassFP(qpcDisplayText, index, &prop);
            if (prop == 0)
                break;
            display.push_back(prop);
            EXPECT_EQ(FPName(api, prop).empty(), false) << prop;
        }
        EXPECT_EQ(display, f.displayTextClass);
        const char* const kCoordNames[] = {"Coordinate System", "Real Unit", "Default Font Scaling",
                                           "Character Cell Width", "Character Cell Height"};
        // kCoordNames pairs with coordSys by position. qltf90 lists no coordinate properties, so
        // nothing is checked for it.
        for (size_t i = 0; i < f.coordSys.size(); ++i)
            EXPECT_EQ(FPName(api, f.coordSys[i]), kCoordNames[i]);

        // One past ffoMax must have an empty name while ffoMax itself has one, which pins the
        // upper limit exactly.
        EXPECT_EQ(FFOName(api, f.ffoMax + 1), "");
        EXPECT_FALSE(FFOName(api, f.ffoMax).empty());
        EXPECT_EQ(FFOName(api, f.objectTypes.at(qotWindow)), "WINDOW");
        EXPECT_EQ(FFOName(api, f.objectTypes.at(qotItem)), "ITEM");
        EXPECT_EQ(FFOName(api, f.objectTypes.at(qotFormModule)), "FORM_MODULE");
    }
}

TEST(AdapterBuilds, StatusTexts) {
    for (const TFacts& f : Facts()) {
        SCOPED_TRACE(f.build.name);
        TAdapter api(f.build);
        std::string text;
        // Codes 13, 31 and 34 read alike in every build. Codes 32 and 33 get their names only when
        // maxStatus reaches them, so qltf61, with 31, expects "Error 32" and "Error 33".
        api->GetErrorText(13, &text);
        EXPECT_EQ(text, "Not Connected");
        api->GetErrorText(31, &text);
        EXPECT_EQ(text, "Value out of Range");
        api->GetErrorText(32, &text);
        EXPECT_EQ(text, f.maxStatus >= 32 ? "File not Found" : "Error 32");
        api->GetErrorText(33, &text);
        EXPECT_EQ(text, f.maxStatus >= 33 ? "Missing Library Module" : "Error 33");
        // The module file statuses of the Open API library are the same in every build.
        api->GetErrorText(34, &text);
        EXPECT_EQ(text, "Module Changed on Disk");
        // A negative code must fall back to the generic "Error n" form.
        api->GetErrorText(-1, &text);
        EXPECT_EQ(text, "Error -1");
    }
}

// For each build and type, the property list walked through GetFFONextFP must match the expected
// counts.
TEST(AdapterBuilds, PropertyListsHaveTheirLengths) {
    for (const TFacts& f : Facts()) {
        SCOPED_TRACE(f.build.name);
        TAdapter api(f.build);
        // Walks every type from 0 to ffoMax, including types with no entry in lengths, which must
        // yield an empty list.
        for (int32_t type = 0; type <= f.ffoMax; ++type) {
            SCOPED_TRACE(type);
            int entries = 0;
            int32_t prop = 0;
            VARIANT_BOOL found = VARIANT_FALSE;
            std::set<int32_t> writable;
            // The entry count doubles as the position asked for next; the walk ends on the first
            // failure or not-found answer.
            while (api->GetFFONextFP(type, entries, &prop, &found) == S_OK && found) {
                VARIANT_BOOL readOnly = VARIANT_TRUE;
                api->IsFPReadOnly(type, prop, &readOnly);
                // Writable properties are kept in a set, so a property listed twice counts once
                // among the writable ones but twice in entries.
                if (!readOnly)
                    writable.insert(prop);
                ++entries;
            }
            const auto it = f.lengths.find(type);
            const std::pair<int, int> expected =
                it == f.lengths.end() ? std::pair{0, 0} : it->second;
            const int writableCount = static_cast<int>(writable.size());
            EXPECT_EQ(std::pair(entries - writableCount, writableCount), expected);
        }
    }
}

TEST(AdapterBuilds, SelectableTypesAndDisplayTextCodes) {
    for (const TFacts& f : Facts()) {
        SCOPED_TRACE(f.build.name);
        TAdapter api(f.build);
        std::vector<int32_t> selectable;
        // Selectable types are read by index until -1. For qltf10 that is 1 to 5, then 7 to 41: 40
        // types.
        for (int32_t i = 0;; ++i) {
            int32_t type = 0;
            api->GetSelectableFFO(i, &type);
            if (type == -1)
                break;
            selectable.push_back(type);
        }
        EXPECT_EQ(selectable, f.selectable);
        for (const auto& [type, prop, code] : f.codes) {
            std::string answer;
            api->GetDisplayTextFPCode(type, prop, &answer);
            EXPECT_EQ(answer, code) << type << "/" << prop;
        }
        // Seeded with a non-empty value, so the check proves the call clears it for a property
        // that has no code.
        std::string answer = "x";
        api->GetDisplayTextFPCode(f.objectTypes.at(qotItem), f.name, &answer);
        EXPECT_EQ(answer, "");
    }
}

// The category key that must remain after one build is unregistered, since the other three still
// belong to the category.
const std::string kCategoryKey = "Component Categories\\{ADE636E4-37EB-428F-9390-C2EBD9F3EF86}";

TEST(AdapterBuilds, RegisterSideBySideAndUnregisterOne) {
    // Registration runs with QUILLET_HOME pointing at a fresh temporary folder. Every build must
    // register before anything is checked, hence ASSERT.
    TTempDir home;
    TScopedEnv env("QUILLET_HOME", home.Path().string());
    for (const TFacts& f : Facts())
        ASSERT_EQ(RunRegsvr("", f.build.library), 0) << f.build.name;

    std::set<std::string> inCategory;
    for (const CLSID& clsid : EnumClassesOfCategory(CATID_QltOpenApi))
        inCategory.insert(GuidToString(clsid));
    std::set<std::string> expected;
    for (const TFacts& f : Facts()) {
        SCOPED_TRACE(f.build.name);
        expected.insert(f.api.clsid);
        EXPECT_EQ(ReadVersionInfo(f.build.library).description, f.versionDescription);
        // Each of a build's three classes must carry its description as the default value of its
        // CLSID key.
        for (const TClassFacts* c : {&f.api, &f.fileObject, &f.object})
            EXPECT_EQ(RegReadString(THive::ClassesRoot, std::string("CLSID\\") + c->clsid, ""),
                      c->description);
        EXPECT_EQ(RegReadString(THive::ClassesRoot,
                                std::string("CLSID\\") + f.api.clsid + "\\InprocServer32", ""),
                  std::string(f.build.library));
        EXPECT_TRUE(RegKeyExists(THive::ClassesRoot, std::string("TypeLib\\") + f.typeLibId));
    }
    EXPECT_EQ(inCategory, expected);

    // Unregisters qltf61 only, then checks that its class keys are gone while the category key and
    // the other three builds remain.
    const TFacts& gone = Facts()[3];
    ASSERT_EQ(RunRegsvr("/u ", gone.build.library), 0);
    const std::string apiKey = std::string("CLSID\\") + gone.api.clsid;
    EXPECT_FALSE(RegKeyExists(THive::ClassesRoot, apiKey));
    EXPECT_FALSE(RegKeyExists(THive::ClassesRoot, apiKey + "\\Implemented Categories"));
    EXPECT_TRUE(RegKeyExists(THive::ClassesRoot, kCategoryKey));
    expected.erase(gone.api.clsid);
    inCategory.clear();
    for (const CLSID& clsid : EnumClassesOfCategory(CATID_QltOpenApi))
        inCategory.insert(GuidToString(clsid));
    EXPECT_EQ(inCategory, expected);
    for (const TFacts& f : Facts()) {
        if (&f == &gone)
            continue;
        EXPECT_EQ(RegReadString(THive::ClassesRoot, std::string("CLSID\\") + f.api.clsid, ""),
                  f.api.description);
    }
}

TEST(AdapterBuilds, FindingAnAdapterByItsNames) {
    TTempDir home;
    TScopedEnv env("QUILLET_HOME", home.Path().string());
    for (const TFacts& f : Facts())
        ASSERT_EQ(RunRegsvr("", f.build.library), 0) << f.build.name;
    // The CLSID strings of the four builds, taken in Facts() order.
    const std::string k10 = Facts()[0].api.clsid, k9010g = Facts()[1].api.clsid,
                      k90 = Facts()[2].api.clsid, k61 = Facts()[3].api.clsid;
    // Lookups by build name in any case, by Open API library name, and by a CLSID without braces.
    // ifd2f90 is refused as ambiguous, and the partial name qltf9 is refused.
    const struct {
        const char* name;
        std::string found;  // empty: refused
    } kCases[] = {
        {"qltf90", k90},
        {"QLTF9010G", k9010g},
        {"ifd2f10", k10},
        {"ifd2f60", k61},
        {"ifd2f9010", k9010g},
        {"ifd2f90", ""},  // the Open API library of qltf90 and qltf9010g
        {"DFA031D6-E5AD-40B5-AF87-FEF4089F1EC5", k61},
        {"qltf9", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const TAdapterLookup lookup = FindAdapter(c.name);
        EXPECT_EQ(lookup.ClassId, c.found);
        // Error must be empty exactly when a CLSID is expected, so every refusal comes with a
        // message.
        EXPECT_EQ(lookup.Error.empty(), !c.found.empty()) << lookup.Error;
    }
    // The ambiguity message names each candidate as its build name, a space, then its CLSID.
    const std::string ambiguous = FindAdapter("ifd2f90").Error;
    EXPECT_NE(ambiguous.find("more than one adapter"), std::string::npos) << ambiguous;
    EXPECT_NE(ambiguous.find("qltf90 " + k90), std::string::npos) << ambiguous;
    EXPECT_NE(ambiguous.find("qltf9010g " + k9010g), std::string::npos) << ambiguous;

    std::set<std::string> lines;
    // A set makes the check independent of listing order; each line is the build name, two spaces,
    // then the API description.
    for (const std::string& line : AdapterListLines())
        lines.insert(line);
    EXPECT_EQ(lines, (std::set<std::string>{"qltf10  QLT Forms 10g R1 Open Api Library",
                                            "qltf9010g  QLT Forms 10g Open Api Library",
                                            "qltf90  QLT Forms 9i Open Api Library",
                                            "qltf61  QLT Forms 6i Open Api Library"}));
}

// All four adapters in one process, each on its own Open API library.
TEST(AdapterBuilds, FourAdaptersInOneProcess) {
    // Each adapter is held by pointer so that all of them stay alive together and can be destroyed
    // in a chosen order.
    std::vector<std::unique_ptr<TAdapter>> adapters;
    for (const TFacts& f : Facts())
        adapters.push_back(std::make_unique<TAdapter>(f.build));
    // adapters[i] was built from Facts()[i], so each is checked against its own fpMax and Name
    // number, for example 573 for qltf10 and 537 for qltf90.
    for (size_t i = 0; i < adapters.size(); ++i) {
        int32_t max = 0;
        (*adapters[i])->GetFPMax(&max);
        EXPECT_EQ(max, Facts()[i].fpMax);
        EXPECT_EQ(FPName(*adapters[i], Facts()[i].name), "Name");
    }
    // Popping from the back destroys the last-created adapter first, so those restores unwind in
    // reverse order of creation.
    while (!adapters.empty())  // each restores the registry folder of the one before it
        adapters.pop_back();
}

}  // namespace

/*
 * Checks one generation's catalogue of object types and properties, reached through G(): that type
 * numbers 0 to 41 map one-to-one onto the constant names, that chosen type and property numbers
 * keep their names, element names, XML attributes and value types, and that each type's property
 * list agrees with the property definitions. Type numbers, property numbers and per-type lists
 * come from the generation, while names, kinds, child targets and enumeration values come from the
 * shared definitions, which FindProperty finds by palette name. Some list lengths, writable counts
 * and positions are pinned, so adding, removing or moving a property changes these expectations.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "openapi/generation.h"
#include "openapi/object_type.h"
#include "openapi/property_def.h"

namespace {

const TGeneration& G() {
    return Generation10gR1();
}

// Turns a palette name into this generation's property number; the result of FindProperty is
// dereferenced at once, so only names the catalogue holds are passed here.
int32_t Number(const char* palette) {
    return G().PropNumber(*FindProperty(palette));
}

}  // namespace

TEST(Catalogue, TypesCoverTheFortyTwoConstantNamesOnce) {
    const std::set<std::string> expected = {
        "ANY",         "ALERT",         "ATT_LIB",        "BLOCK",       "CANVAS",
        "CMPTXT",      "COLUMN_VALUE",  "COORD",          "DAT_SRC_ARG", "DAT_SRC_COL",
        "EDITOR",      "FONT",          "FORM_MODULE",    "FORM_PARAM",  "GRAPHIC",
        "ITEM",        "LIB_PROG_UNIT", "LIBRARY_MODULE", "LOV",         "LV_COLMAP",
        "MENU_ITEM",   "MENU_PARAM",    "OBJ_GROUP",      "OBG_CHILD",   "OBJ_LIB",
        "OBJ_LIB_TAB", "POINT",         "PROG_UNIT",      "PROP_CLASS",  "RADIO_BUTTON",
        "REC_GROUP",   "RELATION",      "REPORT",         "RG_COLSPEC",  "TAB_PAGE",
        "TEXT_SEG",    "TRIGGER",       "TRIG_STEP",      "VIS_ATTR",    "WINDOW",
        "MENU",        "MENU_MODULE"};
    std::set<std::string> seen;
    // TypeMax is the highest number, so 41 means 42 types, 0 through 41, one for each expected
    // name.
    ASSERT_EQ(G().TypeMax(), 41);
    for (int32_t n = 0; n <= G().TypeMax(); ++n) {
        auto type = G().TypeOf(n);
        ASSERT_TRUE(type) << n;
        // TypeNumber must invert TypeOf for each number; as the names go into a set, a repeated
        // constant name would leave fewer than 42 entries and fail the comparison below.
        EXPECT_EQ(G().TypeNumber(*type), n);
        seen.insert(std::string(TypeConstName(*type)));
    }
    EXPECT_EQ(seen, expected);
    // The numbers just outside the range on either side name no type.
    EXPECT_FALSE(G().TypeOf(42));
    EXPECT_FALSE(G().TypeOf(-1));
}

TEST(Catalogue, TypeNumbersThatAreFixed) {
    const struct {
        int32_t number;
        const char* constName;
        const char* element;
    } kCases[] = {
        {1, "ALERT", "Alert"},
        {3, "BLOCK", "Block"},
        {4, "CANVAS", "Canvas"},
        {7, "COORD", "Coordinate"},
        {9, "DAT_SRC_COL", "DataSourceColumn"},
        {12, "FORM_MODULE", "FormModule"},
        {13, "FORM_PARAM", "ModuleParameter"},
        {15, "ITEM", "Item"},
        {18, "LOV", "LOV"},
        {19, "LV_COLMAP", "LOVColumnMapping"},
        {22, "MENU_MODULE", "MenuModule"},
        {23, "OBJ_GROUP", "ObjectGroup"},
        {24, "OBG_CHILD", "ObjectGroupChild"},
        {25, "OBJ_LIB", "ObjectLibrary"},
        {26, "OBJ_LIB_TAB", "ObjectLibraryTab"},
        {29, "PROP_CLASS", "PropertyClass"},
        {30, "RADIO_BUTTON", "RadioButton"},
        {35, "TAB_PAGE", "TabPage"},
        {37, "TRIGGER", "Trigger"},
        {39, "VIS_ATTR", "VisualAttribute"},
        {41, "WINDOW", "Window"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.constName);
        auto type = G().TypeOf(c.number);
        ASSERT_TRUE(type);
        EXPECT_EQ(TypeConstName(*type), c.constName);
        EXPECT_EQ(TypeElementName(*type), c.element);
        // TypeFromElementName must lead back to the same type, so each checked element name
        // belongs to one type only.
        EXPECT_EQ(TypeFromElementName(c.element), type);
    }
}

TEST(Catalogue, PropertyNumbersThatAreFixed) {
    const struct {
        int32_t number;
        const char* palette;
        TPropType type;
    } kCases[] = {
        {154, "Name", TPropType::Text},
        {159, "Next", TPropType::Object},
        {296, "Owner", TPropType::Object},
        {372, "Column Name of Data Source", TPropType::Text},
        {418, "Object Library Tabs", TPropType::Object},
        {472, "Real Object", TPropType::Object},
        {47, "Coordinate System", TPropType::Number},
        {194, "Real Unit", TPropType::Number},
        {56, "Default Font Scaling", TPropType::Boolean},
        {32, "Character Cell Width", TPropType::Number},
        {31, "Character Cell Height", TPropType::Number},
        {451, "Program Unit Text", TPropType::Text},
        {237, "Trigger Text", TPropType::Text},
        {235, "Trigger Step Text", TPropType::Text},
        {9, "Alert Message", TPropType::Text},
        {118, "Label", TPropType::Text},
        {230, "Title", TPropType::Text},
        {279, "Tooltip", TPropType::Text},
        {288, "Prompt", TPropType::Text},
        {96, "Hint", TPropType::Text},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.palette);
        // PropOf maps a number to the property's identity; its palette name and value type then
        // come from the shared definition.
        auto id = G().PropOf(c.number);
        ASSERT_TRUE(id);
        EXPECT_STREQ(Property(*id).name, c.palette);
        EXPECT_EQ(Property(*id).type, c.type);
    }
    // 573 is the highest property number, so 574 is just past the end.
    EXPECT_EQ(G().PropMax(), 573);
    EXPECT_FALSE(G().PropOf(574));
    EXPECT_FALSE(G().PropOf(0));  // a number that no list names stays nameless
}

TEST(Catalogue, PaletteNamesKeepTheirXmlAttributes) {
    const struct {
        const char* palette;
        const char* xml;
    } kCases[] = {
        {"Prompt", "Prompt"},
        {"Alert Message", "AlertMessage"},
        {"Trigger Text", "TriggerText"},
        {"Query Data Source Name", "QueryDataSourceName"},
        {"Menu Item Code", "MenuItemCode"},
        {"Direction", "LanguageDirection"},
        {"Current Record Visual Attribute Group", "RecordVisualAttributeGroupName"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.palette);
        auto id = FindProperty(c.palette);
        ASSERT_TRUE(id);
        // The XML attribute is not always the palette name with its spaces dropped: Direction is
        // written as LanguageDirection, and Current Record Visual Attribute Group as
        // RecordVisualAttributeGroupName.
        EXPECT_STREQ(Property(*id).xml, c.xml);
    }
    EXPECT_FALSE(FindProperty("prompt"));  // palette names compare exactly
}

TEST(Catalogue, EveryListedNumberIsNamedAndTyped) {
    std::set<std::string> names;
    for (const auto& p : Properties())
        EXPECT_TRUE(names.insert(p.name).second) << "duplicate palette name " << p.name;
    for (int32_t t = 0; t <= G().TypeMax(); ++t)
        for (const auto& e : G().PropertyList(t)) {
            auto id = G().PropOf(e.number);
            // Every number any type lists must resolve to a definition; the assertion stops at the
            // first that does not.
            ASSERT_TRUE(id) << "type " << t << " lists nameless property " << e.number;
            const TPropertyDef& def = Property(*id);
            // Owned children, navigation and derived values are never written directly.
            if (e.writable) {
                // Any other kind, such as the Children kind of child lists, must be listed
                // read-only.
                EXPECT_TRUE(def.kind == TPropKind::Attribute || def.kind == TPropKind::Reference)
                    << "type " << t << " property " << e.number << " " << def.name;
            }
        }
}

TEST(Catalogue, NoTypeListsTwoPropertiesOfOneAttribute) {
    for (int32_t t = 0; t <= G().TypeMax(); ++t) {
        std::set<std::string> attrs;
        for (const auto& e : G().PropertyList(t)) {
            const TPropertyDef& def = Property(*G().PropOf(e.number));
            // Definitions without an XML attribute name are skipped, and so are references and
            // child lists; among the rest each attribute name may appear only once in a type's
            // list, so one attribute on an element belongs to one property.
            if (def.xml[0] && def.kind == TPropKind::Attribute) {
                EXPECT_TRUE(attrs.insert(def.xml).second)
                    << "type " << t << " lists attribute " << def.xml << " twice";
            }
        }
    }
}

TEST(Catalogue, ListsHaveTheirLengthsAndOrder) {
    const struct {
        int32_t type;
        size_t readable;
        size_t writable;
    } kCases[] = {{0, 0, 0},    {1, 36, 31},    {3, 89, 71},    {7, 5, 5},
                  {12, 54, 34}, {14, 114, 106}, {15, 185, 177}, {16, 4, 0},
                  {17, 6, 0},   {24, 10, 7},    {40, 0, 0},     {41, 52, 47}};
    // Each case pins a type's list length and how many of its entries are writable: types 0 and 40
    // list nothing, while 16 and 17 list only read-only entries.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.type);
        auto list = G().PropertyList(c.type);
        EXPECT_EQ(list.size(), c.readable);
        size_t writable = 0;
        for (const auto& e : list)
            writable += e.writable ? 1 : 0;
        EXPECT_EQ(writable, c.writable);
    }
    auto alert = G().PropertyList(1);
    // The Alert list is ordered: it starts with 9, Alert Message, and its 36th and last entry is
    // 246.
    EXPECT_EQ(alert.front().number, 9);
    EXPECT_EQ(alert[35].number, 246);
    EXPECT_FALSE(G().IsWritable(1, 440));  // listed, but only readable
    // HasProperty answers for any listed entry, IsWritable only for the writable ones.
    EXPECT_TRUE(G().HasProperty(1, 440));
    EXPECT_TRUE(G().IsWritable(1, 230));
    EXPECT_FALSE(G().IsWritable(0, 154));   // a type without a list
    EXPECT_FALSE(G().IsWritable(16, 154));  // a list without writable properties
    // Each pairs a type with a property from the number table: 372 with 9 (DAT_SRC_COL), 418 with
    // 25 (OBJ_LIB), 472 with 24 (OBG_CHILD).
    EXPECT_TRUE(G().HasProperty(9, 372));
    EXPECT_TRUE(G().HasProperty(25, 418));
    EXPECT_TRUE(G().HasProperty(24, 472));
}

TEST(Catalogue, DisplayTextsAndCodeAreTextProperties) {
    const struct {
        int32_t type;
        int32_t prop;
    } kDisplayPairs[] = {{1, 5},    {1, 6},    {1, 7},    {1, 9},    {1, 230},  {15, 96},
                         {15, 118}, {15, 279}, {15, 288}, {18, 230}, {19, 230}, {21, 118},
                         {30, 118}, {30, 288}, {35, 118}, {41, 230}};
    // Each pair must be listed for its type and hold text, so titles, labels, prompts, hints and
    // tooltips of these types are all handled as text.
    for (const auto& c : kDisplayPairs) {
        SCOPED_TRACE(c.prop);
        EXPECT_TRUE(G().HasProperty(c.type, c.prop));
        EXPECT_EQ(Property(*G().PropOf(c.prop)).type, TPropType::Text);
    }
    // These numbers are checked only for their value type, not against any type's list.
    for (int32_t p :
         {9, 5, 6, 7, 230, 22, 307, 496, 148, 96, 118, 288, 226, 233, 71, 72, 228, 102, 279})
        EXPECT_EQ(Property(*G().PropOf(p)).type, TPropType::Text) << p;
    // The code properties belong to their types: 451 Program Unit Text to 28, 237 Trigger Text to
    // 37 (TRIGGER) and 235 Trigger Step Text to 38.
    EXPECT_TRUE(G().HasProperty(28, 451));
    EXPECT_TRUE(G().HasProperty(37, 237));
    EXPECT_TRUE(G().HasProperty(38, 235));
}

TEST(Catalogue, ChildListsReachTheirTypes) {
    const struct {
        const char* palette;
        int32_t owner;
        TObjectType child;
    } kCases[] = {
        {"Blocks", 12, TObjectType::Block},
        {"Items", 3, TObjectType::Item},
        {"Triggers", 15, TObjectType::Trigger},
        {"Radio Buttons", 15, TObjectType::RadioButton},
        {"Tab Pages", 4, TObjectType::TabPage},
        {"Column Mappings", 18, TObjectType::LovColumnMap},
        {"Menu Items", 20, TObjectType::MenuItem},
        {"Object Library Tabs", 25, TObjectType::ObjectLibraryTab},
        {"Library Program Units", 17, TObjectType::LibraryProgramUnit},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.palette);
        const TPropertyDef& def = Property(*FindProperty(c.palette));
        // A child list has the Children kind and targets the type of the objects it holds.
        EXPECT_EQ(def.kind, TPropKind::Children);
        EXPECT_EQ(def.target, c.child);
        // Number turns the palette name into this generation's number; the owner's list must hold
        // it, but only as readable.
        EXPECT_TRUE(G().HasProperty(c.owner, Number(c.palette)));
        EXPECT_FALSE(G().IsWritable(c.owner, Number(c.palette)));
    }
}

TEST(Catalogue, EnumerationValueNames) {
    const TPropertyDef& itemType = Property(*FindProperty("Item Type"));
    // ValueName reads 0 of Item Type as Text Item and answers an empty string for a value it does
    // not list, such as 999.
    EXPECT_EQ(ValueName(itemType, 0), "Text Item");
    // ValueFromName ignores case but refuses names the definition does not list.
    EXPECT_EQ(ValueFromName(itemType, "push button"), ValueFromName(itemType, "Push Button"));
    EXPECT_FALSE(ValueFromName(itemType, "Bouton"));
    EXPECT_EQ(ValueName(itemType, 999), "");
    // Each of these enumerations must carry at least one named value.
    for (const char* palette : {"Canvas Type", "Window Style", "Alert Style", "Coordinate System",
                                "Real Unit", "List Style", "Data Type"}) {
        SCOPED_TRACE(palette);
        EXPECT_FALSE(Property(*FindProperty(palette)).values.empty());
    }
    EXPECT_TRUE(ValueFromName(Property(*FindProperty("Real Unit")), "Point"));
    EXPECT_TRUE(ValueFromName(Property(*FindProperty("Canvas Type")), "Horizontal Toolbar"));
}

/*
 * Checks that modules are loaded and saved without change and that values are decoded. Each module
 * of the corpus must be written back byte for byte, whether it was left alone, given identical
 * values or edited and then restored. Other cases read decoded text through escapes and newline
 * references, and typed values with their defaults. They also follow owner, sibling and reference
 * links between objects and check module kinds and accepted file names. Each case loads from the
 * test data folder into a new `TContext`, and saves go to a temporary folder, so the data files
 * are never written.
 */
#include <gtest/gtest.h>

#include "openapi/module_context.h"
#include "test_support.h"

namespace {

// Covers the file-name forms the tests accept: XML exports with an `_fmb`, `_mmb` or `_olb` suffix
// as well as `.pll` and `.fmb` files.
const char* const kCorpus[] = {"orders_fmb.xml", "emp_fmb.xml", "ordmenu_mmb.xml", "stdlib_olb.xml",
                               "utils.pll",      "legacy.fmb",  "dept_fmb.xml"};

}  // namespace

TEST(RoundTrip, UnchangedModulesAreWrittenByteForByte) {
    TTempDir dir;
    for (const char* name : kCorpus) {
        SCOPED_TRACE(name);
        TContext ctx;
        THandle module = 0;
        ASSERT_EQ(ctx.LoadModule(DataFile(name), &module), TStatus::Success) << ctx.LastError();
        // Writing values that are already there changes nothing either.
        std::string title;
        // Reads the module's own name; setting it back unchanged is the no-op being tested.
        ASSERT_EQ(ctx.GetText(module, Prop("Name"), &title), TStatus::Success);
        EXPECT_EQ(ctx.SetText(module, Prop("Name"), title), TStatus::Success);
        // An identical value must not mark the module modified.
        EXPECT_FALSE(ctx.IsModified(module));
        // Saved under the same name in another folder, so the two files can be compared.
        ASSERT_EQ(ctx.SaveModule(module, dir.File(name)), TStatus::Success) << ctx.LastError();
        EXPECT_EQ(ReadFileText(dir.File(name)), ReadFileText(DataFile(name)));
    }
}

TEST(RoundTrip, EditedThenRestoredModulesAreWrittenByteForByte) {
    // Forces the writer through every element: each start tag is rebuilt from its attributes.
    TTempDir dir;
    for (const char* name : kCorpus) {
        SCOPED_TRACE(name);
        TContext ctx;
        THandle module = 0;
        ASSERT_EQ(ctx.LoadModule(DataFile(name), &module), TStatus::Success);
        THandle tmp = 0;
        TObjectType type;
        // The status is not checked; a failure shows up in the create below.
        ctx.QueryType(module, &type);
        // Picks a child type the module kind accepts: a tab for an object library, a menu for a
        // menu module, a program unit otherwise; "ordmenu_mmb.xml" gets a Menu.
        TObjectType childType = type == TObjectType::ObjectLibrary ? TObjectType::ObjectLibraryTab
                                : type == TObjectType::MenuModule  ? TObjectType::Menu
                                                                   : TObjectType::ProgramUnit;
        ASSERT_EQ(ctx.Create(module, "TMP_OBJECT", childType, &tmp), TStatus::Success);
        // Destroying the child restores the tree, but the module has been edited, so the save goes
        // through the writer.
        ASSERT_EQ(ctx.Destroy(tmp), TStatus::Success);
        ASSERT_EQ(ctx.SaveModule(module, dir.File(name)), TStatus::Success);
        // Library counters went up and down again and are written as they were.
        EXPECT_EQ(ReadFileText(dir.File(name)), ReadFileText(DataFile(name)));
    }
}

TEST(RoundTrip, ValuesAreDecodedAsTheConverterEncodedThem) {
    TContext ctx;
    // Three modules loaded into one context; handles from each are used side by side below.
    THandle orders = 0, legacy = 0, emp = 0;
    ASSERT_EQ(ctx.LoadModule(DataFile("orders_fmb.xml"), &orders), TStatus::Success);
    ASSERT_EQ(ctx.LoadModule(DataFile("legacy.fmb"), &legacy), TStatus::Success);
    ASSERT_EQ(ctx.LoadModule(DataFile("emp_fmb.xml"), &emp), TStatus::Success);
    const struct {
        THandle module;
        const char* path;
        const char* prop;
        const char* expected;
    } kCases[] = {
        {orders, "", "Title", "Orders & invoices"},
        {orders, "", "Comments", "First line\nsecond line"},
        {orders, "", "Menu Module", "C:\\apps\\menus\\ordmenu"},
        {orders, "ALERT:ALERT_DELETE", "Alert Message",
         "Delete order \"%s\"?\nIt can't be undone."},
        {orders, "ALERT:ALERT_DELETE", "Button 1 Label", "<OK> "},
        {orders, "ALERT:ALERT_DELETE", "Button 2 Label", ""},
        {orders, "BLOCK:ORD", "WHERE Clause", "status <> 'X'\nand amount > 0"},
        {orders, "BLOCK:ORD/ITEM:ORDER_NO", "Prompt", "Order\nnumber"},
        {orders, "BLOCK:ORD/ITEM:ORDER_NO", "Tooltip", "N\xC3\xBAmero de pedido"},
        {orders, "BLOCK:ORD/ITEM:BTN_SAVE/TRIGGER:WHEN-BUTTON-PRESSED", "Trigger Text",
         "commit_form;\nif form_success then\n\tmessage('Saved');\nend if;"},
        {orders, "WINDOW:WINDOW1", "Title", "Orders \xEF\xBF\xBD"},
        {orders, "VIS_ATTR:VA_CURRENT", "Fill Pattern", "<Unspecified>"},
        {legacy, "BLOCK:B1/ITEM:I1", "Hint", "tab\there"},         // raw tab, not normalized
        {emp, "BLOCK:EMP/ITEM:BTN_SAVE", "Label", "Save record"},  // prefixed attribute
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.prop);
        // An empty path yields the module itself, since the loop in `FindPath` reads no step.
        THandle object = FindPath(ctx, c.module, c.path);
        ASSERT_NE(object, 0u);
        std::string value;
        ASSERT_EQ(ctx.GetText(object, Prop(c.prop), &value), TStatus::Success);
        EXPECT_EQ(value, c.expected);
    }
}

// A newline is written "&amp;#10;": its reference is resolved first, then "&#10;" becomes the
// newline, whatever reference wrote the '&' or the ';'.
TEST(RoundTrip, NewlinesAreDecodedAfterTheReferences) {
    TTempDir dir;
    const std::string file = dir.File("lines_fmb.xml");
    // "a&amp;#10;" decodes to "a&#10;" and then to "a" and a newline; "&#38;#10;" yields "&#10;"
    // the same way. "&amp;amp;#10;" yields "&amp;#10;", which holds no "&#10;" and stays as text.
    WriteFileText(file, R"(<?xml version = '1.0' encoding = 'UTF-8'?>
<Module version="101020002" xmlns="http://xmlns.oracle.com/Forms">
   <FormModule Name="LINES" Title="a&amp;#10;&amp;#10;b&amp;#10;" Comment="&amp;amp;#10;"
    HelpBookTitle="&#38;#10;x&amp;#10&#59;y&#10;z &lt;&amp;#1&gt;"/>
</Module>
)");
    TContext ctx;
    THandle form = 0;
    ASSERT_EQ(ctx.LoadModule(file, &form), TStatus::Success) << ctx.LastError();
    const struct {
        const char* prop;
        const char* expected;
    } kCases[] = {
        {"Title", "a\n\nb\n"},
        {"Comments", "&amp;#10;"},
        {"Help Book Title", "\nx\ny\nz <&#1>"},
    };
    for (const auto& c : kCases) {
        std::string value;
        ASSERT_EQ(ctx.GetText(form, Prop(c.prop), &value), TStatus::Success) << c.prop;
        EXPECT_EQ(value, c.expected) << c.prop;
    }
}

TEST(RoundTrip, TypedValuesAndDefaults) {
    TContext ctx;
    THandle m = 0;
    ASSERT_EQ(ctx.LoadModule(DataFile("orders_fmb.xml"), &m), TStatus::Success);
    THandle orderNo = FindPath(ctx, m, "BLOCK:ORD/ITEM:ORDER_NO");
    THandle status = FindPath(ctx, m, "BLOCK:ORD/ITEM:STATUS");
    THandle poly = FindPath(ctx, m, "CANVAS:CNV_MAIN/GRAPHIC:POLY1");
    int32_t n = -1;
    bool b = false;
    EXPECT_EQ(ctx.GetNumber(orderNo, Prop("Width"), &n), TStatus::Success);
    EXPECT_EQ(n, 60);
    EXPECT_EQ(ctx.GetNumber(orderNo, Prop("Item Type"), &n), TStatus::Success);
    EXPECT_EQ(n, 0);  // absent: a text item
    EXPECT_EQ(ctx.GetNumber(status, Prop("Item Type"), &n), TStatus::Success);
    // The expected number comes from the catalogue's value name, so the test does not depend on
    // the enumeration's numbering.
    EXPECT_EQ(n, *ValueFromName(Property(Prop("Item Type")), "List Item"));
    EXPECT_EQ(ctx.GetNumber(status, Prop("List Element Count"), &n), TStatus::Success);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(ctx.GetNumber(poly, Prop("Vertical Origin"), &n), TStatus::Success);
    EXPECT_EQ(n, 8);  // an enumeration written as a number
    EXPECT_EQ(ctx.GetBool(orderNo, Prop("Enabled"), &b), TStatus::Success);
    EXPECT_TRUE(b);  // absent: enabled
    // The default read above is not a stored value.
    EXPECT_FALSE(ctx.HasValue(orderNo, Prop("Enabled")));
    // Prompt is not a Boolean, so the typed read is refused rather than converted.
    EXPECT_EQ(ctx.GetBool(orderNo, Prop("Prompt"), &b), TStatus::WrongPropertyType);
    std::string name;
    EXPECT_EQ(ctx.GetName(FindPath(ctx, m, "BLOCK:ORD"), &name), TStatus::Success);
    EXPECT_EQ(name, "ORD");
}

TEST(RoundTrip, ObjectListsOwnersAndReferences) {
    TContext ctx;
    THandle m = 0;
    ASSERT_EQ(ctx.LoadModule(DataFile("orders_fmb.xml"), &m), TStatus::Success);
    THandle block = 0, item = 0, next = 0, owner = 0, module = 0, prev = 0;
    ASSERT_EQ(ctx.GetObject(m, Prop("Blocks"), &block), TStatus::Success);
    ASSERT_EQ(ctx.GetObject(block, Prop("Items"), &item), TStatus::Success);
    std::string name;
    ctx.GetName(item, &name);
    EXPECT_EQ(name, "ORDER_NO");
    ASSERT_EQ(ctx.GetObject(item, Prop("Next"), &next), TStatus::Success);
    ctx.GetName(next, &name);
    EXPECT_EQ(name, "STATUS");
    EXPECT_EQ(ctx.GetObject(next, Prop("Previous"), &prev), TStatus::Success);
    EXPECT_EQ(prev, item);  // the same object always has the same handle
    EXPECT_EQ(ctx.GetObject(item, Prop("Owner"), &owner), TStatus::Success);
    EXPECT_EQ(owner, block);
    EXPECT_EQ(ctx.GetObject(item, Prop("Module"), &module), TStatus::Success);
    EXPECT_EQ(module, m);
    // `none` starts at 1, so reading 0 later proves the call wrote it.
    THandle lastBlock = 0, none = 1;
    ASSERT_EQ(ctx.GetObject(block, Prop("Next"), &lastBlock), TStatus::Success);
    EXPECT_EQ(ctx.GetObject(lastBlock, Prop("Next"), &none), TStatus::Success);
    EXPECT_EQ(none, 0u);  // Next after the last block: none, even though a Canvas follows
    THandle canvas = FindPath(ctx, m, "CANVAS:CNV_MAIN"), window = 0;
    // A reference held by name resolves to the handle of the object it names.
    ASSERT_EQ(ctx.GetObject(canvas, Prop("Window Object"), &window), TStatus::Success);
    EXPECT_EQ(window, FindPath(ctx, m, "WINDOW:WINDOW1"));
    THandle ogc = FindPath(ctx, m, "OBJ_GROUP:OG_ORD/OBG_CHILD:ORD"), real = 0;
    // An object group child resolves to the block it stands for, with the block's own handle.
    ASSERT_EQ(ctx.GetObject(ogc, Prop("Real Object"), &real), TStatus::Success);
    EXPECT_EQ(real, block);
}

TEST(RoundTrip, ModuleKindsAndLibraryProgramUnits) {
    const struct {
        const char* file;
        TObjectType type;
    } kCases[] = {{"orders_fmb.xml", TObjectType::FormModule},
                  {"ordmenu_mmb.xml", TObjectType::MenuModule},
                  {"stdlib_olb.xml", TObjectType::ObjectLibrary},
                  {"utils.pll", TObjectType::LibraryModule},
                  {"legacy.fmb", TObjectType::FormModule}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.file);
        TContext ctx;
        THandle m = 0;
        ASSERT_EQ(ctx.LoadModule(DataFile(c.file), &m), TStatus::Success);
        TObjectType type;
        ASSERT_EQ(ctx.QueryType(m, &type), TStatus::Success);
        EXPECT_EQ(type, c.type);
    }
    TContext ctx;
    THandle lib = 0, unit = 0;
    ASSERT_EQ(ctx.LoadModule(DataFile("utils.pll"), &lib), TStatus::Success);
    // Yields the first library program unit of the library.
    ASSERT_EQ(ctx.GetObject(lib, Prop("Library Program Units"), &unit), TStatus::Success);
    TObjectType type;
    ctx.QueryType(unit, &type);
    EXPECT_EQ(type, TObjectType::LibraryProgramUnit);
}

TEST(RoundTrip, ModuleFileNames) {
    const struct {
        const char* name;
        bool valid;
    } kCases[] = {{"a.fmb", true},
                  {"dir/A.FMB", true},
                  {"x.mmb", true},
                  {"x.olb", true},
                  {"x.pll", true},
                  {"ORDENTRY_FMB.xml", true},
                  {"my menu _mmb.xml", true},
                  {"lib_olb.XML", true},
                  {"a.fmx", false},
                  {"orders.xml", false},
                  {".fmb", false},
                  {"a.fmb.bak", false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsModuleFileName(c.name), c.valid);
    }
}

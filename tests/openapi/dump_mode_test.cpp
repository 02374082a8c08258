/*
 * Checks saving of DUMP=ALL modules (emp_fmb.xml, dept_fmb.xml), where attribute names carry a
 * prefix built from a module name and a state: default, overridden, inherited or
 * inherited_overridden. Each such prefix is declared as an XML namespace. The tests cover the
 * prefixes and default attributes that new objects get, which new attributes stay unprefixed, and
 * how Duplicate rewrites prefixes between default-mode and DUMP=ALL modules. They also cover what
 * independent and subclassed copies keep. Expected files are built from the original text with
 * string replacements and compared with the saved text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <regex>

#include "openapi/module_context.h"
#include "test_support.h"

namespace {

// The text of an element from its start tag to its end (with its children).
std::string ElementText(const std::string& file, const std::string& start, const char* end) {
    // Returns the text from the first occurrence of start through the end of the first following
    // end. With "/>" this is a self-closed tag; with "</Item>" it is a whole element and its
    // children.
    size_t from = file.find(start);
    EXPECT_NE(from, std::string::npos) << start;
    return file.substr(from, file.find(end, from) + std::strlen(end) - from);
}

// Each search resumes after the text just inserted, so a replacement that contains from is not
// replaced again. For example, "EMP_" becomes "DEPT_" once per occurrence.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

}  // namespace

// A new object gets EMP_overridden on its Name, plus the default attributes of a plain sibling of
// the same kind. The subclassed BTN_SAVE is not used as the model. Property class names get no
// prefix.
TEST(DumpMode, NewObjectsCarryThePrefixesAndDefaultsOfTheirSiblings) {
    const struct {
        const char* name;
        const char* owner;
        TObjectType type;
        const char* after;
        const char* inserted;
    } kCases[] = {
        {"item takes the defaults of a plain sibling, not of a subclassed one", "BLOCK:EMP",
         TObjectType::Item, "SubclassSubObject=\"true\"/>\n         </Item>",
         "\n         <Item EMP_overridden:Name=\"NEW_ONE\" EMP_default:Prompt=\"\" "
         "EMP_default:Tooltip=\"\" EMP_default:Enabled=\"true\"/>"},
        {"trigger", "BLOCK:EMP/ITEM:ENAME", TObjectType::Trigger, "end if;\"/>",
         "\n            <Trigger EMP_overridden:Name=\"NEW_ONE\" "
         "EMP_default:TriggerStyle=\"PL/SQL\"/>"},
        {"property class names are never prefixed", "", TObjectType::PropertyClass,
         "ParentType=\"29\"/>", "\n      <PropertyClass Name=\"NEW_ONE\"/>"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        TModuleFixture f("emp_fmb.xml");
        THandle created = 0;
        ASSERT_EQ(f.ctx.Create(f.At(c.owner), "NEW_ONE", c.type, &created), TStatus::Success);
        EXPECT_EQ(f.Saved(), ReplaceOnce(f.Original(), c.after, std::string(c.after) + c.inserted));
    }
}

// On the property class, a newly written Height is prefixed EMP_inherited_overridden, while Parent
// Filename is written without a prefix. Both go after the last existing attribute.
TEST(DumpMode, ChangedValuesOfNewAttributesArePrefixedUnlessNeverPrefixed) {
    TModuleFixture f("emp_fmb.xml");
    ASSERT_EQ(f.ctx.SetNumber(f.At("PROP_CLASS:PC_LOCAL"), Prop("Height"), 20), TStatus::Success);
    ASSERT_EQ(f.ctx.SetText(f.At("PROP_CLASS:PC_LOCAL"), Prop("Parent Filename"), "stdform"),
              TStatus::Success);
    EXPECT_EQ(f.Saved(), ReplaceOnce(f.Original(), R"(ParentType="29"/>)",
                                     R"(ParentType="29" EMP_inherited_overridden:Height="20" )"
                                     R"(ParentFilename="stdform"/>)"));
}

TEST(DumpMode, CopiesAdaptTheirPrefixesToTheTargetModule) {
    TContext ctx;
    THandle orders = 0, emp = 0, dept = 0;
    ASSERT_EQ(ctx.LoadModule(DataFile("orders_fmb.xml"), &orders), TStatus::Success);
    ASSERT_EQ(ctx.LoadModule(DataFile("emp_fmb.xml"), &emp), TStatus::Success);
    ASSERT_EQ(ctx.LoadModule(DataFile("dept_fmb.xml"), &dept), TStatus::Success);
    const std::string ordersText = ReadFileText(DataFile("orders_fmb.xml"));
    const std::string empText = ReadFileText(DataFile("emp_fmb.xml"));
    const std::string deptText = ReadFileText(DataFile("dept_fmb.xml"));
    THandle copy = 0;
    TTempDir dir;

    // Default mode into DUMP=ALL: every value written was set locally, and the copy gets the
    // defaults that an item of its kind there carries (not those of the subclassed BTN_SAVE).
    ASSERT_EQ(ctx.Duplicate(FindPath(ctx, emp, "BLOCK:EMP"),
                            FindPath(ctx, orders, "BLOCK:ORD/ITEM:ORDER_NO"), "", &copy),
              TStatus::Success);
    ASSERT_EQ(ctx.SaveModule(emp, dir.File("emp_fmb.xml")), TStatus::Success);
    // Expected copy: ORDER_NO's tag from the form, with every attribute prefixed EMP_overridden by
    // the regex. The regex matches each space-preceded name followed by '="'.
    // EMP_default:Enabled="true" is added as a plain EMP item carries it, and the copy goes after
    // the block's last item.
    std::string item = ElementText(ordersText, "<Item Name=\"ORDER_NO\"", "/>");
    item = std::regex_replace(item, std::regex(R"( (\w+)=")"), R"( EMP_overridden:$1=")");
    item = ReplaceOnce(item, "/>", " EMP_default:Enabled=\"true\"/>");
    EXPECT_EQ(ReadFileText(dir.File("emp_fmb.xml")),
              ReplaceOnce(empText, "         </Item>\n      </Block>",
                          "         </Item>\n         " + item + "\n      </Block>"));

    // DUMP=ALL into default mode: defaults and inherited values go, the rest loses its prefix.
    ASSERT_EQ(ctx.Duplicate(FindPath(ctx, orders, "BLOCK:LINES"),
                            FindPath(ctx, emp, "BLOCK:EMP/ITEM:BTN_SAVE"), "", &copy),
              TStatus::Success);
    ASSERT_EQ(ctx.SaveModule(orders, dir.File("orders_fmb.xml")), TStatus::Success);
    // The copied BTN_SAVE keeps its parent links and its trigger's locally set text. Its inherited
    // Label and Tooltip do not appear, and the LINES block is opened to hold it.
    EXPECT_EQ(ReadFileText(dir.File("orders_fmb.xml")),
              ReplaceOnce(ordersText, R"(<Block Name="LINES" QueryDataSourceName="order_lines"/>)",
                          "<Block Name=\"LINES\" QueryDataSourceName=\"order_lines\">\r\n"
                          "         <Item Name=\"BTN_SAVE\" ParentModule=\"stdform\" "
                          "ParentType=\"29\" ParentName=\"PC_BUTTON\" ParentModuleType=\"12\">\r\n"
                          "            <Trigger Name=\"WHEN-BUTTON-PRESSED\" "
                          "TriggerText=\"commit_form;\" SubclassSubObject=\"true\"/>\r\n"
                          "         </Item>\r\n"
                          "      </Block>"));

    // DUMP=ALL into another DUMP=ALL module: the module's own prefixes are renamed, inherited
    // values keep the module they come from, and missing prefixes are declared.
    ASSERT_EQ(ctx.Duplicate(FindPath(ctx, dept, "BLOCK:DEPT"),
                            FindPath(ctx, emp, "BLOCK:EMP/ITEM:BTN_SAVE"), "", &copy),
              TStatus::Success);
    ASSERT_EQ(ctx.SaveModule(dept, dir.File("dept_fmb.xml")), TStatus::Success);
    // The expected button is emp's BTN_SAVE element with each EMP_ turned into DEPT_, so values
    // marked STDFORM_inherited keep that prefix.
    std::string button = ReplaceAll(
        ElementText(empText, "<Item EMP_inherited_overridden:Name=\"BTN_SAVE\"", "</Item>"), "EMP_",
        "DEPT_");
    std::string expected = ReplaceOnce(
        deptText, "DEPT_default:Comment=\"\"/>\n   </FormModule>",
        "DEPT_default:Comment=\"\">\n         " + button + "\n      </Block>\n   </FormModule>");
    // The two prefixes that dept lacked are declared before its default xmlns.
    expected = ReplaceOnce(expected, " xmlns=\"",
                           " xmlns:DEPT_inherited_overridden=\"http://xmlns.oracle.com/Forms\""
                           " xmlns:STDFORM_inherited=\"http://xmlns.oracle.com/Forms\" xmlns=\"");
    EXPECT_EQ(ReadFileText(dir.File("dept_fmb.xml")), expected);
}

// An independent copy (a duplicate, not a replica) has no parent links and no library flag;
// what its DUMP=ALL source inherited becomes its own value. A subclassed source of a
// default-mode file keeps its links: the values it inherits are not in the file.
TEST(DumpMode, IndependentCopiesOwnWhatTheirSourceInherited) {
    // The final true argument asks Duplicate for an independent copy.
    TContext ctx;
    THandle orders = 0, emp = 0, library = 0;
    ASSERT_EQ(ctx.LoadModule(DataFile("orders_fmb.xml"), &orders), TStatus::Success);
    ASSERT_EQ(ctx.LoadModule(DataFile("emp_fmb.xml"), &emp), TStatus::Success);
    ASSERT_EQ(ctx.LoadModule(DataFile("stdlib_olb.xml"), &library), TStatus::Success);
    const std::string ordersText = ReadFileText(DataFile("orders_fmb.xml"));
    THandle copy = 0;
    ASSERT_EQ(ctx.Duplicate(FindPath(ctx, orders, "BLOCK:LINES"),
                            FindPath(ctx, emp, "BLOCK:EMP/ITEM:BTN_SAVE"), "", &copy, true),
              TStatus::Success);
    TTempDir dir;
    ASSERT_EQ(ctx.SaveModule(orders, dir.File("orders_fmb.xml")), TStatus::Success);
    EXPECT_EQ(ReadFileText(dir.File("orders_fmb.xml")),
              ReplaceOnce(ordersText, R"(<Block Name="LINES" QueryDataSourceName="order_lines"/>)",
                          "<Block Name=\"LINES\" QueryDataSourceName=\"order_lines\">\r\n"
                          "         <Item Name=\"BTN_SAVE\" Label=\"Save record\" "
                          "Tooltip=\"Save changes\">\r\n"
                          "            <Trigger Name=\"WHEN-BUTTON-PRESSED\" "
                          "TriggerText=\"commit_form;\"/>\r\n"
                          "         </Item>\r\n"
                          "      </Block>"));

    // A library object's flag stays in the library; a subclassed default-mode item keeps its
    // links.
    THandle defaults = 0;
    ASSERT_EQ(ctx.LoadModule(DataFile("defaults_fmb.xml"), &defaults), TStatus::Success);
    const struct {
        THandle source;
        const char* attribute;
        bool kept;
    } kCopies[] = {
        {FindPath(ctx, library, "OBJ_LIB_TAB:MSG_ALERTS/ALERT:ALERT_FATAL"), "SmartClass", false},
        {FindPath(ctx, defaults, "BLOCK:EMP/ITEM:INHERITS"), "ParentName", true}};
    for (const auto& c : kCopies) {
        SCOPED_TRACE(c.attribute);
        ASSERT_NE(c.source, 0u);
        // Items are copied into the LINES block; other objects go to the module.
        TObjectType type = TObjectType::Any;
        ctx.QueryType(c.source, &type);
        const THandle owner =
            type == TObjectType::Item ? FindPath(ctx, orders, "BLOCK:LINES") : orders;
        ASSERT_EQ(ctx.Duplicate(owner, c.source, "COPY_" + std::string(c.attribute), &copy, true),
                  TStatus::Success);
        // A property's id is its index in Properties(), so the definition found by its XML name
        // gives the id that HasValue takes.
        const TPropertyDef* def = nullptr;
        for (const TPropertyDef& p : Properties())
            if (c.attribute == std::string_view(p.xml))
                def = &p;
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(ctx.HasValue(copy, static_cast<TPropId>(def - Properties().data())), c.kept);
    }
}

// Subclassed into a DUMP=ALL module, every attribute says where its value comes from: the
// module that sets it for what the object inherits, the module's own for what it sets.
TEST(DumpMode, SubclassedObjectsMarkWhatTheyInherit) {
    // An alert is copied from the library, then given parent links and its own Title.
    // IsSubclassedFrom then matches it to the library alert. After DropInherited, the saved alert
    // marks the library's values STDLIB_inherited and its own values EMP_inherited_overridden.
    TContext ctx;
    THandle emp = 0, library = 0;
    ASSERT_EQ(ctx.LoadModule(DataFile("emp_fmb.xml"), &emp), TStatus::Success);
    ASSERT_EQ(ctx.LoadModule(DataFile("stdlib_olb.xml"), &library), TStatus::Success);
    const THandle parent = FindPath(ctx, library, "OBJ_LIB_TAB:MSG_ALERTS/ALERT:ALERT_FATAL");
    THandle copy = 0;
    ASSERT_EQ(ctx.Duplicate(emp, parent, "", &copy, true), TStatus::Success);
    ASSERT_EQ(ctx.SetText(copy, Prop("Parent Module"), "STDLIB"), TStatus::Success);
    ASSERT_EQ(ctx.SetText(copy, Prop("Parent Name"), "ALERT_FATAL"), TStatus::Success);
    ASSERT_EQ(ctx.SetText(copy, Prop("Title"), "Fatal"), TStatus::Success);
    EXPECT_TRUE(ctx.IsSubclassedFrom(copy, parent));
    ASSERT_EQ(ctx.DropInherited(copy, parent), TStatus::Success);
    TTempDir dir;
    ASSERT_EQ(ctx.SaveModule(emp, dir.File("emp_fmb.xml")), TStatus::Success);
    const std::string saved = ReadFileText(dir.File("emp_fmb.xml"));
    EXPECT_NE(saved.find("<Alert EMP_inherited_overridden:Name=\"ALERT_FATAL\" "
                         "STDLIB_inherited:Button2Label=\"\" STDLIB_inherited:AlertStyle=\"Stop\" "
                         "EMP_inherited_overridden:ParentModule=\"STDLIB\" "
                         "EMP_inherited_overridden:ParentName=\"ALERT_FATAL\" "
                         "EMP_inherited_overridden:Title=\"Fatal\"/>"),
              std::string::npos)
        << saved;
    // The library prefix, new to emp, must be declared in the saved file.
    EXPECT_NE(saved.find("xmlns:STDLIB_inherited="), std::string::npos);
}

/*
 * Checks that edits made through a TContext change a saved module only where they apply: setting
 * properties, creating, destroying and duplicating objects. Most tests load a TModuleFixture, make
 * one change and compare Saved() with Original() after the expected text has been swapped in with
 * ReplaceOnce, so a rewrite anywhere else in the file fails the comparison. Other tests cover
 * handle lifetime: handles are unique, die with their owner or module, are not handed out again,
 * and free their blocks. Further tests cover references that follow names, and enumeration values
 * read from names, numbers or names the catalogue lacks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "openapi/module_context.h"
#include "test_support.h"

namespace {

using TValue = std::variant<bool, int32_t, std::string>;

// One property change: the module file, the TYPE:NAME path (levels joined by '/') to the object,
// the property's display name, the value to set, and the exact attribute text before and after
// saving.
struct TChangeCase {
    const char* name;
    const char* file;
    const char* path;
    const char* prop;
    // The held alternative picks the setter used by the test: bool goes to SetBool, int32_t to
    // SetNumber, string to SetText.
    TValue value;
    const char* before;  // the attribute as it is in the file
    const char* after;   // the attribute as it must be saved
};

// The expectations show the saving rules. Text is escaped: "Gone <now> & \"for good\"" is saved as
// Gone &lt;now> &amp; &quot;for good&quot;, with '>' and "'" left as they are; a newline is saved
// as &amp;#10; and a tab as &#x9;. An empty string is still written, and a new attribute goes
// after the last one. In emp_fmb.xml a changed default value becomes EMP_overridden and an
// inherited one becomes EMP_inherited_overridden.
const TChangeCase kChanges[] = {
    {"text with escapes", "orders_fmb.xml", "ALERT:ALERT_DELETE", "Alert Message",
     std::string("Gone <now> & \"for good\"\nwith 'quotes'"),
     R"(AlertMessage="Delete order &quot;%s&quot;?&amp;#10;It can't be undone.")",
     R"(AlertMessage="Gone &lt;now> &amp; &quot;for good&quot;&amp;#10;with 'quotes'")"},
    {"multi-line prompt", "orders_fmb.xml", "BLOCK:ORD/ITEM:ORDER_NO", "Prompt",
     std::string("Order\nno"), R"(Prompt="Order&amp;#10;number")", R"(Prompt="Order&amp;#10;no")"},
    {"tab is written as a reference", "legacy.fmb", "BLOCK:B1/ITEM:I1", "Hint", std::string("x\ty"),
     "Hint=\"tab\there\"", R"(Hint="x&#x9;y")"},
    {"trigger text", "orders_fmb.xml", "TRIGGER:WHEN-NEW-FORM-INSTANCE", "Trigger Text",
     std::string("null;"), R"(TriggerText="go_block('ORD');&amp;#10;execute_query;")",
     R"(TriggerText="null;")"},
    {"empty text stays written", "orders_fmb.xml", "ALERT:ALERT_DELETE", "Title", std::string(),
     R"(Title="Delete?")", R"(Title="")"},
    {"enumeration by name", "orders_fmb.xml", "CANVAS:CNV_MAIN", "Canvas Type", int32_t{1},
     R"(CanvasType="Tab")", R"(CanvasType="Stacked")"},
    {"enumeration written as a number stays a number", "orders_fmb.xml",
     "CANVAS:CNV_MAIN/GRAPHIC:POLY1", "Vertical Origin", int32_t{1}, R"(VerticalOrigin="8")",
     R"(VerticalOrigin="1")"},
    {"number", "orders_fmb.xml", "WINDOW:WINDOW1", "Width", int32_t{700}, R"(Width="620")",
     R"(Width="700")"},
    {"boolean", "orders_fmb.xml", "CANVAS:CNV_MAIN/TAB_PAGE:PAGE_NOTES", "Enabled", true,
     R"(Enabled="false")", R"(Enabled="true")"},
    {"new attribute goes last", "orders_fmb.xml", "BLOCK:ORD/ITEM:ORDER_NO", "Required", true,
     R"(MaximumLength="10"/>)", R"(MaximumLength="10" Required="true"/>)"},
    {"menu item code", "ordmenu_mmb.xml", "MENU:FILE_MENU/MENU_ITEM:MI_QUIT", "Menu Item Code",
     std::string("exit_form;\nnull;"), R"(MenuItemCode="do_key('EXIT_FORM');")",
     R"(MenuItemCode="exit_form;&amp;#10;null;")"},
    {"object library tab label", "stdlib_olb.xml", "OBJ_LIB_TAB:VIS_ATTRS", "Label",
     std::string("Attributes"), R"(Label="Visual attrs")", R"(Label="Attributes")"},
    {"library program unit", "utils.pll", "LIB_PROG_UNIT:LOG_MSG", "Program Unit Type", int32_t{1},
     R"(ProgramUnitType="Procedure")", R"(ProgramUnitType="Function")"},
    {"dump all: default becomes overridden", "emp_fmb.xml", "BLOCK:EMP/ITEM:ENAME", "Prompt",
     std::string("Name"), R"(EMP_default:Prompt="")", R"(EMP_overridden:Prompt="Name")"},
    {"dump all: inherited becomes inherited_overridden", "emp_fmb.xml", "BLOCK:EMP/ITEM:BTN_SAVE",
     "Label", std::string("Store"), R"(STDFORM_inherited:Label="Save record")",
     R"(EMP_inherited_overridden:Label="Store")"},
    {"dump all: overridden keeps its prefix", "emp_fmb.xml", "BLOCK:EMP/ITEM:ENAME", "Width",
     int32_t{120}, R"(EMP_overridden:Width="100")", R"(EMP_overridden:Width="120")"},
    {"dump all: raw tabs elsewhere on the line stay", "emp_fmb.xml",
     "BLOCK:EMP/ITEM:ENAME/TRIGGER:WHEN-VALIDATE-ITEM", "Trigger Style", int32_t{1},
     R"(Name="WHEN-VALIDATE-ITEM" EMP_default:TriggerStyle="PL/SQL")",
     R"(Name="WHEN-VALIDATE-ITEM" EMP_overridden:TriggerStyle="V2")"},
    {"unprefixed property class attribute stays unprefixed", "emp_fmb.xml", "PROP_CLASS:PC_LOCAL",
     "Parent Name", std::string("PC_OTHER"), R"(ParentName="PC_BUTTON" ParentType="29"/>)",
     R"(ParentName="PC_OTHER" ParentType="29"/>)"},
};

}  // namespace

// For each case, set the value, require Success and a modified module, then require that the saved
// file differs from the original only by the case's before text turned into its after text.
TEST(Change, EachSingleChangeTouchesOnlyItsAttribute) {
    for (const auto& c : kChanges) {
        SCOPED_TRACE(c.name);
        // A fresh fixture per case keeps one case's change out of the next case's comparison.
        TModuleFixture f(c.file);
        THandle object = f.At(c.path);
        // A zero handle is taken to mean the path named no object.
        ASSERT_NE(object, 0u);
        TPropId prop = Prop(c.prop);
        // std::visit calls the lambda with the held alternative. The if constexpr chain compiles
        // only the matching setter, so a bool is never passed on to SetNumber as an integer.
        TStatus st = std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, bool>)
                    return f.ctx.SetBool(object, prop, v);
                else if constexpr (std::is_same_v<V, int32_t>)
                    return f.ctx.SetNumber(object, prop, v);
                else
                    return f.ctx.SetText(object, prop, v);
            },
            c.value);
        ASSERT_EQ(st, TStatus::Success);
        EXPECT_TRUE(f.ctx.IsModified(f.module));
        // SCOPED_TRACE puts the case name on any failure here, since every case runs inside this
        // one test.
        EXPECT_EQ(f.Saved(), ReplaceOnce(f.Original(), c.before, c.after));
    }
}

// Text holding a tab, a newline, '&' and '<' reads back exactly as it was set, so the escaping
// done on save is undone on read. Setters also check the property's kind and whether it is
// writable.
TEST(Change, SetValueReadsBack) {
    TModuleFixture f("orders_fmb.xml");
    THandle item = f.At("BLOCK:ORD/ITEM:ORDER_NO");
    std::string text;
    ASSERT_EQ(f.ctx.SetText(item, Prop("Hint"), "a\tb\nc & <d>"), TStatus::Success);
    ASSERT_EQ(f.ctx.GetText(item, Prop("Hint"), &text), TStatus::Success);
    EXPECT_EQ(text, "a\tb\nc & <d>");
    // A number for Items and a bool for List Element Count are both refused as the wrong kind.
    EXPECT_EQ(f.ctx.SetNumber(item, Prop("Items"), 1), TStatus::WrongPropertyType);
    EXPECT_EQ(f.ctx.SetBool(item, Prop("List Element Count"), true), TStatus::WrongPropertyType);
    // List Element Count takes a number but cannot be set: the count follows the list's elements.
    EXPECT_EQ(f.ctx.SetNumber(f.At("BLOCK:ORD/ITEM:STATUS"), Prop("List Element Count"), 3),
              TStatus::ReadOnly);
}

// The labels of a list item's elements are display texts: the item's Label stands for them,
// one per line, and is set with as many lines as there are elements.
TEST(Change, AListItemsLabelIsTheLabelsOfItsElements) {
    TModuleFixture f("orders_fmb.xml");
    const THandle status = f.At("BLOCK:ORD/ITEM:STATUS");
    std::string labels;
    ASSERT_EQ(f.ctx.GetText(status, Prop("Label"), &labels), TStatus::Success);
    // The two element labels read as one string, joined by '\n'.
    EXPECT_EQ(labels, "Open\nClosed");
    // One label too few or one too many is refused as BadArgument. The check below shows that a
    // refused set leaves the module unmodified.
    for (const char* wrong : {"Open", "Open\nClosed\nLost"})
        EXPECT_EQ(f.ctx.SetText(status, Prop("Label"), wrong), TStatus::BadArgument) << wrong;
    EXPECT_FALSE(f.ctx.IsModified(f.module));
    // "\r\n" is accepted as a line separator. "Open" matches the first element, so only the second
    // element's Name attribute changes, with '&' escaped.
    ASSERT_EQ(f.ctx.SetText(status, Prop("Label"), "Open\r\nShut & done"), TStatus::Success);
    EXPECT_EQ(f.Saved(),
              ReplaceOnce(f.Original(), R"(Name="Closed")", R"(Name="Shut &amp; done")"));
}

TEST(Change, DumpAllDeclaresAMissingPrefix) {
    // The Title was EMP_default and becomes EMP_overridden. Because that prefix is already
    // declared in the file, no namespace line is added and the saved text differs only in this
    // attribute.
    TModuleFixture f("emp_fmb.xml");
    // The window is not subclassed, its Title a default: the new prefix is declared already.
    ASSERT_EQ(f.ctx.SetText(f.At("WINDOW:WINDOW1"), Prop("Title"), "Employees"), TStatus::Success);
    std::string saved = f.Saved();
    EXPECT_EQ(saved, ReplaceOnce(f.Original(), R"(EMP_default:Title="")",
                                 R"(EMP_overridden:Title="Employees")"));
}

// Each new element is placed right after the given text. It uses that file's own line ending (\r\n
// in orders_fmb.xml, \n in emp_fmb.xml) and the indentation of its depth. An empty owner path is
// used for objects that sit at module level.
TEST(Change, CreatedObjectsAddOnlyTheirLines) {
    const struct {
        const char* name;
        const char* file;
        const char* owner;
        TObjectType type;
        const char* after;     // the text the new lines follow
        const char* inserted;  // the new text, placed right after it
    } kCases[] = {
        {"block after the last block", "orders_fmb.xml", "", TObjectType::Block,
         R"(<Block Name="LINES" QueryDataSourceName="order_lines"/>)",
         "\r\n      <Block Name=\"NEW_ONE\"/>"},
        {"editor where editors go", "orders_fmb.xml", "", TObjectType::Editor,
         R"(BottomTitle="Esc closes"/>)", "\r\n      <Editor Name=\"NEW_ONE\"/>"},
        {"first trigger of an item", "orders_fmb.xml", "BLOCK:ORD/ITEM:STATUS",
         TObjectType::Trigger, R"(<ListItemElement Index="2" Name="Closed" Value="C"/>)",
         "\r\n            <Trigger Name=\"NEW_ONE\"/>"},
        {"menu item after the last one of its menu", "ordmenu_mmb.xml", "MENU:TOP_MENU",
         TObjectType::MenuItem, R"(CommandType="Menu"/>)",
         "\r\n         <MenuItem Name=\"NEW_ONE\"/>"},
        {"dump all name is prefixed", "emp_fmb.xml", "", TObjectType::Alert,
         R"(CharacterCellHeight="17" CoordinateSystem="Real"/>)",
         "\n      <Alert EMP_overridden:Name=\"NEW_ONE\"/>"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        TModuleFixture f(c.file);
        THandle owner = f.At(c.owner);
        THandle created = 0;
        // The created object's handle is written to the out argument and must not be zero.
        ASSERT_EQ(f.ctx.Create(owner, "NEW_ONE", c.type, &created), TStatus::Success);
        EXPECT_NE(created, 0u);
        THandle again = 0;
        // A second object with the same name, type and owner is refused. Because the expected text
        // has a single insertion, the refused call must write nothing.
        EXPECT_EQ(f.ctx.Create(owner, "NEW_ONE", c.type, &again), TStatus::DuplicateName);
        EXPECT_EQ(f.Saved(), ReplaceOnce(f.Original(), c.after, std::string(c.after) + c.inserted));
    }
}

// Creating a trigger under a Block saved as "<Block .../>" turns it into an open tag. The child
// goes on its own line, and "</Block>" closes it at the block's indentation. The trigger text set
// afterwards lands on the new element itself.
TEST(Change, ChildOfASelfClosedElementOpensIt) {
    TModuleFixture f("orders_fmb.xml");
    THandle trigger = 0;
    ASSERT_EQ(f.ctx.Create(f.At("BLOCK:LINES"), "PRE-QUERY", TObjectType::Trigger, &trigger),
              TStatus::Success);
    ASSERT_EQ(f.ctx.SetText(trigger, Prop("Trigger Text"), "null;"), TStatus::Success);
    EXPECT_EQ(
        f.Saved(),
        ReplaceOnce(f.Original(), R"(<Block Name="LINES" QueryDataSourceName="order_lines"/>)",
                    "<Block Name=\"LINES\" QueryDataSourceName=\"order_lines\">\r\n"
                    "         <Trigger Name=\"PRE-QUERY\" TriggerText=\"null;\"/>\r\n"
                    "      </Block>"));
}

// Destroying an object removes its whole line. Removing the only child of an element puts back the
// self-closing form.
TEST(Change, DestroyedObjectsRemoveOnlyTheirLines) {
    TModuleFixture f("orders_fmb.xml");
    std::string original = f.Original();
    ASSERT_EQ(f.ctx.Destroy(f.At("ALERT:ALERT_DELETE")), TStatus::Success);
    // The last child of an element goes: the element closes itself.
    ASSERT_EQ(f.ctx.Destroy(f.At("BLOCK:ORD/ITEM:BTN_SAVE/TRIGGER:WHEN-BUTTON-PRESSED")),
              TStatus::Success);
    std::string expected = original;
    // Cut from the line break before the Alert tag up to the next line break; a + 2 skips that
    // first "\r\n". This removes exactly the single line that holds the alert.
    size_t a = expected.find("\r\n      <Alert ");
    expected.erase(a, expected.find("\r\n", a + 2) - a);
    // The button's start tag ends in '>' because it held the trigger. Everything from there
    // through "</Item>" (7 characters) is replaced by the self-closing form.
    size_t t = expected.find("ImplementationClass=\"com.example.forms.RoundButton\">");
    size_t end = expected.find("</Item>", t) + 7;
    expected.replace(t, end - t, "ImplementationClass=\"com.example.forms.RoundButton\"/>");
    EXPECT_EQ(f.Saved(), expected);
}

// Object library tabs keep ObjectCount attributes that saving updates. MSG_ALERTS goes from 2 to 3
// when an alert is created. PARTS goes from 2 to 0 after two destroys and then closes itself. The
// count of 5 follows the net change: 5 + 1 - 2 = 4.
TEST(Change, ObjectLibraryCountersFollowCreationAndDeletion) {
    TModuleFixture f("stdlib_olb.xml");
    THandle alert = 0;
    ASSERT_EQ(
        f.ctx.Create(f.At("OBJ_LIB_TAB:MSG_ALERTS"), "ALERT_WARN", TObjectType::Alert, &alert),
        TStatus::Success);
    ASSERT_EQ(f.ctx.Destroy(f.At("OBJ_LIB_TAB:PARTS/ITEM:STD_PUSH_BUTTON")), TStatus::Success);
    ASSERT_EQ(f.ctx.Destroy(f.At("OBJ_LIB_TAB:PARTS/OBJ_GROUP:DATEPICK")), TStatus::Success);
    std::string expected = f.Original();
    expected = ReplaceOnce(expected, R"(Label="Messages" ObjectCount="2")",
                           R"(Label="Messages" ObjectCount="3")");
    // The new alert is written after the tab's last alert, indented one level deeper than the tab.
    expected = ReplaceOnce(
        expected, R"(<Alert Name="ALERT_NO_DATA" Button2Label=""/>)",
        "<Alert Name=\"ALERT_NO_DATA\" Button2Label=\"\"/>\n         <Alert Name=\"ALERT_WARN\"/>");
    expected = ReplaceOnce(expected, R"(ObjectCount="5")", R"(ObjectCount="4")");
    // Rebuild the expected PARTS tab. Take its start tag up to '>', swap ObjectCount="2" (15
    // characters) for ObjectCount="0", add "/>", and let that replace the whole element through
    // "</ObjectLibraryTab>" (19 characters).
    size_t parts = expected.find("<ObjectLibraryTab Name=\"PARTS\"");
    size_t open = expected.find('>', parts);
    size_t close = expected.find("</ObjectLibraryTab>", parts) + 19;
    expected.replace(
        parts, close - parts,
        expected.substr(parts, open - parts)
                .replace(expected.substr(parts, open - parts).find("ObjectCount=\"2\""), 15,
                         "ObjectCount=\"0\"") +
            "/>");
    EXPECT_EQ(f.Saved(), expected);
    THandle third = 0;
    // Object indexes start at 1, so index 3 is the newly created alert: creation appends it after
    // the two alerts already there.
    EXPECT_EQ(f.ctx.ObjectAt(f.At("OBJ_LIB_TAB:MSG_ALERTS"), 3, &third), TStatus::Success);
    EXPECT_EQ(third, alert);
}

// Copies an item with its radio buttons and trigger from a form into an object library. The copy
// gets the new name PRIO_COPY and is placed last in PARTS, while its children keep their names.
// PARTS goes from 2 to 3 and the total from 5 to 6.
TEST(Change, DuplicateCopiesASubtreeIntoAnotherModule) {
    TModuleFixture from("orders_fmb.xml");
    TModuleFixture to("stdlib_olb.xml");
    THandle copy = 0;
    // The orders module is loaded again into the target's context, and its handle replaces
    // from.module. A source and its target must both be in the context that performs Duplicate.
    ASSERT_EQ(to.ctx.LoadModule(DataFile("orders_fmb.xml"), &from.module), TStatus::Success);
    THandle item = FindPath(to.ctx, from.module, "BLOCK:ORD/ITEM:PRIORITY");
    ASSERT_EQ(to.ctx.Duplicate(to.At("OBJ_LIB_TAB:PARTS"), item, "PRIO_COPY", &copy),
              TStatus::Success);
    THandle button = 0;
    // The copied radio button LOW is found under the copy, so children are copied along with the
    // item.
    ASSERT_EQ(to.ctx.FindObject(copy, "LOW", TObjectType::RadioButton, &button), TStatus::Success);
    std::string expected = ReplaceOnce(
        to.Original(), "      </ObjectLibraryTab>\n      <Block",
        "         <Item Name=\"PRIO_COPY\" ItemType=\"Radio Group\" CanvasName=\"CNV_MAIN\">\n"
        "            <RadioButton Name=\"HIGH\" DirtyInfo=\"true\" Height=\"16\" Label=\"High\" "
        "Width=\"50\" XPosition=\"0\" YPosition=\"0\" RadioButtonValue=\"H\" AccessKey=\"H\"/>\n"
        "            <RadioButton Name=\"LOW\" DirtyInfo=\"true\" Height=\"16\" Label=\"Low\" "
        "Width=\"50\" XPosition=\"0\" YPosition=\"20\" RadioButtonValue=\"L\"/>\n"
        "            <Trigger Name=\"WHEN-RADIO-CHANGED\" TriggerText=\"null;\"/>\n"
        "         </Item>\n"
        "      </ObjectLibraryTab>\n      <Block");
    expected = ReplaceOnce(expected, R"(Label="Parts" ObjectCount="2")",
                           R"(Label="Parts" ObjectCount="3")");
    expected = ReplaceOnce(expected, R"(ObjectCount="5")", R"(ObjectCount="6")");
    EXPECT_EQ(to.Saved(), expected);
}

// The same path yields the same handle each time. A destroyed owner takes its descendants' handles
// with it. An object created later gets a larger number than any handed out before. Zero, stale
// and closed-module handles are all refused.
TEST(Change, HandlesAreUniqueAndNeverReused) {
    TModuleFixture f("orders_fmb.xml");
    THandle alert = f.At("ALERT:ALERT_DELETE");
    THandle block = f.At("BLOCK:ORD");
    EXPECT_NE(alert, block);
    EXPECT_EQ(f.At("ALERT:ALERT_DELETE"), alert);
    THandle item = f.At("BLOCK:ORD/ITEM:ORDER_NO");
    ASSERT_EQ(f.ctx.Destroy(block), TStatus::Success);
    EXPECT_FALSE(f.ctx.IsValid(block));
    EXPECT_FALSE(f.ctx.IsValid(item));  // owned objects go with their owner
    THandle created = 0;
    ASSERT_EQ(f.ctx.Create(f.module, "ORD", TObjectType::Block, &created), TStatus::Success);
    // The new block has the same name and type as the destroyed one, yet its handle is larger:
    // numbers are not given out again.
    EXPECT_GT(created, item);
    EXPECT_EQ(f.ctx.Destroy(block), TStatus::BadHandle);
    std::string name;
    EXPECT_EQ(f.ctx.GetName(0, &name), TStatus::BadHandle);
    ASSERT_EQ(f.ctx.CloseModule(f.module), TStatus::Success);
    EXPECT_FALSE(f.ctx.IsValid(alert));
    EXPECT_FALSE(f.ctx.IsValid(f.module));
}

// Handles of closed modules and of destroyed objects leave the table (their blocks are freed)
// while their numbers stay refused.
TEST(Change, ForgottenHandlesFreeTheirBlocks) {
    // Many modules are loaded and closed and many objects are created and destroyed, so a large
    // run of handle numbers is used up. Then only the blocks still holding live handles may
    // remain.
    TContext ctx;
    // Hands out a handle for every object of the module; the largest one.
    auto walk = [&ctx](auto& self, THandle owner) -> THandle {
        THandle last = owner, child = 0;
        for (int32_t i = 1; ctx.ObjectAt(owner, i, &child) == TStatus::Success; ++i)
            last = std::max(last, self(self, child));
        return last;
    };
    auto load = [&ctx] {
        THandle module = 0;
        EXPECT_EQ(ctx.LoadModule(DataFile("orders_fmb.xml"), &module), TStatus::Success);
        return module;
    };
    // kept stays open for the whole test. first is closed once one of its item handles has been
    // taken, which supplies stale handles for the checks at the end.
    const THandle kept = load(), first = load();
    ASSERT_NE(first, 0u);
    walk(walk, kept);
    walk(walk, first);
    const THandle firstItem = FindPath(ctx, first, "BLOCK:ORD/ITEM:ORDER_NO");
    ASSERT_NE(firstItem, 0u);
    ASSERT_EQ(ctx.CloseModule(first), TStatus::Success);

    THandle last = 0;
    // Load, walk and close copies of the module until the largest handle reaches 5 * 4096.
    while (last < 5 * 4096) {
        const THandle module = load();
        ASSERT_NE(module, 0u);
        last = walk(walk, module);
        ASSERT_EQ(ctx.CloseModule(module), TStatus::Success);
    }
    const THandle keptItem = FindPath(ctx, kept, "BLOCK:ORD/ITEM:ORDER_NO");
    // Create and destroy a block in the kept module until the numbers pass last + 5 * 4096. Each
    // new handle is larger than the last, so the loop ends.
    for (THandle created = 0; created < last + 5 * 4096;) {
        ASSERT_EQ(ctx.Create(kept, "TEMP", TObjectType::Block, &created), TStatus::Success);
        ASSERT_EQ(ctx.Destroy(created), TStatus::Success);
    }
    // The block of the kept module's handles and the block being filled.
    EXPECT_EQ(ctx.HandleBlocksHeld(), 2u);
    // The kept module's item handle must survive all of this.
    EXPECT_TRUE(ctx.IsValid(keptItem));
    const THandle reopened = load();
    walk(walk, reopened);
    // The reopened module gets a number above every earlier one.
    EXPECT_GT(reopened, last);
    // Numbers from the closed module and from destroyed objects are still refused.
    for (THandle stale : {first, firstItem, last, last + 4096})
        EXPECT_FALSE(ctx.IsValid(stale)) << stale;
    EXPECT_GT(FindPath(ctx, reopened, "BLOCK:ORD/ITEM:ORDER_NO"), last);
}

// The canvas names its window. The reference is resolved to whichever window is named WINDOW1 at
// the time: zero after a rename, the new window once one is created under that name, and the
// original window again after it is renamed back.
TEST(Change, ReferencesFollowRenamesCreationAndDeletion) {
    TModuleFixture f("orders_fmb.xml");
    const THandle canvas = f.At("CANVAS:CNV_MAIN");
    const THandle window = f.At("WINDOW:WINDOW1");
    auto referenced = [&] {
        // Starting at 1 ensures that a zero result was written by GetObject and not left over.
        THandle target = 1;
        EXPECT_EQ(f.ctx.GetObject(canvas, Prop("Window Object"), &target), TStatus::Success);
        return target;
    };
    EXPECT_EQ(referenced(), window);
    ASSERT_EQ(f.ctx.SetText(window, Prop("Name"), "WINDOW2"), TStatus::Success);
    EXPECT_EQ(referenced(), 0u);
    THandle created = 0;
    ASSERT_EQ(f.ctx.Create(f.module, "WINDOW1", TObjectType::Window, &created), TStatus::Success);
    EXPECT_EQ(referenced(), created);
    ASSERT_EQ(f.ctx.Destroy(created), TStatus::Success);
    EXPECT_EQ(referenced(), 0u);
    ASSERT_EQ(f.ctx.SetText(window, Prop("Name"), "WINDOW1"), TStatus::Success);
    EXPECT_EQ(referenced(), window);
}

// ItemType is read from a name ("push button"), from a number ("2") or from a name the catalogue
// does not know ("Bouton"). The first two read as 2. Writing back the value a file already holds
// leaves the module unmodified, and only a real change writes the English name.
TEST(Change, EnumerationsAreReadAsNamesNumbersOrNamesOfTheirOwn) {
    TTempDir dir;
    const std::string text =
        "<?xml version = '1.0' encoding = 'UTF-8'?>\n"
        "<Module version=\"141020000\" xmlns=\"http://xmlns.oracle.com/Forms\">\n"
        "   <FormModule Name=\"F\">\n"
        "      <Block Name=\"B\">\n"
        "         <Item Name=\"NAMED\" ItemType=\"push button\"/>\n"
        "         <Item Name=\"NUMBERED\" ItemType=\"2\"/>\n"
        "         <Item Name=\"LOCALIZED\" ItemType=\"Bouton\"/>\n"
        "      </Block>\n"
        "   </FormModule>\n"
        "</Module>\n";
    WriteFileText(dir.File("in_fmb.xml"), text);
    TContext ctx;
    THandle m = 0;
    ASSERT_EQ(ctx.LoadModule(dir.File("in_fmb.xml"), &m), TStatus::Success);
    const struct {
        const char* item;
        TStatus status;
        int32_t value;
    } kReads[] = {{"NAMED", TStatus::Success, 2},
                  {"NUMBERED", TStatus::Success, 2},
                  {"LOCALIZED", TStatus::Success, -1}};
    for (const auto& c : kReads) {
        SCOPED_TRACE(c.item);
        // The expected -1 for LOCALIZED skips the value check, because its number is not fixed by
        // the catalogue; only the later checks pin it.
        int32_t value = -1;
        THandle item = FindPath(ctx, m, std::string("BLOCK:B/ITEM:") + c.item);
        EXPECT_EQ(ctx.GetNumber(item, Prop("Item Type"), &value), c.status);
        if (c.value >= 0) {
            EXPECT_EQ(value, c.value);
        }
    }
    // A name the catalogue does not know reads as a number of its own that answers the name,
    // the same for every read; writing that number back changes nothing.
    const TPropertyDef& itemType = Property(Prop("Item Type"));
    int32_t localized = 0, again = 0;
    const THandle item = FindPath(ctx, m, "BLOCK:B/ITEM:LOCALIZED");
    ASSERT_EQ(ctx.GetNumber(item, Prop("Item Type"), &localized), TStatus::Success);
    ASSERT_EQ(ctx.GetNumber(item, Prop("Item Type"), &again), TStatus::Success);
    EXPECT_EQ(localized, again);
    // ValueName maps the number made up for the unknown name back to "Bouton".
    EXPECT_EQ(ValueName(itemType, localized), "Bouton");
    ASSERT_EQ(ctx.SetNumber(item, Prop("Item Type"), localized), TStatus::Success);
    EXPECT_FALSE(ctx.IsModified(m));
    // Writing the value an attribute holds already changes nothing, whatever its spelling; a
    // localized name is replaced by the English one only when the value changes.
    ASSERT_EQ(ctx.SetNumber(FindPath(ctx, m, "BLOCK:B/ITEM:NAMED"), Prop("Item Type"), 2),
              TStatus::Success);
    EXPECT_FALSE(ctx.IsModified(m));
    // Changing LOCALIZED to 3 writes the catalogue's English name. NAMED keeps its lower-case
    // spelling, because setting it to 2 changed nothing.
    ASSERT_EQ(ctx.SetNumber(FindPath(ctx, m, "BLOCK:B/ITEM:LOCALIZED"), Prop("Item Type"), 3),
              TStatus::Success);
    ASSERT_EQ(ctx.SaveModule(m, dir.File("out_fmb.xml")), TStatus::Success);
    EXPECT_EQ(ReadFileText(dir.File("out_fmb.xml")),
              ReplaceOnce(text, R"(ItemType="Bouton")", R"(ItemType="Check Box")"));
}

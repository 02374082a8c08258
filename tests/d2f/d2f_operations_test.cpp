// The object operations of frmd2f on the sample modules, with the saved XML checked.

#include <algorithm>

#include "d2f_fixture.h"

namespace {

using namespace d2f10;

// The lines of `text` that contain `part`.
std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Splits on LF only, so lines of a CR LF file keep their trailing CR, which a test below
    // relies on. A last line without an LF is still checked, and empty text gives no lines.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find(part) != std::string::npos)
            lines.push_back(line);
        // Steps past the LF; after the last line this moves beyond size() and ends the loop.
        start = end + 1;
    }
    return lines;
}

// Loading and saving without a change must reproduce each sample file byte for byte, forms and the
// object library alike.
TEST_F(TD2fTest, UnchangedSaveWritesTheSameBytes) {
    for (const char* name : {"orders.fmb", "customers.fmb", "products.fmb"}) {
        const std::string before = Text(name);
        const d2fob module = LoadForm(name);
        Save(module, name);
        EXPECT_EQ(Text(name), before) << name;
    }
    const std::string olb = Text("stdlib.olb");
    // The object library has its own save function.
    EXPECT_EQ(d2folbsv_Save(ctx_, LoadLibrary("stdlib.olb"), nullptr), D2FS_SUCCESS);
    EXPECT_EQ(Text("stdlib.olb"), olb);
}

// A refused load or save answers its status, and the context tells why (the file, the place and
// the fault, or the system's reason).
TEST_F(TD2fTest, LoadAndSaveFailuresTellWhy) {
    // The explicit length of 12 keeps the leading zero byte, which would otherwise end the string
    // at once.
    WriteFileText(File("binary.fmb"), std::string("\x00\x01\x02\x03 not xml", 12));
    // The first 300 bytes of a real form cut the XML off inside a start tag on its fourth line.
    WriteFileText(File("cut.fmb"), Text("orders.fmb").substr(0, 300));
    // The form's name holds a byte that is not valid UTF-8 on its own, and the reason gives the
    // line it is on.
    WriteFileText(File("latin.fmb"), "<?xml version=\"1.0\"?>\n<Module><FormModule Name=\"\xe9\"/>"
                                     "</Module>\n");
    const struct {
        const char* name;
        std::string file;
        d2fstatus status;
        std::string reason;
    } kCases[] = {
        {"missing file", File("missing.fmb"), D2FS_FILE_NOT_FOUND,
         "cannot open " + File("missing.fmb") + ": No such file or directory"},
        {"binary module", File("binary.fmb"), D2FS_INVALID_DATA,
         File("binary.fmb") + " is not an XML module file"},
        {"not well-formed", File("cut.fmb"), D2FS_INVALID_DATA,
         File("cut.fmb") + ": line 4: the file ends inside a start tag"},
        {"not UTF-8", File("latin.fmb"), D2FS_INVALID_DATA,
         File("latin.fmb") + ": line 2: a byte that is not UTF-8"},
        {"menu loaded as a form", File("ordmenu.mmb"), D2FS_INVALID_DATA,
         File("ordmenu.mmb") + " holds a MenuModule, not a FormModule"},
        {"empty name", "", D2FS_BAD_ARGUMENT, ""},
    };
    // One pointer is reused; each read returns the reason the context keeps for the last refused
    // load.
    char* reason = nullptr;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // A non-zero starting value shows that a refused load writes 0 into the handle.
        d2fob module = 99;
        EXPECT_EQ(d2ffmdld_Load(ctx_, &module, c.file.c_str()), c.status);
        EXPECT_EQ(module, 0u);
        // The empty-name case is checked only for its status and the zeroed handle.
        if (c.reason.empty())
            continue;
        // The reason for a failed load is read through d2fctxce_ConnectError, the same call that
        // reports connect failures.
        ASSERT_EQ(d2fctxce_ConnectError(ctx_, &reason), D2FS_SUCCESS);
        EXPECT_EQ(std::string(reason), c.reason);
    }
    d2fob module = 0;
    // A context handle that was never created is refused with D2FS_BAD_CONTEXT.
    EXPECT_EQ(d2ffmdld_Load(ctx_ + 1000, &module, File("orders.fmb").c_str()), D2FS_BAD_CONTEXT);

    // A successful load forgets the reason; a save into a missing folder gives the system's.
    const d2fob form = LoadForm("orders.fmb");
    ASSERT_EQ(d2fctxce_ConnectError(ctx_, &reason), D2FS_SUCCESS);
    EXPECT_EQ(std::string(reason), "");
    const std::string nowhere = File("no-folder/orders.fmb");
    EXPECT_NE(d2ffmdsv_Save(ctx_, form, nowhere.c_str()), D2FS_SUCCESS);
    ASSERT_EQ(d2fctxce_ConnectError(ctx_, &reason), D2FS_SUCCESS);
    EXPECT_NE(std::string(reason).find("No such file or directory"), std::string::npos) << reason;
}

TEST_F(TD2fTest, CreateAddsAnObjectAndRefusesATakenName) {
    const d2fob form = LoadForm("orders.fmb");
    d2fob alert = 0;
    // The new alert gets a message, so its saved line can be recognised below.
    ASSERT_EQ(d2fobcr_Create(ctx_, form, &alert, "ALERT_SAVED", kAlert), D2FS_SUCCESS);
    ASSERT_EQ(d2fobst_SetTextProp(ctx_, alert, kAlertMessage, "Order saved."), D2FS_SUCCESS);

    // Names compare ignoring case. An empty name is a bad argument, and an owner handle that is no
    // object is a wrong object. A type number unknown to the API, or a module type, is a bad type.
    // An item needs a block, not the form, as its owner.
    const struct {
        const char* name;
        d2fob owner;
        const char* objectName;
        d2fotyp type;
        d2fstatus status;
    } kFailures[] = {
        {"taken name", form, "ALERT_NO_LINES", kAlert, D2FS_OBJECT_NOT_UNIQUE},
        {"taken name in other case", form, "alert_no_lines", kAlert, D2FS_OBJECT_NOT_UNIQUE},
        {"empty name", form, "", kAlert, D2FS_BAD_ARGUMENT},
        {"unknown owner", 123456, "X", kAlert, D2FS_WRONG_OBJECT},
        {"unknown type", form, "X", 42, D2FS_BAD_TYPE},
        {"module type", form, "X", kForm, D2FS_BAD_TYPE},
        {"item directly under the form", form, "X", kItem, D2FS_WRONG_PARENT},
    };
    for (const auto& c : kFailures) {
        SCOPED_TRACE(c.name);
        // The value 77 shows that each refusal zeroes the handle.
        d2fob created = 77;
        EXPECT_EQ(d2fobcr_Create(ctx_, c.owner, &created, c.objectName, c.type), c.status);
        EXPECT_EQ(created, 0u);
    }
    Save(form, "orders.fmb");
    const std::string text = Text("orders.fmb");
    // Exactly one line names the new alert, and it carries the message as an attribute.
    ASSERT_EQ(LinesWith(text, "ALERT_SAVED").size(), 1u);
    EXPECT_NE(LinesWith(text, "ALERT_SAVED")[0].find("AlertMessage=\"Order saved.\""),
              std::string::npos);
    // Alerts stay together, the new one after the others.
    EXPECT_LT(text.find("ALERT_ASK"), text.find("ALERT_SAVED"));
    // The new alert is written after ALERT_ASK and before the first <AttachedLibrary.
    EXPECT_LT(text.find("ALERT_SAVED"), text.find("<AttachedLibrary"));
    // None of the refused attempts added a second ALERT_NO_LINES.
    EXPECT_EQ(LinesWith(text, "Name=\"ALERT_NO_LINES\"").size(), 1u);
}

TEST_F(TD2fTest, CreateUnderOwnersThatHoldTheType) {
    const d2fob form = LoadForm("orders.fmb");
    const d2fob library = LoadLibrary("stdlib.olb");
    const d2fob block = Find(form, "ORD", kBlock);
    const d2fob item = Find(block, "PRIORITY", kItem);
    const d2fob tab = Find(library, "STD_ITEMS", kObjLibTab);
    // Each case creates "NEW_ONE" under a different owner, so the name is never taken. Only owners
    // that can hold the type succeed, and the handle is non-zero exactly then.
    const struct {
        const char* name;
        d2fob owner;
        d2fotyp type;
        d2fstatus status;
    } kCases[] = {
        {"item in a block", block, kItem, D2FS_SUCCESS},
        {"trigger on an item", item, kTrigger, D2FS_SUCCESS},
        {"radio button in a radio group", item, 30, D2FS_SUCCESS},
        {"tab page on a canvas", Find(form, "TABS", kCanvas), 35, D2FS_SUCCESS},
        {"window in a form", form, kWindow, D2FS_SUCCESS},
        {"item in a library tab", tab, kItem, D2FS_SUCCESS},
        {"block in a block", block, kBlock, D2FS_WRONG_PARENT},
        {"window on an item", item, kWindow, D2FS_WRONG_PARENT},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        d2fob created = 0;
        EXPECT_EQ(d2fobcr_Create(ctx_, c.owner, &created, "NEW_ONE", c.type), c.status);
        EXPECT_EQ(created != 0, c.status == D2FS_SUCCESS);
    }
    d2fob copy = 0;
    // Duplicate applies the same owner rule as Create: an item copied straight into the form is
    // refused.
    EXPECT_EQ(d2fobdu_Duplicate(ctx_, form, Find(block, "ORDER_NO", kItem), &copy, ""),
              D2FS_WRONG_PARENT);
}

TEST_F(TD2fTest, DestroyRemovesTheObjectWithWhatItOwns) {
    const d2fob form = LoadForm("orders.fmb");
    const d2fob block = Find(form, "LINES", kBlock);
    const d2fob item = Find(block, "QUANTITY", kItem);
    d2fotyp type = 0;
    // Confirms that the item handle is valid before its block is destroyed.
    ASSERT_EQ(d2fobqt_QueryType(ctx_, item, &type), D2FS_SUCCESS);  // the last object asked
    ASSERT_EQ(d2fobde_Destroy(ctx_, block), D2FS_SUCCESS);
    EXPECT_EQ(d2fobqt_QueryType(ctx_, block, &type), D2FS_WRONG_OBJECT);
    // Destroying the block also invalidates the items it owned.
    EXPECT_EQ(d2fobqt_QueryType(ctx_, item, &type), D2FS_WRONG_OBJECT);
    // A second destroy of the same handle is refused.
    EXPECT_EQ(d2fobde_Destroy(ctx_, block), D2FS_WRONG_OBJECT);
    // Reading a property of a destroyed object gives the status through GetText's "<status N>"
    // form.
    EXPECT_EQ(GetText(item, kName), "<status " + std::to_string(D2FS_WRONG_OBJECT) + ">");
    d2fob found = 0;
    EXPECT_EQ(d2fobfo_FindObj(ctx_, form, "LINES", kBlock, &found), D2FS_OBJECT_NOT_FOUND);
    Save(form, "orders.fmb");
    const std::string text = Text("orders.fmb");
    EXPECT_TRUE(LinesWith(text, "Name=\"LINES\"").empty());
    EXPECT_TRUE(LinesWith(text, "Name=\"QUANTITY\"").empty());
    // No KEY-DELREC trigger is left in the saved file, while block ORD is still written once.
    EXPECT_TRUE(LinesWith(text, "KEY-DELREC").empty());
    EXPECT_EQ(LinesWith(text, "<Block Name=\"ORD\"").size(), 1u);
}

TEST_F(TD2fTest, DuplicateCopiesUnderANewOwnerWithoutALinkToTheSource) {
    const d2fob orders = LoadForm("orders.fmb");
    const d2fob customers = LoadForm("customers.fmb");
    const d2fob source = Find(orders, "ALERT_NO_LINES", kAlert);
    d2fob copy = 0;
    // Copies an alert from one loaded form into another and renames it on the way.
    ASSERT_EQ(d2fobdu_Duplicate(ctx_, customers, source, &copy, "ALERT_EMPTY"), D2FS_SUCCESS);
    EXPECT_EQ(GetText(copy, kName), "ALERT_EMPTY");
    EXPECT_EQ(GetText(copy, kAlertMessage), GetText(source, kAlertMessage));
    d2fob again = 5;
    // A second copy under the same name is refused and zeroes the handle.
    EXPECT_EQ(d2fobdu_Duplicate(ctx_, customers, source, &again, "ALERT_EMPTY"),
              D2FS_OBJECT_NOT_UNIQUE);
    EXPECT_EQ(again, 0u);
    // A source handle that is no object is refused.
    EXPECT_EQ(d2fobdu_Duplicate(ctx_, customers, 999999, &again, "X"), D2FS_WRONG_OBJECT);
    Save(customers, "customers.fmb");
    const auto lines = LinesWith(Text("customers.fmb"), "ALERT_EMPTY");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("This order has no lines yet."), std::string::npos);
    // The copy's line holds the message but no Parent attribute, so it stands on its own.
    EXPECT_EQ(lines[0].find("Parent"), std::string::npos);
    EXPECT_EQ(lines[0].back(), '\r');  // the CR LF file keeps its line ends
}

TEST_F(TD2fTest, ReplicateRecordsTheSourceAsParent) {
    const d2fob orders = LoadForm("orders.fmb");
    const d2fob customers = LoadForm("customers.fmb");
    const d2fob source = Find(orders, "VA_CANCELLED", kVisAttr);
    d2fob copy = 0;
    // An empty name keeps the source's name.
    ASSERT_EQ(d2fobre_Replicate(ctx_, customers, source, &copy, ""), D2FS_SUCCESS);
    EXPECT_EQ(GetText(copy, kName), "VA_CANCELLED");
    Save(customers, "customers.fmb");
    const auto lines = LinesWith(Text("customers.fmb"), "VA_CANCELLED");
    ASSERT_EQ(lines.size(), 1u);
    // The replica's line records the source's file, module, module type, name and type.
    for (const char* attribute :
         {"ParentFilename=\"orders.fmb\"", "ParentModule=\"ORDERS\"", "ParentModuleType=\"12\"",
          "ParentName=\"VA_CANCELLED\"", "ParentType=\"39\""})
        EXPECT_NE(lines[0].find(attribute), std::string::npos) << attribute;
    // The replica inherits the source's values instead of holding copies of them.
    constexpr d2fprop kFontStyle = 84;
    EXPECT_EQ(lines[0].find("FontStyle"), std::string::npos) << lines[0];
    // FontStyle is absent from the replica's line, yet reading it on the replica gives the
    // source's value.
    int32_t style = 0, sourceStyle = -1;
    EXPECT_EQ(d2fobgn_GetNumProp(ctx_, copy, kFontStyle, &style), D2FS_SUCCESS);
    EXPECT_EQ(d2fobgn_GetNumProp(ctx_, source, kFontStyle, &sourceStyle), D2FS_SUCCESS);
    EXPECT_EQ(style, sourceStyle);
}

// An object group copied into another module brings the objects its children name, so that
// the new children answer real objects of the target module.
TEST_F(TD2fTest, GroupCopiedIntoAnotherModuleBringsItsMembers) {
    const d2fob library = LoadLibrary("stdlib.olb");
    const d2fob source = Find(Find(library, "STD_PARTS", kObjLibTab), "CALENDAR", kObjGroup);
    // Runs the same copy twice, once as Duplicate and once as Replicate, each time on a freshly
    // loaded customers form.
    for (const bool replicate : {false, true}) {
        SCOPED_TRACE(replicate ? "replicate" : "duplicate");
        const d2fob form = LoadForm("customers.fmb");
        d2fob group = 0;
        // Both functions share one signature, so the conditional picks which one to call.
        ASSERT_EQ(
            (replicate ? d2fobre_Replicate : d2fobdu_Duplicate)(ctx_, form, source, &group, ""),
            D2FS_SUCCESS);
        int children = 0;
        d2fob child = 0;
        ASSERT_EQ(d2fobgo_GetObjProp(ctx_, group, kObjGroupChildren, &child), D2FS_SUCCESS);
        // Walks the children through kNext until the handle reads 0. Each child's real object must
        // exist and be owned by the target form, not the library.
        for (; child != 0; ++children) {
            d2fob real = 0, owner = 0;
            EXPECT_EQ(d2fobgo_GetObjProp(ctx_, child, kRealObject, &real), D2FS_SUCCESS);
            ASSERT_NE(real, 0u) << GetText(child, kName);
            EXPECT_EQ(d2fobgo_GetObjProp(ctx_, real, kOwner, &owner), D2FS_SUCCESS);
            EXPECT_EQ(owner, form) << GetText(child, kName);
            d2fobgo_GetObjProp(ctx_, child, kNext, &child);
        }
        EXPECT_EQ(children, 4);
        Save(form, "customers.fmb");
        const std::string text = Text("customers.fmb");
        for (const char* line : {"<Block Name=\"CALENDAR\"", "<Canvas Name=\"CALENDAR\"",
                                 "<ProgramUnit Name=\"CALENDAR_SHOW\"", "<Window Name=\"CALENDAR\"",
                                 "Name=\"BTN_OK\""}) {
            const auto lines = LinesWith(text, line);
            ASSERT_EQ(lines.size(), 1u) << line;
            // Replicated members keep their link to the library's objects; duplicated ones not.
            const bool linked = lines[0].find("ParentModule=\"STDLIB\"") != std::string::npos;
            // BTN_OK is expected without the library link in both passes; the other four members
            // carry it only when replicated.
            EXPECT_EQ(linked, replicate && std::string(line) != "Name=\"BTN_OK\"") << line;
        }
        // The window is written before the object group in the saved file.
        EXPECT_LT(text.find("<Window Name=\"CALENDAR\""), text.find("<ObjectGroup"));
        // Destroying the form and restoring customers.fmb from the samples lets the second pass
        // start from the original file, which Save above overwrote.
        EXPECT_EQ(d2fobde_Destroy(ctx_, form), D2FS_SUCCESS);
        std::filesystem::copy_file(std::filesystem::path(QLT_SAMPLES) / "customers.fmb",
                                   File("customers.fmb"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

// A member that the target cannot take fails the whole copy: nothing of it is left behind.
TEST_F(TD2fTest, GroupCopyRefusedForOneMemberCopiesNothing) {
    const d2fob library = LoadLibrary("stdlib.olb");
    const d2fob source = Find(Find(library, "STD_PARTS", kObjLibTab), "CALENDAR", kObjGroup);
    const d2fob orders = LoadForm("orders.fmb");
    d2fob taken = 0;
    // A window named "calendar" in lower case clashes with the group's CALENDAR window, because
    // names compare ignoring case.
    ASSERT_EQ(d2fobcr_Create(ctx_, orders, &taken, "calendar", kWindow), D2FS_SUCCESS);
    d2fob menu = 0;
    // A menu module is the second target; it cannot own the block the group brings.
    ASSERT_EQ(d2fmmdld_Load(ctx_, &menu, File("ordmenu.mmb").c_str()), D2FS_SUCCESS);
    const struct {
        const char* name;
        d2fob owner;
        d2fstatus status;
    } kCases[] = {
        {"a window of that name in the form", orders, D2FS_OBJECT_NOT_UNIQUE},
        {"a block in a menu module", menu, D2FS_WRONG_PARENT},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The value 7 shows that the refused copy zeroes the handle.
        d2fob copy = 7;
        EXPECT_EQ(d2fobdu_Duplicate(ctx_, c.owner, source, &copy, ""), c.status);
        EXPECT_EQ(copy, 0u);
        d2fob found = 0;
        // Neither the group nor its block, canvas or program unit was left in the target. The
        // window type is not checked, because the orders case created a window of that name
        // itself.
        for (const d2fotyp type : {kObjGroup, kBlock, kCanvas, kProgUnit})
            EXPECT_EQ(d2fobfo_FindObj(ctx_, c.owner, "CALENDAR", type, &found),
                      D2FS_OBJECT_NOT_FOUND)
                << type;
    }
}

TEST_F(TD2fTest, SubClassWritesTheParentAttributes) {
    const d2fob products = LoadForm("products.fmb");
    const d2fob library = LoadLibrary("stdlib.olb");
    const d2fob tab = Find(library, "STD_ITEMS", kObjLibTab);
    const d2fob button = Find(tab, "STD_BUTTON", kItem);
    const d2fob block = Find(products, "PROD", kBlock);
    const d2fob price = Find(block, "PRICE", kItem);
    const d2fob description = Find(block, "DESCRIPTION", kItem);

    // The fourth argument changes how the parent's file is recorded. With 0, PRICE gets
    // ParentFilename "stdlib.olb". With 1, DESCRIPTION gets the library's full path, as checked at
    // the end.
    EXPECT_EQ(d2fobsc_SubClass(ctx_, price, button, 0), D2FS_SUCCESS);
    EXPECT_EQ(d2fobsc_SubClass(ctx_, description, button, 1), D2FS_SUCCESS);
    // Subclassing an item from a library tab is a bad type, from itself a bad argument, and from a
    // handle that is no object a wrong object.
    EXPECT_EQ(d2fobsc_SubClass(ctx_, price, Find(library, "STD_ALERTS", kObjLibTab), 0),
              D2FS_BAD_TYPE);
    EXPECT_EQ(d2fobsc_SubClass(ctx_, price, price, 0), D2FS_BAD_ARGUMENT);
    EXPECT_EQ(d2fobsc_SubClass(ctx_, price, 424242, 0), D2FS_WRONG_OBJECT);
    Save(products, "products.fmb");
    const std::string text = Text("products.fmb");
    const auto priceLine = LinesWith(text, "Name=\"PRICE\"");
    ASSERT_EQ(priceLine.size(), 1u);
    for (const char* attribute :
         {"ParentFilename=\"stdlib.olb\"", "ParentModule=\"STDLIB\"", "ParentModuleType=\"25\"",
          "ParentName=\"STD_BUTTON\"", "ParentType=\"15\""})
        EXPECT_NE(priceLine[0].find(attribute), std::string::npos) << attribute;
    // Taken from the first save, before the form is reloaded and saved again, and checked at the
    // end.
    const auto descriptionLine = LinesWith(text, "Name=\"DESCRIPTION\"");
    // Subclassed again from an object of its own module: the library file goes.
    const d2fob again = LoadForm("products.fmb");
    const d2fob priceAgain = Find(Find(again, "PROD", kBlock), "PRICE", kItem);
    const d2fob mine = Find(Find(again, "PROD", kBlock), "PROD_NO", kItem);
    // Subclassing from an object of the same module drops ParentFilename and names that module as
    // ParentModule.
    EXPECT_EQ(d2fobsc_SubClass(ctx_, priceAgain, mine, 0), D2FS_SUCCESS);
    Save(again, "products.fmb");
    const auto resubclassed = LinesWith(Text("products.fmb"), "Name=\"PRICE\"");
    ASSERT_EQ(resubclassed.size(), 1u);
    EXPECT_EQ(resubclassed[0].find("ParentFilename"), std::string::npos);
    EXPECT_NE(resubclassed[0].find("ParentModule=\"PRODUCTS\""), std::string::npos);
    ASSERT_EQ(descriptionLine.size(), 1u);
    EXPECT_NE(descriptionLine[0].find("ParentFilename=\"" + File("stdlib.olb") + "\""),
              std::string::npos);
}

// A subclassed object holds only what differs from its parent and reads the rest from it: from
// the parent's module when it is found beside the module or on FORMS_PATH, else as the default.
TEST_F(TD2fTest, SubclassedObjectsHoldTheirDifferencesAndInheritTheRest) {
    constexpr d2fprop kFontName = 82, kLabel = 118;
    {
        const d2fob products = LoadForm("products.fmb");
        const d2fob library = LoadLibrary("stdlib.olb");
        const d2fob button = Find(Find(library, "STD_ITEMS", kObjLibTab), "STD_BUTTON", kItem);
        const d2fob price = Find(Find(products, "PROD", kBlock), "PRICE", kItem);
        // Once subclassed, PRICE reads the button's label.
        ASSERT_EQ(d2fobsc_SubClass(ctx_, price, button, 0), D2FS_SUCCESS);
        EXPECT_EQ(GetText(price, kLabel), "<Button>");
        Save(products, "products.fmb");
    }
    const std::string saved = Text("products.fmb");
    const auto line = LinesWith(saved, "Name=\"PRICE\"");
    ASSERT_EQ(line.size(), 1u);
    // The button's font is inherited; the width and the prompt are the item's own.
    EXPECT_EQ(line[0].find("FontName"), std::string::npos) << line[0];
    EXPECT_NE(line[0].find("Width=\"80\""), std::string::npos) << line[0];
    EXPECT_NE(line[0].find("Prompt=\"Price\""), std::string::npos) << line[0];

    // The cases run in order and move the library each time: first beside the module, then into
    // lib with FORMS_PATH pointing there, then deleted.
    std::filesystem::create_directory(File("lib"));
    const struct {
        const char* name;
        const char* libraryAt;  // where stdlib.olb is, or "" when nowhere
        const char* formsPath;
        const char* fontName;
    } kCases[] = {
        {"parent beside the module", "stdlib.olb", "", "Tahoma"},
        {"parent on FORMS_PATH", "lib/stdlib.olb", "lib", "Tahoma"},
        {"parent not found: the default", "", "", ""},
    };
    // Tracks where the library is now, so each step renames or removes the file from its last
    // place.
    std::string at = "stdlib.olb";
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        if (*c.libraryAt) {
            std::filesystem::rename(File(at), File(c.libraryAt));
            at = c.libraryAt;
        } else {
            std::filesystem::remove(File(at));
        }
        // Sets FORMS_PATH for this pass only, as an empty value when the case names no folder.
        TScopedEnv path("FORMS_PATH", *c.formsPath ? File(c.formsPath) : "");
        d2fctx ctx = 0;
        d2fctxa attributes{};
        // A separate context per case loads the form from disk again.
        ASSERT_EQ(d2fctxcr_Create(&ctx, &attributes), D2FS_SUCCESS);
        d2fob form = 0, block = 0, price = 0;
        ASSERT_EQ(d2ffmdld_Load(ctx, &form, File("products.fmb").c_str()), D2FS_SUCCESS);
        ASSERT_EQ(d2fobfo_FindObj(ctx, form, "PROD", kBlock, &block), D2FS_SUCCESS);
        ASSERT_EQ(d2fobfo_FindObj(ctx, block, "PRICE", kItem, &price), D2FS_SUCCESS);
        char* font = nullptr;
        ASSERT_EQ(d2fobgt_GetTextProp(ctx, price, kFontName, &font), D2FS_SUCCESS);
        // The inherited font is the library's Tahoma when the parent module is found, and empty
        // when it is not.
        EXPECT_EQ(std::string(font ? font : ""), c.fontName);
        ASSERT_EQ(d2ffmdsv_Save(ctx, form, nullptr), D2FS_SUCCESS);
        // Saving writes the same bytes however the font was resolved, so inherited values are not
        // written into the form.
        EXPECT_EQ(Text("products.fmb"), saved);
        d2fctxde_Destroy(ctx);
    }
}

TEST_F(TD2fTest, FindsObjectsByNameAndByPosition) {
    const d2fob library = LoadLibrary("stdlib.olb");
    const d2fob form = LoadForm("orders.fmb");
    d2fob found = 0;
    // Names compare ignoring case.
    EXPECT_EQ(d2fobfo_FindObj(ctx_, form, "ord", kBlock, &found), D2FS_SUCCESS);
    // The type must match: there is no item named ORD.
    EXPECT_EQ(d2fobfo_FindObj(ctx_, form, "ORD", kItem, &found), D2FS_OBJECT_NOT_FOUND);
    // Only the owner's direct children are searched, and ORDER_NO lies inside block ORD.
    EXPECT_EQ(d2fobfo_FindObj(ctx_, form, "ORDER_NO", kItem, &found), D2FS_OBJECT_NOT_FOUND);

    // Positions run across the tabs in order: 2 alerts, 2 items, 2 visuals, 1 object group; then
    // over the group's members stored beside the tabs: a block, a canvas, a program unit and a
    // window.
    const struct {
        int32_t position;
        d2fstatus status;
        const char* name;
    } kLibrary[] = {{1, D2FS_SUCCESS, "ALERT_STOP"},     {3, D2FS_SUCCESS, "STD_BUTTON"},
                    {7, D2FS_SUCCESS, "CALENDAR"},       {8, D2FS_SUCCESS, "CALENDAR"},
                    {10, D2FS_SUCCESS, "CALENDAR_SHOW"}, {12, D2FS_INVALID_INDEX, ""},
                    {0, D2FS_INVALID_INDEX, ""},         {-1, D2FS_INVALID_INDEX, ""}};
    // Positions run 1 to 11 as laid out above, so 12 is one past the end, and 0 and negatives are
    // refused. Position 7 is the group and 8 its block, both named CALENDAR; 10 is the program
    // unit.
    for (const auto& c : kLibrary) {
        SCOPED_TRACE(c.position);
        found = 0;
        EXPECT_EQ(d2folbf2_Findobjbypos(ctx_, library, c.position, &found), c.status);
        if (c.status == D2FS_SUCCESS) {
            EXPECT_EQ(GetText(found, kName), c.name);
        }
    }
    const d2fob tab = Find(library, "STD_VISUALS", kObjLibTab);
    // Within one tab positions also start at 1. STD_VISUALS holds two objects, so 3 is out of
    // range.
    EXPECT_EQ(d2foltf2_Findobjbypos(ctx_, tab, 2, &found), D2FS_SUCCESS);
    EXPECT_EQ(GetText(found, kName), "PC_READ_ONLY");
    EXPECT_EQ(d2foltf2_Findobjbypos(ctx_, tab, 3, &found), D2FS_INVALID_INDEX);
    // Each finder accepts only its own kind of owner: a library for the library finder, a tab for
    // the tab finder.
    EXPECT_EQ(d2foltf2_Findobjbypos(ctx_, library, 1, &found), D2FS_WRONG_OBJECT);
    EXPECT_EQ(d2folbf2_Findobjbypos(ctx_, form, 1, &found), D2FS_WRONG_OBJECT);
}

TEST_F(TD2fTest, AttachesLibrariesByNameOrPath) {
    std::filesystem::create_directories(dir_.Path() / "lib");
    // Puts a copy of ordlib.pll under another name in another folder, to attach by full path.
    WriteFileText(File("lib/util.pll"), ReadFileText(File("ordlib.pll")));
    const d2fob products = LoadForm("products.fmb");
    d2fob attached = 0;
    // A bare name is found beside the module.
    EXPECT_EQ(d2falbat_Attach(ctx_, products, &attached, "ordlib"), D2FS_SUCCESS);
    EXPECT_NE(attached, 0u);
    EXPECT_EQ(d2falbat_Attach(ctx_, products, &attached, File("lib/util.pll").c_str()),
              D2FS_SUCCESS);
    // ORDLIB is already attached, and the match ignores case.
    EXPECT_EQ(d2falbat_Attach(ctx_, products, &attached, "ORDLIB"), D2FS_OBJECT_NOT_UNIQUE);
    // A library found nowhere is refused, and the handle is zeroed.
    EXPECT_EQ(d2falbat_Attach(ctx_, products, &attached, "nolib"), D2FS_MISSING_LIBRARY_MODULE);
    EXPECT_EQ(attached, 0u);
    Save(products, "products.fmb");
    const std::string text = Text("products.fmb");
    const auto lines = LinesWith(text, "<AttachedLibrary");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Name=\"ORDLIB\""), std::string::npos);
    EXPECT_NE(lines[0].find("LibraryLocation=\"ordlib\""), std::string::npos);
    // The path attachment is stored without its .pll extension; the name attachment is stored as
    // given.
    EXPECT_NE(lines[1].find("LibraryLocation=\"" + File("lib/util") + "\""), std::string::npos);
    EXPECT_LT(text.find("<Coordinate"), text.find("<AttachedLibrary"));
    // Attached libraries are written after the coordinate element and before the first block.
    EXPECT_LT(text.find("<AttachedLibrary"), text.find("<Block"));
}

TEST_F(TD2fTest, CoordinateSystemsApplyToAForm) {
    const d2fob form = LoadForm("customers.fmb");
    d2fob coord = 0;
    ASSERT_EQ(d2fcrdcr_Create(ctx_, &coord), D2FS_SUCCESS);
    d2fotyp type = 0;
    EXPECT_EQ(d2fobqt_QueryType(ctx_, coord, &type), D2FS_SUCCESS);
    EXPECT_EQ(type, kCoord);
    int32_t pixel = -1;
    // The unit value is found by name: the value names 0 to 9 are scanned for "Pixel".
    for (int32_t v = 0; v < 10; ++v) {
        char* name = nullptr;
        if (d2fprgvn_GetValueName(ctx_, kRealUnit, v, &name) == D2FS_SUCCESS &&
            std::string(name) == "Pixel")
            pixel = v;
    }
    ASSERT_GE(pixel, 0);
    EXPECT_EQ(d2fobsn_SetNumProp(ctx_, coord, kRealUnit, pixel), D2FS_SUCCESS);
    EXPECT_EQ(d2fobsn_SetNumProp(ctx_, coord, kCellWidth, 8), D2FS_SUCCESS);
    EXPECT_EQ(d2fobsn_SetNumProp(ctx_, coord, kCellHeight, 16), D2FS_SUCCESS);
    EXPECT_EQ(d2fobsb_SetBoolProp(ctx_, coord, kFontScaling, 0), D2FS_SUCCESS);
    // A form handle in place of a coordinate object is refused.
    EXPECT_EQ(d2fcrdap_Apply(ctx_, coord, form), D2FS_SUCCESS);
    EXPECT_EQ(d2fcrdap_Apply(ctx_, form, form), D2FS_WRONG_OBJECT);
    Save(form, "customers.fmb");
    const auto lines = LinesWith(Text("customers.fmb"), "<Coordinate ");
    ASSERT_EQ(lines.size(), 1u);
    // The saved <Coordinate> line carries the values set above, with the unit and the boolean
    // written as words.
    for (const char* attribute :
         {"CharacterCellWidth=\"8\"", "RealUnit=\"Pixel\"", "DefaultFontScaling=\"false\"",
          "CharacterCellHeight=\"16\"", "CoordinateSystem=\"Real\""})
        EXPECT_NE(lines[0].find(attribute), std::string::npos) << attribute;
    // The coordinate object can still be destroyed after being applied, and its handle is refused
    // afterwards.
    EXPECT_EQ(d2fobde_Destroy(ctx_, coord), D2FS_SUCCESS);
    EXPECT_EQ(d2fobqt_QueryType(ctx_, coord, &type), D2FS_WRONG_OBJECT);
}

TEST_F(TD2fTest, ConnectNeedsADatabase) {
    const struct {
        const char* text;
        d2fstatus status;
    } kCases[] = {
        {"scott/tiger", D2FS_BAD_DATABASE_CONTEXT},
        {"scott/tiger@", D2FS_BAD_DATABASE_CONTEXT},
        {"scott/tiger@no-such-database", D2FS_BAD_DATABASE_CONTEXT},
        {"", D2FS_BAD_DATABASE_CONTEXT},
    };
    // None of these strings names a usable database, so each is refused; disconnecting after each
    // case keeps any connection from carrying over to the next.
    for (const auto& c : kCases) {
        EXPECT_EQ(d2fctxcn_Connect(ctx_, c.text, nullptr), c.status) << c.text;
        d2fctxdc_Disconnect(ctx_);
    }
    // None of the attempts left a connection behind.
    EXPECT_EQ(d2fctxdc_Disconnect(ctx_), D2FS_NOT_CONNECTED);
    int32_t version = 0;
    EXPECT_EQ(d2fctxbv_BuilderVersion(ctx_, &version), D2FS_SUCCESS);
    // The builder version is reported without a connection.
    EXPECT_EQ(version, 90040100);
}

TEST_F(TD2fTest, CompileWritesTheCompiledModuleOrAnErrorListing) {
    const d2fob orders = LoadForm("orders.fmb");
    // A clean compile writes orders.fmx and no orders.err.
    EXPECT_EQ(d2ffmdcf_CompileFile(ctx_, orders), D2FS_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(File("orders.fmx")));
    EXPECT_FALSE(std::filesystem::exists(File("orders.err")));

    // A broken trigger, a missing library and a missing parent module: all three are listed.
    const d2fob block = Find(orders, "ORD", kBlock);
    const d2fob trigger = Find(block, "PRE-INSERT", kTrigger);
    ASSERT_EQ(
        d2fobst_SetTextProp(ctx_, trigger, kTriggerText, "BEGIN\n  message('unclosed);\nEND;"),
        D2FS_SUCCESS);
    // Removing the attached library and the subclass parent's module adds two more errors, and all
    // three are listed in one run.
    std::filesystem::remove(File("ordlib.pll"));
    std::filesystem::remove(File("stdlib.olb"));
    EXPECT_EQ(d2ffmdcf_CompileFile(ctx_, orders), D2FS_GENERATION_FAILED);
    // The failed compile removes the orders.fmx written by the clean one.
    EXPECT_FALSE(std::filesystem::exists(File("orders.fmx")));
    const std::string listing = Text("orders.err");
    EXPECT_NE(listing.find("Error: ORD.PRE-INSERT (TRIGGER), line 2, column 11: quoted text not "
                           "closed"),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find("Error: ORDLIB (ATT_LIB): library ordlib not found"), std::string::npos)
        << listing;
    EXPECT_NE(listing.find("Error: ORD.ORDER_DATE (ITEM): subclass parent module stdlib.olb not "
                           "found"),
              std::string::npos)
        << listing;

    // The library is found on the search path as well.
    std::filesystem::create_directories(dir_.Path() / "lib");
    // The file found on FORMS_PATH holds a single character, and the menu still compiles.
    WriteFileText(File("lib/ordlib.pll"), "x");
    TScopedEnv path("FORMS_PATH", File("lib"));
    d2fob menu = 0;
    ASSERT_EQ(d2fmmdld_Load(ctx_, &menu, File("ordmenu.mmb").c_str()), D2FS_SUCCESS);
    EXPECT_EQ(d2fmmdcf_CompileFile(ctx_, menu), D2FS_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(File("ordmenu.mmx")));
    // The form compiler refuses a menu module handle.
    EXPECT_EQ(d2ffmdcf_CompileFile(ctx_, menu), D2FS_WRONG_OBJECT);
}

TEST_F(TD2fTest, PropertiesOutsideTheTypeListAndOfAnotherType) {
    const d2fob form = LoadForm("orders.fmb");
    const d2fob alert = Find(form, "ALERT_NO_LINES", kAlert);
    // HasProp answers D2FS_YES or D2FS_NO rather than a success status.
    EXPECT_EQ(d2fobhp_HasProp(ctx_, alert, kAlertMessage), D2FS_YES);
    EXPECT_EQ(d2fobhp_HasProp(ctx_, alert, kPrompt), D2FS_NO);
    char* text = nullptr;
    // A property the type lacks is refused on read. Reading a text property as a number is a type
    // mismatch.
    EXPECT_EQ(d2fobgt_GetTextProp(ctx_, alert, kPrompt, &text), D2FS_NO_SUCH_PROPERTY);
    int32_t number = 0;
    EXPECT_EQ(d2fobgn_GetNumProp(ctx_, alert, kAlertMessage, &number), D2FS_TYPE_MISMATCH);
    // Renaming onto another alert's name is refused; changing only the letter case of its own name
    // is allowed.
    EXPECT_EQ(d2fobst_SetTextProp(ctx_, alert, kName, "ALERT_ASK"), D2FS_OBJECT_NOT_UNIQUE);
    EXPECT_EQ(d2fobst_SetTextProp(ctx_, alert, kName, "alert_no_lines"), D2FS_SUCCESS);
    d2fob owner = 0;
    EXPECT_EQ(d2fobgo_GetObjProp(ctx_, alert, kOwner, &owner), D2FS_SUCCESS);
    EXPECT_EQ(owner, form);
}

}  // namespace

// A property class has the properties it sets, besides those of its type, and can be given
// any property that an object of some type can have written.
TEST_F(TD2fTest, PropertyClassesHaveThePropertiesTheySet) {
    const d2fob library = LoadLibrary("stdlib.olb");
    // The property class is looked up with its type code given as a number.
    const d2fob pc = Find(Find(library, "STD_VISUALS", d2f10::kObjLibTab), "PC_READ_ONLY", 29);
    constexpr d2fprop kBackColor = 17, kBevel = 19, kInsertAllowed = 104, kWidth = 263;
    // Name comes with the type, and BackColor and InsertAllowed are set by this class. Prompt and
    // Width are neither.
    const struct {
        d2fprop prop;
        d2fstatus has;
    } kHas[] = {{d2f10::kName, D2FS_YES},
                {kBackColor, D2FS_YES},
                {kInsertAllowed, D2FS_YES},
                {d2f10::kPrompt, D2FS_NO},
                {kWidth, D2FS_NO}};
    for (const auto& c : kHas) {
        SCOPED_TRACE(c.prop);
        EXPECT_EQ(d2fobhp_HasProp(ctx_, pc, c.prop), c.has);
    }
    // Values the class sets read back like ordinary properties: the colour name as text,
    // InsertAllowed as false.
    EXPECT_EQ(GetText(pc, kBackColor), "gray8");
    d2fbool insert = true;
    EXPECT_EQ(d2fobgb_GetBoolProp(ctx_, pc, kInsertAllowed, &insert), D2FS_SUCCESS);
    EXPECT_FALSE(insert);
    // Setting Width on the class adds it, and HasProp then answers yes. Setting Bevel, which the
    // class did not hold before, is accepted as well.
    EXPECT_EQ(d2fobsn_SetNumProp(ctx_, pc, kWidth, 120), D2FS_SUCCESS);
    EXPECT_EQ(d2fobhp_HasProp(ctx_, pc, kWidth), D2FS_YES);
    EXPECT_EQ(d2fobsn_SetNumProp(ctx_, pc, kBevel, 2), D2FS_SUCCESS);
}

// Applying a coordinate system converts every position and size from the old unit to the new
// one, rounded to whole units; font sizes stay. Inch values are thousandths of an inch.
TEST_F(TD2fTest, CoordinateSystemsConvertPositionsAndSizes) {
    // An inch-unit form whose item is 1042 thousandths of an inch wide and 167 high, with x at 500
    // and font size 800.
    WriteFileText(File("inch.fmb"),
                  "<?xml version = '1.0' encoding = 'UTF-8'?>\n"
                  "<Module version=\"101020002\" xmlns=\"http://xmlns.oracle.com/Forms\">\n"
                  "   <FormModule Name=\"INCH\">\n"
                  "      <Coordinate CharacterCellWidth=\"100\" RealUnit=\"Inch\" "
                  "DefaultFontScaling=\"true\" CharacterCellHeight=\"225\" "
                  "CoordinateSystem=\"Real\"/>\n"
                  "      <Block Name=\"B\">\n"
                  "         <Item Name=\"I\" Width=\"1042\" Height=\"167\" XPosition=\"500\" "
                  "YPosition=\"1250\" FontSize=\"800\"/>\n"
                  "      </Block>\n"
                  "   </FormModule>\n"
                  "</Module>\n");
    const d2fob form = LoadForm("inch.fmb");
    const d2fob item = Find(Find(form, "B", d2f10::kBlock), "I", d2f10::kItem);
    constexpr d2fprop kFontSize = 83, kHeight = 94, kWidth = 263, kXPosition = 273;
    constexpr int32_t kPixel = 0, kInch = 2, kPoint = 3;
    const struct {
        int32_t unit;
        int32_t width, height, x;
    } kSteps[] = {{kPoint, 75, 12, 36}, {kPixel, 100, 16, 48}, {kInch, 1042, 167, 500}};
    // The expected numbers fit 72 points and 96 pixels to the inch. Width 1.042 inch gives 75.02,
    // so 75 points, and 100.03, so 100 pixels. Height 0.167 gives 12 and 16, x 0.5 gives 36 and
    // 48. Back in inches the values are the starting ones.
    for (const auto& step : kSteps) {
        SCOPED_TRACE(step.unit);
        // Each step makes a new coordinate object with only the unit set.
        d2fob coord = 0;
        ASSERT_EQ(d2fcrdcr_Create(ctx_, &coord), D2FS_SUCCESS);
        ASSERT_EQ(d2fobsn_SetNumProp(ctx_, coord, d2f10::kRealUnit, step.unit), D2FS_SUCCESS);
        ASSERT_EQ(d2fcrdap_Apply(ctx_, coord, form), D2FS_SUCCESS);
        // FontSize stays 800 after every step.
        for (const auto& [prop, expected] : {std::pair{kWidth, step.width},
                                             {kHeight, step.height},
                                             {kXPosition, step.x},
                                             {kFontSize, 800}}) {
            int32_t value = 0;
            EXPECT_EQ(d2fobgn_GetNumProp(ctx_, item, prop, &value), D2FS_SUCCESS);
            EXPECT_EQ(value, expected) << prop;
        }
    }
}

// Deleting an object removes the object group children that name it.
TEST_F(TD2fTest, DeletingAnObjectRemovesTheGroupChildrenThatNameIt) {
    const d2fob form = LoadForm("products.fmb");
    const d2fob group = Find(form, "CALENDAR", d2f10::kObjGroup);
    // After the program unit is deleted, the group's child list starts at 0, so no child is left,
    // and the saved form no longer mentions CALENDAR_SHOW.
    ASSERT_EQ(d2fobde_Destroy(ctx_, Find(form, "CALENDAR_SHOW", d2f10::kProgUnit)), D2FS_SUCCESS);
    d2fob child = 0;
    EXPECT_EQ(d2fobgo_GetObjProp(ctx_, group, d2f10::kObjGroupChildren, &child), D2FS_SUCCESS);
    EXPECT_EQ(child, 0u);
    Save(form, "products.fmb");
    EXPECT_EQ(Text("products.fmb").find("CALENDAR_SHOW"), std::string::npos);
}

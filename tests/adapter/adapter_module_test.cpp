// The sample modules through the adapters and their Open API libraries: loading, reading every
// property of every object and saving unchanged through every build, the same matches through
// every build, and what the wrappers answer at their edges.

#include <filesystem>
#include <functional>
#include <set>

#include "adapter_builds.h"

namespace {

namespace fs = std::filesystem;

// These are three forms, a menu, an object library and a library. Every test works on copies of
// them made through TSampleDir.
const char* const kSamples[] = {"orders.fmb",  "customers.fmb", "products.fmb",
                                "ordmenu.mmb", "stdlib.olb",    "ordlib.pll"};

// The samples copied into a temporary folder, so that saving and compiling touch only copies.
struct TSampleDir {
    // Copying in the constructor gives each test its own fresh files, so a save or compile in one
    // test cannot change what a later test loads.
    TSampleDir() {
        for (const char* name : kSamples)
            fs::copy_file(fs::path(QLT_SAMPLES) / name, dir.Path() / name);
    }
    std::string File(const std::string& name) const { return dir.File(name); }
    TTempDir dir;
};

// Checks both the HRESULT and the load status against `expected` (0 by default). The module
// pointer is returned even when it is null, so callers either assert on it or, as in
// ModuleKindFollowsTheFileName, expect no module.
TComPtr<IQltFileObject> Load(TAdapter& api, const std::string& file, int32_t expected = 0) {
    TComPtr<IQltFileObject> module;
    int32_t status = -1;
    EXPECT_EQ(api->LoadFile(file, module.Put(), &status), S_OK);
    EXPECT_EQ(status, expected) << file;
    return module;
}

// GetData answers a number that identifies the object behind a wrapper. Each call makes a new
// wrapper (see WrapperEdges), so objects are compared by this handle, not by pointer. After Delete
// it reads 0.
int32_t Handle(IQltObject* obj) {
    int32_t handle = 0;
    obj->GetData(&handle);
    return handle;
}

// Visits the object and everything it owns, as the program's walk does.
void Walk(TAdapter& api, IQltObject* obj, const std::function<void(IQltObject*)>& visit,
          int depth = 0) {
    // The depth cap turns a cycle that gets past the owner check into a test failure instead of
    // endless recursion. ASSERT_LT leaves only this call of Walk.
    ASSERT_LT(depth, 20);
    visit(obj);
    int32_t max = 0;
    api->GetFPMax(&max);
    // Only properties that are parsable, present on the object and of object type are followed.
    // The bound is the inclusive maximum from GetFPMax.
    for (int32_t fp = 0; fp <= max; ++fp) {
        VARIANT_BOOL parsable = 0, has = 0;
        api->IsFPParsable(fp, &parsable);
        obj->HasProp(fp, &has);
        int32_t type = 0;
        api->GetFPType(fp, &type);
        if (!parsable || !has || type != qptObject)
            continue;
        TComPtr<IQltObject> child;
        int32_t status = -1;
        obj->GetObjProp(fp, child.Put(), &status);
        // An object property gives the first of a chain of siblings, and the chain is followed
        // through GetNext until it ends with a null pointer.
        while (child) {
            TComPtr<IQltObject> owner;
            child->GetOwner(owner.Put());
            // A child is descended into only if its owner's handle is the current object's handle.
            // A null owner also ends the chain, so a property that points at an object owned
            // elsewhere is not walked.
            if (!owner || Handle(owner.Get()) != Handle(obj))
                break;  // a reference, not a child
            Walk(api, child.Get(), visit, depth + 1);
            TComPtr<IQltObject> next;
            child->GetNext(next.Put());
            child = next;
        }
    }
}

// This runs for every build in kBuilds. Every parsable property each object has is read through
// the getter that matches its value type, and each read must report status 0. Value types outside
// the four cases count as success.
TEST(AdapterModules, EverySampleLoadsAndEveryPropertyReads) {
    for (const TBuildUnderTest& build : kBuilds) {
        SCOPED_TRACE(build.name);
        TAdapter api(build);
        TSampleDir samples;
        int32_t max = 0;
        api->GetFPMax(&max);
        for (const char* name : kSamples) {
            SCOPED_TRACE(name);
            TComPtr<IQltFileObject> module = Load(api, samples.File(name));
            ASSERT_TRUE(module);
            int objects = 0;
            Walk(api, module.Get(), [&](IQltObject* obj) {
                ++objects;
                int32_t type = 0;
                obj->QueryType(&type);
                for (int32_t fp = 0; fp <= max; ++fp) {
                    VARIANT_BOOL parsable = 0, has = 0;
                    api->IsFPParsable(fp, &parsable);
                    obj->HasProp(fp, &has);
                    if (!parsable || !has)
                        continue;
                    int32_t propType = 0, status = -1;
                    api->GetFPType(fp, &propType);
                    VARIANT_BOOL b = 0;
                    int32_t n = 0;
                    std::string text;
                    TComPtr<IQltObject> ref;
                    switch (propType) {
                        case qptBoolean:
                            obj->GetBoolProp(fp, &b, &status);
                            break;
                        case qptNumeric:
                            obj->GetNumProp(fp, &n, &status);
                            break;
                        case qptText:
                            obj->GetTextProp(fp, &text, &status);
                            break;
                        case qptObject:
                            obj->GetObjProp(fp, ref.Put(), &status);
                            break;
                        default:
                            status = 0;
                    }
                    EXPECT_EQ(status, 0) << "type " << type << " property " << fp;
                }
            });
            // More than one object means the walk got past the module itself.
            EXPECT_GT(objects, 1);
            module->Close();
        }
    }
}

// Finds an object by type number and name among those under `owner`. The HRESULT and a status of 0
// are checked, but the result may still be null, so callers assert on it before use.
TComPtr<IQltObject> FindIn(IQltObject* owner, int32_t type, const std::string& name) {
    TComPtr<IQltObject> found;
    int32_t status = -1;
    EXPECT_EQ(owner->FindObject(type, name, found.Put(), &status), S_OK);
    EXPECT_EQ(status, 0) << name;
    return found;
}

int32_t TypeOf(IQltObject* obj) {
    int32_t type = 0;
    obj->QueryType(&type);
    return type;
}

// Loading and then saving without a change must write back exactly the bytes that were read, for
// every sample and through every build.
TEST(AdapterModules, UnchangedSaveIsByteIdentical) {
    for (const TBuildUnderTest& build : kBuilds) {
        TAdapter api(build);
        TSampleDir samples;
        for (const char* name : kSamples) {
            SCOPED_TRACE(std::string(build.name) + " " + name);
            const std::string before = ReadFileText(samples.File(name));
            TComPtr<IQltFileObject> module = Load(api, samples.File(name));
            ASSERT_TRUE(module);
            int32_t status = -1;
            EXPECT_EQ(module->Save(&status), S_OK);
            EXPECT_EQ(status, 0);
            EXPECT_EQ(ReadFileText(samples.File(name)), before);
            module->Close();
        }
    }
}

// The number of a property by its name in the adapter's catalogue; -1 when it has none.
int32_t PropNumber(TAdapter& api, const std::string& name) {
    int32_t max = 0;
    api->GetFPMax(&max);
    for (int32_t fp = 0; fp <= max; ++fp) {
        std::string text;
        api->GetFPName(fp, &text);
        if (text == name)
            return fp;
    }
    return -1;
}

// A list-only find of the texts of a few properties over every sample: the same matches
// whichever release's adapter walks the modules.
TEST(AdapterModules, TheSameFindThroughEveryBuild) {
    // One set of matches per build, in kBuilds order, so index i below names the same build as
    // kBuilds[i].
    std::vector<std::set<std::string>> found;
    for (const TBuildUnderTest& build : kBuilds) {
        SCOPED_TRACE(build.name);
        TAdapter api(build);
        TSampleDir samples;
        std::set<std::string> matches;
        // For each property, every sample is loaded, walked and closed again. Each hit is recorded
        // as "file object property=text", and the set drops any repeats.
        for (const char* property : {"Prompt", "Hint", "Title", "Trigger Text"}) {
            const int32_t fp = PropNumber(api, property);
            ASSERT_GE(fp, 0) << property;
            for (const char* name : kSamples) {
                TComPtr<IQltFileObject> module = Load(api, samples.File(name));
                ASSERT_TRUE(module);
                Walk(api, module.Get(), [&](IQltObject* obj) {
                    VARIANT_BOOL has = VARIANT_FALSE;
                    obj->HasProp(fp, &has);
                    std::string text, objName;
                    int32_t status = -1;
                    // Only objects that have the property, whose read succeeded with status 0 and
                    // gave a non-empty text, count as a match.
                    if (has && obj->GetTextProp(fp, &text, &status) == S_OK && status == 0 &&
                        !text.empty()) {
                        obj->GetName(&objName);
                        matches.insert(std::string(name) + " " + objName + " " + property + "=" +
                                       text);
                    }
                });
                module->Close();
            }
        }
        EXPECT_GT(matches.size(), 10u);
        found.push_back(matches);
    }
    // Starting at 1, every later build is compared with the first.
    for (size_t i = 1; i < found.size(); ++i)
        EXPECT_EQ(found[i], found[0]) << kBuilds[i].name;
}

// ParentType and ParentModuleType hold the file's own codes (10g numbering) whatever the release
// that reads or writes them; each adapter sees them in its own type numbers.
TEST(AdapterModules, TypeCodesInFilesAreTranslated) {
    // These are the item, object-library and block type numbers of each build. kBuilds[0] and
    // kBuilds[2] share 10g numbering (15, 25, 3), and kBuilds[3] uses 13 and 23.
    const struct {
        const TBuildUnderTest& build;
        int32_t item, objectLibrary, block;
    } kCases[] = {{kBuilds[0], 15, 25, 3}, {kBuilds[2], 15, 25, 3}, {kBuilds[3], 13, 23, 3}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.build.name);
        TAdapter api(c.build);
        TSampleDir samples;
        // The property numbers are looked up by name because they differ per build.
        const int32_t parentType = PropNumber(api, "Parent Type");
        const int32_t parentModuleType = PropNumber(api, "Parent Module Type");
        TComPtr<IQltFileObject> form = Load(api, samples.File("orders.fmb"));
        TComPtr<IQltFileObject> olb = Load(api, samples.File("stdlib.olb"));
        TComPtr<IQltObject> block = FindIn(form.Get(), c.block, "ORD");
        TComPtr<IQltObject> item = FindIn(block.Get(), c.item, "ORDER_DATE");
        ASSERT_TRUE(item);
        int32_t value = 0, status = -1;
        item->GetNumProp(parentType, &value, &status);
        EXPECT_EQ(status, 0);
        // The file holds the code 15, yet each build must read back its own item number, so
        // kBuilds[3] sees 13.
        EXPECT_EQ(value, c.item);
        item->GetNumProp(parentModuleType, &value, &status);
        EXPECT_EQ(value, c.objectLibrary);

        // Writing a release's number stores the file's code.
        TComPtr<IQltObject> other = FindIn(block.Get(), c.item, "ORDER_NO");
        // Writing the build's own object-library number (23 under kBuilds[3]) must store the
        // file's code 25, which the search below counts.
        EXPECT_EQ(other->SetNumProp(parentModuleType, c.objectLibrary, &status), S_OK);
        EXPECT_EQ(status, 0);
        form->Save(&status);
        EXPECT_EQ(status, 0);
        const std::string text = ReadFileText(samples.File("orders.fmb"));
        size_t codes = 0;
        // Each search starts at `at`, and `++at` moves past the start of the last match, so no
        // occurrence is counted twice.
        for (size_t at = 0; (at = text.find("ParentModuleType=\"25\"", at)) != std::string::npos;
             ++at)
            ++codes;
        EXPECT_EQ(codes, 4u);  // three before, and ORDER_NO's
        olb->Close();
        form->Close();
    }
}

// The module kind follows the file name: the converter's names too, and an unknown extension
// is tried as a form.
TEST(AdapterModules, ModuleKindFollowsTheFileName) {
    // The copies give the same form under the converter's name and under an unknown extension, and
    // the object library under an upper-case converter name.
    TAdapter api;
    TSampleDir samples;
    fs::copy_file(samples.File("orders.fmb"), samples.File("orders_fmb.xml"));
    fs::copy_file(samples.File("orders.fmb"), samples.File("orders.txt"));
    fs::copy_file(samples.File("stdlib.olb"), samples.File("STDLIB_OLB.XML"));
    const struct {
        const char* file;
        int32_t status;
        int32_t type;
    } kCases[] = {
        {"orders_fmb.xml", 0, 12}, {"orders.txt", 0, 12},  {"STDLIB_OLB.XML", 0, 25},
        {"ordmenu.mmb", 0, 22},    {"ordlib.pll", 0, 17},  {"missing.fmb", 32, 0},
        {"stdlib.olb.txt", 32, 0}, {"ordmenu.fmb", 32, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.file);
        TComPtr<IQltFileObject> module = Load(api, samples.File(c.file), c.status);
        // A module must exist exactly when the case expects a type.
        EXPECT_EQ(static_cast<bool>(module), c.type != 0);
        if (!module)
            continue;
        EXPECT_EQ(TypeOf(module.Get()), c.type);
        module->Close();
    }
    // An object library loaded by the converter's name saves as an object library.
    TComPtr<IQltFileObject> olb = Load(api, samples.File("STDLIB_OLB.XML"));
    TComPtr<IQltObject> first;
    int32_t status = -1;
    // FindObjByPos works here with status 0. On a form it answers 1 (see WrapperEdges), so this
    // shows the module was taken as an object library.
    olb->FindObjByPos(1, first.Put(), &status);
    EXPECT_EQ(status, 0);
    olb->Save(&status);
    EXPECT_EQ(status, 0);
    olb->CompileFile(&status);  // nothing to compile in an object library
    EXPECT_EQ(status, 0);
    olb->Close();
}

TEST(AdapterModules, SaveAndCompileByModuleKind) {
    TAdapter api;
    TSampleDir samples;
    int32_t status = -1;
    // A refused connect leaves its reason where the client reads it.
    TakeErrorMessage();
    // A database that cannot be opened still returns S_OK, with status 28 and the reason as the
    // error message. The second connect uses the sample database.
    ASSERT_EQ(api->Connect("scott/tiger@nowhere.db", &status), S_OK);
    EXPECT_EQ(status, 28);
    EXPECT_EQ(TakeErrorMessage(), "no such file: nowhere.db");
    ASSERT_EQ(api->Connect("scott/tiger@" + std::string(QLT_SAMPLES) + "/orders.db", &status),
              S_OK);
    EXPECT_EQ(status, 0);

    TComPtr<IQltFileObject> menu = Load(api, samples.File("ordmenu.mmb"));
    TComPtr<IQltObject> mainMenu = FindIn(menu.Get(), 20, "MAIN_MENU");
    ASSERT_TRUE(mainMenu);
    // Property 154 is Name. Renaming the menu and saving must put the new name into the menu file.
    mainMenu->SetTextProp(154, "TOP_MENU", &status);
    EXPECT_EQ(status, 0);
    menu->Save(&status);  // saved as a menu module: the form function would refuse it
    EXPECT_EQ(status, 0);
    EXPECT_NE(ReadFileText(samples.File("ordmenu.mmb")).find("<Menu Name=\"TOP_MENU\""),
              std::string::npos);
    menu->CompileFile(&status);
    EXPECT_EQ(status, 0);
    // Compiling writes the .mmx beside the source in the temporary folder.
    EXPECT_TRUE(fs::exists(samples.File("ordmenu.mmx")));

    const std::string library = ReadFileText(samples.File("ordlib.pll"));
    TComPtr<IQltFileObject> pll = Load(api, samples.File("ordlib.pll"));
    TComPtr<IQltObject> unit;
    // Property 567 of the library gives the object whose Name is changed below.
    pll->GetObjProp(567, unit.Put(), &status);
    ASSERT_TRUE(unit);
    unit->SetTextProp(154, "OTHER_NAME", &status);
    pll->Save(&status);  // libraries are not saved
    EXPECT_EQ(status, 0);
    pll->CompileFile(&status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::exists(samples.File("ordlib.plx")));
    // The library file must be unchanged, even though a name was set and both Save and CompileFile
    // answered 0.
    EXPECT_EQ(ReadFileText(samples.File("ordlib.pll")), library);

    TComPtr<IQltFileObject> form = Load(api, samples.File("customers.fmb"));
    form->CompileFile(&status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::exists(samples.File("customers.fmx")));
    // After Disconnect, the same form still compiles with status 0.
    api->Disconnect(&status);
    EXPECT_EQ(status, 0);
    form->CompileFile(&status);  // without a database the schema is not checked
    EXPECT_EQ(status, 0);
}

TEST(AdapterModules, WrapperEdges) {
    TAdapter api;
    TSampleDir samples;
    TComPtr<IQltFileObject> form = Load(api, samples.File("products.fmb"));
    ASSERT_TRUE(form);
    int32_t status = -1;
    TComPtr<IQltObject> found;

    // Not an object library: answers 1 without asking the Open API.
    EXPECT_EQ(form->FindObjByPos(1, found.Put(), &status), S_OK);
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(found);

    // Every property number tried, from 0 up to the maximum of 573, answers status 1 when the form
    // is set as the value of one of its own properties.
    for (int32_t fp : {0, 154, 296, 573}) {
        EXPECT_EQ(form->SetObjProp(fp, form.Get(), &status), S_OK);
        EXPECT_EQ(status, 1);
    }

    TComPtr<IQltObject> block = FindIn(form.Get(), 3, "PROD");
    TComPtr<IQltObject> item = FindIn(block.Get(), 15, "PRICE");
    std::string name;
    item->GetName(&name);
    EXPECT_EQ(name, "PRICE");
    VARIANT_BOOL b = VARIANT_FALSE;
    item->HasProp(288, &b);  // prompt
    EXPECT_EQ(b, VARIANT_TRUE);
    item->HasProp(9, &b);  // alert message
    EXPECT_EQ(b, VARIANT_FALSE);

    // Each call makes a new wrapper; the handle tells that they are the same object.
    TComPtr<IQltObject> next1, next2;
    item->GetNext(next1.Put());
    item->GetNext(next2.Put());
    ASSERT_TRUE(next1 && next2);
    // Two calls give two different wrappers with the same handle.
    EXPECT_NE(next1.Get(), next2.Get());
    EXPECT_EQ(Handle(next1.Get()), Handle(next2.Get()));

    // The last window has no next one: success and no object.
    TComPtr<IQltObject> window = FindIn(form.Get(), 41, "WIN_PROD");
    TComPtr<IQltObject> none;
    // Property 159 is Next.
    EXPECT_EQ(window->GetObjProp(159, none.Put(), &status), S_OK);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(none);
    window->IsObjectType(qotWindow, &b);
    EXPECT_EQ(b, VARIANT_TRUE);
    // Besides qotNull and qotCanvas, values outside the named constants answer false, including
    // 41, the type number FindIn used to find this window.
    for (QltObjectType ot : {qotNull, qotCanvas, static_cast<QltObjectType>(2),
                             static_cast<QltObjectType>(41), static_cast<QltObjectType>(-1)}) {
        window->IsObjectType(ot, &b);
        EXPECT_EQ(b, VARIANT_FALSE) << ot;
    }

    TComPtr<IQltObject> group = FindIn(form.Get(), 23, "CALENDAR");
    TComPtr<IQltObject> child = FindIn(group.Get(), 24, "CALENDAR_SHOW");
    // A child found inside a group (type 24 under 23) cannot be subclassed, while the item can.
    child->CanSubClass(&b);
    EXPECT_EQ(b, VARIANT_FALSE);
    item->CanSubClass(&b);
    EXPECT_EQ(b, VARIANT_TRUE);

    // Deleting twice: the second call does nothing and answers 0.
    EXPECT_EQ(item->Delete(&status), S_OK);
    EXPECT_EQ(status, 0);
    // After a successful Delete, the wrapper's handle reads 0. That is why the second call has
    // nothing to delete.
    EXPECT_EQ(Handle(item.Get()), 0);
    EXPECT_EQ(item->Delete(&status), S_OK);
    EXPECT_EQ(status, 0);

    // Copies need their owner: duplicate answers a status for it, the others fail with a
    // message.
    TComPtr<IQltObject> copy;
    EXPECT_EQ(window->Duplicate(nullptr, "W2", copy.Put(), &status), S_OK);
    EXPECT_EQ(status, 6);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(Failed(window->Replicate(nullptr, "W2", copy.Put(), &status)));
    EXPECT_FALSE(TakeErrorMessage().empty());
    EXPECT_TRUE(Failed(window->SubClass(nullptr, VARIANT_FALSE, &status)));
    EXPECT_FALSE(TakeErrorMessage().empty());
    form->Close();
}

// Type 9 is the data source column. It is found and named by its column's name, ORDER_DATE, which
// it shares with the block's item.
TEST(AdapterModules, DataSourceColumnsAreNamedByTheirColumn) {
    TAdapter api;
    TSampleDir samples;
    TComPtr<IQltFileObject> form = Load(api, samples.File("orders.fmb"));
    TComPtr<IQltObject> block = FindIn(form.Get(), 3, "ORD");
    TComPtr<IQltObject> column = FindIn(block.Get(), 9, "ORDER_DATE");
    ASSERT_TRUE(column);
    std::string name;
    column->GetName(&name);
    EXPECT_EQ(name, "ORDER_DATE");
    form->Close();
}

TEST(AdapterModules, ObjectLibraryTabsAndCoordinateSystems) {
    TAdapter api;
    TSampleDir samples;
    TComPtr<IQltFileObject> olb = Load(api, samples.File("stdlib.olb"));
    TComPtr<IQltObject> tab;
    // GetFirstOlt gives the library's first tab. Positions inside it start at 1 and are read until
    // a non-zero status or a null object.
    olb->GetFirstOlt(tab.Put());
    ASSERT_TRUE(tab);
    VARIANT_BOOL b = VARIANT_FALSE;
    tab->IsObjectType(qotObjLibTab, &b);
    EXPECT_EQ(b, VARIANT_TRUE);
    std::vector<std::string> names;
    for (int32_t pos = 1;; ++pos) {
        TComPtr<IQltObject> obj;
        int32_t status = -1;
        tab->FindObjByPos(pos, obj.Put(), &status);
        if (status != 0 || !obj)
            break;
        std::string name;
        obj->GetName(&name);
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ALERT_STOP", "ALERT_ASK"}));

    TComPtr<IQltFileObject> form = Load(api, samples.File("customers.fmb"));
    TComPtr<IQltObject> coord;
    int32_t status = -1;
    // Real coordinates in pixels.
    ASSERT_EQ(api->CreateCoordSys(1, 0, VARIANT_FALSE, 9, 19, coord.Put(), &status), S_OK);
    ASSERT_TRUE(coord);
    EXPECT_EQ(form->SetCoordSystem(coord.Get(), &status), S_OK);
    EXPECT_EQ(status, 0);
    form->Save(&status);
    const std::string text = ReadFileText(samples.File("customers.fmb"));
    EXPECT_NE(text.find("CharacterCellWidth=\"9\""), std::string::npos);
    EXPECT_NE(text.find("CharacterCellHeight=\"19\""), std::string::npos);
    EXPECT_NE(text.find("DefaultFontScaling=\"false\""), std::string::npos);
    EXPECT_NE(text.find("RealUnit=\"Pixel\""), std::string::npos);
    EXPECT_NE(text.find("CoordinateSystem=\"Real\""), std::string::npos);

    TComPtr<IQltFileObject> attached;
    // Status 25 is the "Object Not Unique" status: no new attachment is made and no object is
    // returned.
    EXPECT_EQ(form->AttachLibrary("ordlib", attached.Put(), &status), S_OK);
    EXPECT_EQ(status, 25);  // customers has ORDLIB already
    EXPECT_FALSE(attached);
    TComPtr<IQltFileObject> products = Load(api, samples.File("products.fmb"));
    EXPECT_EQ(products->AttachLibrary("ordlib", attached.Put(), &status), S_OK);
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(attached);
    attached->Save(&status);  // an attached library has nothing of its own to save
    EXPECT_EQ(status, 0);
}

}  // namespace

namespace {

// Coordinate systems per release: qltf90 has none; qltf61 makes them with its own numbers.
TEST(AdapterModules, CoordinateSystemsPerBuild) {
    // `cellWidth` is the property number under which each build reads the cell width back from the
    // coordinate-system object.
    const struct {
        const TBuildUnderTest& build;
        bool supported;
        int32_t cellWidth;
    } kCases[] = {{kBuilds[1], true, 32}, {kBuilds[2], false, 0}, {kBuilds[3], true, 45}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.build.name);
        TAdapter api(c.build);
        TSampleDir samples;
        TComPtr<IQltFileObject> form = Load(api, samples.File("customers.fmb"));
        TComPtr<IQltObject> coord;
        int32_t status = -1;
        // A build without coordinate systems still answers status 0 but gives a null object.
        // Setting that null object on the form then answers status 1.
        ASSERT_EQ(api->CreateCoordSys(1, 0, VARIANT_FALSE, 9, 19, coord.Put(), &status), S_OK);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(static_cast<bool>(coord), c.supported);
        EXPECT_EQ(form->SetCoordSystem(coord.Get(), &status), S_OK);
        EXPECT_EQ(status, c.supported ? 0 : 1);
        if (c.supported) {
            int32_t width = 0;
            coord->GetNumProp(c.cellWidth, &width, &status);
            EXPECT_EQ(width, 9);
            form->Save(&status);
            const std::string text = ReadFileText(samples.File("customers.fmb"));
            EXPECT_NE(text.find("CharacterCellWidth=\"9\""), std::string::npos);
            EXPECT_NE(text.find("CharacterCellHeight=\"19\""), std::string::npos);
        }
        form->Close();
    }
}

}  // namespace

namespace {

// The wrappers' answers that depend on the build's type numbers, through each build.
TEST(AdapterModules, TypeNumbersOfEachBuild) {
    // kBuilds[0] and kBuilds[1] share numbers, kBuilds[2] differs only for the window (40), and
    // kBuilds[3] shifts the item, window, group and column numbers.
    const struct {
        const TBuildUnderTest& build;
        int32_t block, item, window, group, groupChild, dataSourceColumn;
    } kCases[] = {
        {kBuilds[0], 3, 15, 41, 23, 24, 9},
        {kBuilds[1], 3, 15, 41, 23, 24, 9},
        {kBuilds[2], 3, 15, 40, 23, 24, 9},
        {kBuilds[3], 3, 13, 35, 21, 22, 7},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.build.name);
        TAdapter api(c.build);
        TSampleDir samples;
        TComPtr<IQltFileObject> form = Load(api, samples.File("products.fmb"));
        VARIANT_BOOL b = VARIANT_FALSE;
        form->IsObjectType(qotFormModule, &b);
        EXPECT_EQ(b, VARIANT_TRUE);
        int32_t status = -1;
        TComPtr<IQltObject> found;
        // Through every build, a form answers status 1 to a lookup by position.
        EXPECT_EQ(form->FindObjByPos(1, found.Put(), &status), S_OK);
        EXPECT_EQ(status, 1);

        // The inner FindIn returns a temporary pointer that lives until the end of the whole
        // expression, so the block stays valid while the outer search runs.
        TComPtr<IQltObject> item =
            FindIn(FindIn(form.Get(), c.block, "PROD").Get(), c.item, "PRICE");
        item->IsObjectType(qotItem, &b);
        EXPECT_EQ(b, VARIANT_TRUE);
        item->CanSubClass(&b);
        EXPECT_EQ(b, VARIANT_TRUE);
        TComPtr<IQltObject> window = FindIn(form.Get(), c.window, "WIN_PROD");
        window->IsObjectType(qotWindow, &b);
        EXPECT_EQ(b, VARIANT_TRUE);
        TComPtr<IQltObject> child =
            FindIn(FindIn(form.Get(), c.group, "CALENDAR").Get(), c.groupChild, "CALENDAR_SHOW");
        child->CanSubClass(&b);
        EXPECT_EQ(b, VARIANT_FALSE);
        form->Close();

        // A data source column is named by its column.
        TComPtr<IQltFileObject> orders = Load(api, samples.File("orders.fmb"));
        TComPtr<IQltObject> column =
            FindIn(FindIn(orders.Get(), c.block, "ORD").Get(), c.dataSourceColumn, "ORDER_DATE");
        std::string name;
        column->GetName(&name);
        EXPECT_EQ(name, "ORDER_DATE");
        orders->Close();
    }
}

}  // namespace

namespace {

// The type number that the adapter's catalogue gives a constant name; -1 when it has none.
int32_t TypeNumber(TAdapter& api, const std::string& constName) {
    int32_t max = 0;
    api->GetFFOMax(&max);
    for (int32_t type = 0; type <= max; ++type) {
        std::string name;
        api->GetFFOName(type, &name);
        if (name == constName)
            return type;
    }
    return -1;
}

// Saving each kind of module and attaching a library, through each build (6i passes its
// further arguments to these functions).
TEST(AdapterModules, SavingAndAttachingThroughEveryBuild) {
    for (const TBuildUnderTest& build : kBuilds) {
        SCOPED_TRACE(build.name);
        TAdapter api(build);
        TSampleDir samples;
        int32_t status = -1;
        TComPtr<IQltFileObject> menu = Load(api, samples.File("ordmenu.mmb"));
        // The MENU type and the Name property are looked up by name, because their numbers differ
        // between builds.
        TComPtr<IQltObject> mainMenu = FindIn(menu.Get(), TypeNumber(api, "MENU"), "MAIN_MENU");
        ASSERT_TRUE(mainMenu);
        mainMenu->SetTextProp(PropNumber(api, "Name"), "TOP_MENU", &status);
        EXPECT_EQ(status, 0);
        menu->Save(&status);
        EXPECT_EQ(status, 0);
        EXPECT_NE(ReadFileText(samples.File("ordmenu.mmb")).find("<Menu Name=\"TOP_MENU\""),
                  std::string::npos);

        TComPtr<IQltFileObject> olb = Load(api, samples.File("stdlib.olb"));
        olb->Save(&status);
        EXPECT_EQ(status, 0);

        TComPtr<IQltFileObject> products = Load(api, samples.File("products.fmb"));
        TComPtr<IQltFileObject> attached;
        // The library is attached as "ordlib", but the saved form must name it in upper case as
        // ORDLIB.
        EXPECT_EQ(products->AttachLibrary("ordlib", attached.Put(), &status), S_OK);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(attached);
        products->Save(&status);
        EXPECT_EQ(status, 0);
        EXPECT_NE(
            ReadFileText(samples.File("products.fmb")).find("<AttachedLibrary Name=\"ORDLIB\""),
            std::string::npos);
    }
}

}  // namespace

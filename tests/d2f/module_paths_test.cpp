// Finding attached libraries and subclass parents beside a module and on $FORMS_PATH.

#include <gtest/gtest.h>

#include "module_paths.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Files sit in forms, lib1 and lib2, and FORMS_PATH lists lib1 then lib2 separated by a colon. A
// look-up tries the module's folder first, then each path entry in order.
TEST(ModulePaths, FindsModulesBesideTheModuleThenOnTheFormsPath) {
    TTempDir dir;
    fs::create_directories(dir.Path() / "forms");
    fs::create_directories(dir.Path() / "lib1");
    fs::create_directories(dir.Path() / "lib2");
    WriteFileText(dir.File("forms/ordlib.pll"), "x");
    WriteFileText(dir.File("lib1/STDLIB.OLB"), "x");
    WriteFileText(dir.File("lib2/util_olb.xml"), "x");
    WriteFileText(dir.File("lib2/util.pll"), "x");
    TScopedEnv path("FORMS_PATH", dir.File("lib1") + ":" + dir.File("lib2"));
    const fs::path forms = dir.Path() / "forms";

    // Names match regardless of case, and the extension may be given or left out. An object
    // library is found as .OLB or as name_olb.xml. The kind decides which files count, so "util"
    // as a Form finds nothing, and an empty name finds nothing.
    const struct {
        const char* name;
        TModuleFileKind kind;
        const char* found;  // relative to the temporary folder, "" for none
    } kCases[] = {
        {"ordlib", TModuleFileKind::Library, "forms/ordlib.pll"},
        {"ORDLIB", TModuleFileKind::Library, "forms/ordlib.pll"},
        {"ordlib.pll", TModuleFileKind::Library, "forms/ordlib.pll"},
        {"stdlib", TModuleFileKind::ObjectLibrary, "lib1/STDLIB.OLB"},
        {"STDLIB.OLB", TModuleFileKind::ObjectLibrary, "lib1/STDLIB.OLB"},
        {"util", TModuleFileKind::ObjectLibrary, "lib2/util_olb.xml"},
        {"util", TModuleFileKind::Library, "lib2/util.pll"},
        {"util", TModuleFileKind::Form, ""},
        {"missing", TModuleFileKind::Library, ""},
        {"", TModuleFileKind::Library, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto found = FindModuleFile(forms, c.name, c.kind);
        // An empty expected path means nothing may be found.
        if (*c.found == '\0') {
            EXPECT_FALSE(found.has_value());
        } else {
            ASSERT_TRUE(found.has_value());
            // Comparing relative to the temporary folder keeps the test independent of where that
            // folder is created.
            EXPECT_EQ(fs::relative(*found, dir.Path()), fs::path(c.found));
        }
    }
    // A path is taken as it is, not searched for.
    EXPECT_EQ(FindModuleFile(forms, dir.File("lib2/util"), TModuleFileKind::Library),
              dir.Path() / "lib2/util.pll");
    // lib1 holds no util.pll, and the one in lib2 is not used because a path is not searched for.
    EXPECT_FALSE(FindModuleFile(forms, dir.File("lib1/util"), TModuleFileKind::Library));
}

}  // namespace

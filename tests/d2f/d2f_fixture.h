/*
 * Gives each test a private copy of six sample modules in a temporary folder and a fresh API
 * context, created in SetUp and destroyed in TearDown. The helpers wrap load, find, property read
 * and save in EXPECT checks. A failure is reported against the name involved, and the test goes on
 * with a zero handle. The enums name the numeric type and property codes the tests pass to the
 * API.
 */
#pragma once

// A frmd2f context on copies of the sample modules, with the 10g R1 numbers the tests use.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "openapi/d2f.h"
#include "support/temp_dir.h"

namespace d2f10 {
enum Type : d2fotyp {
    kAlert = 1,
    kAttLib = 2,
    kBlock = 3,
    kCanvas = 4,
    kCoord = 7,
    kForm = 12,
    kItem = 15,
    kLov = 18,
    kMenuModule = 22,
    kObjGroup = 23,
    kObgChild = 24,
    kObjLib = 25,
    kObjLibTab = 26,
    kProgUnit = 28,
    kTrigger = 37,
    kVisAttr = 39,
    kWindow = 41,
};
enum Prop : d2fprop {
    kAlertMessage = 9,
    kBlocks = 21,
    kCellHeight = 31,
    kCellWidth = 32,
    kCoordSystem = 47,
    kCoordInfo = 48,
    kFontScaling = 56,
    kItems = 105,
    kLibraryLocation = 120,
    kName = 154,
    kNext = 159,
    kRealUnit = 194,
    kTitle = 230,
    kTriggerText = 237,
    kPrompt = 288,
    kOwner = 296,
    kObjLibTabs = 418,
    kObjGroupChildren = 165,
    kRealObject = 472,
};
}  // namespace d2f10

class TD2fTest : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"orders.fmb", "customers.fmb", "products.fmb", "ordmenu.mmb",
                                 "stdlib.olb", "ordlib.pll"})
            std::filesystem::copy_file(std::filesystem::path(QLT_SAMPLES) / name,
                                       dir_.Path() / name);
        d2fctxa attributes{};
        ASSERT_EQ(d2fctxcr_Create(&ctx_, &attributes), D2FS_SUCCESS);
    }
    void TearDown() override { d2fctxde_Destroy(ctx_); }

    // File maps a name into the test folder; Text reads that file whole.
    std::string File(const std::string& name) const { return dir_.File(name); }
    std::string Text(const std::string& name) const { return ReadFileText(File(name)); }

    d2fob LoadForm(const std::string& name) {
        d2fob module = 0;
        EXPECT_EQ(d2ffmdld_Load(ctx_, &module, File(name).c_str()), D2FS_SUCCESS) << name;
        return module;
    }
    d2fob LoadLibrary(const std::string& name) {
        d2fob module = 0;
        EXPECT_EQ(d2folbld_Load(ctx_, &module, File(name).c_str()), D2FS_SUCCESS) << name;
        return module;
    }
    // Searches owner for an object of that name and type; the handle stays 0 when none is found.
    d2fob Find(d2fob owner, const char* name, d2fotyp type) {
        d2fob found = 0;
        EXPECT_EQ(d2fobfo_FindObj(ctx_, owner, name, type, &found), D2FS_SUCCESS) << name;
        return found;
    }
    std::string GetText(d2fob object, d2fprop prop) {
        char* text = nullptr;
        const d2fstatus status = d2fobgt_GetTextProp(ctx_, object, prop, &text);
        // A failed read or a null text becomes "<status N>", so tests can compare the result as a
        // string and still see the status when it differs.
        return status == D2FS_SUCCESS && text ? text : "<status " + std::to_string(status) + ">";
    }
    void Save(d2fob module, const std::string& name) {
        // Passes no file name; the tests then read the result from the file the module was loaded
        // from.
        EXPECT_EQ(d2ffmdsv_Save(ctx_, module, nullptr), D2FS_SUCCESS) << name;
    }

    // The context every helper uses; it stays 0 until SetUp creates it.
    d2fctx ctx_ = 0;
    TTempDir dir_;
};

#include "platform/version_info.h"

#include <gtest/gtest.h>

#include "platform/com_server.h"
#include "test_support.h"

namespace {

TEST(VersionInfo, ReadsTheVersionSectionOfALibrary) {
    const TVersionInfo info = ReadVersionInfo(QLT_TEST_SERVER);
    EXPECT_EQ(info.fileVersion, "2.5.0.7");
    EXPECT_EQ(info.description, "Quillet Test Server");
    // These texts come from the version section built into the test server library.
    EXPECT_EQ(info.copyright, "Copyright (C) 2026 Quillet Tests");
    // The project's own libraries carry their description.
    EXPECT_EQ(
        ReadVersionInfo(ModulePath(reinterpret_cast<const void*>(&ReadVersionInfo))).description,
        "Quillet Platform Library");
}

TEST(VersionInfo, FileWithoutItGivesThreeEmptyTexts) {
    TTempDir dir;
    // Text that merely looks like a version entry yields nothing; only a real section counts.
    WriteFileText(dir.File("text.so"), "FileVersion=1.2.3.4\n");
    const std::string library = ReadFileText(QLT_TEST_SERVER);
    // The first half of a real library, so its headers start correctly but the file ends early.
    WriteFileText(dir.File("truncated.so"), library.substr(0, library.size() / 2));
    std::string badHeaders = library;
    badHeaders[0x2F] = '\x7f';  // section headers far beyond the end of the file
    WriteFileText(dir.File("bad-headers.so"), badHeaders);
    for (const std::string& file :
         {std::string(QLT_NO_EXPORTS_LIB), dir.File("text.so"), dir.File("truncated.so"),
          dir.File("bad-headers.so"), dir.File("missing.so"), dir.Path().string()}) {
        SCOPED_TRACE(file);
        const TVersionInfo info = ReadVersionInfo(file);
        EXPECT_EQ(info.fileVersion, "");
        EXPECT_EQ(info.description, "");
        EXPECT_EQ(info.copyright, "");
    }
}

TEST(VersionInfo, ExecutablePathNamesTheRunningProgram) {
    const std::string path = ExecutablePath();
    // The test binary is built as platform_tests.
    EXPECT_TRUE(path.ends_with("/platform_tests")) << path;
}

}  // namespace

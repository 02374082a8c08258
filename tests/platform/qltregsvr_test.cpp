// qltregsvr run as a real process against qltlib and the test libraries.

#include <gtest/gtest.h>

#include "platform/com_server.h"
#include "platform/registry.h"
#include "test_server.h"
#include "test_support.h"

namespace {

// Holds the result of one run; exitCode keeps -1 when the process did not end with a normal exit,
// such as when a signal ended it.
struct TRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs qltregsvr with `args` in the folder `cwd`.
TRun RunRegsvr(const std::string& args, const std::string& cwd = ".") {
    // Both output files live in a temporary folder, so each run has its own and they are removed
    // with it.
    TTempDir output;
    // The command changes into cwd first, so a relative library name in args is found there. It
    // sends standard output and standard error to separate files, so each can be compared exactly.
    // args is not quoted, so the shell splits it into words and "/u PATH" arrives as two
    // arguments.
    const std::string command = "cd '" + cwd + "' && '" QLT_QLTREGSVR "' " + args + " >'" +
                                output.File("out") + "' 2>'" + output.File("err") + "'";
    TRun run;
    // std::system returns a wait status; only a normal exit yields a code, anything else keeps -1.
    const int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFileText(output.File("out"));
    run.err = ReadFileText(output.File("err"));
    return run;
}

// Everything before the last '/', so "/a/b/lib.so" gives "/a/b"; without a '/', rfind gives npos
// and the whole string comes back.
std::string DirectoryOf(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}
// Everything after the last '/'; without a '/', npos + 1 wraps to 0 and the whole string comes
// back.
std::string FileNameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// The class and category keys that test_server.cpp registers, checked after each run.
const std::string kGreeterKey = "CLSID\\" + GuidToString(CLSID_TestGreeter);
const std::string kCategoryKey = "Component Categories\\" + GuidToString(CATID_TestServers);

TEST(Qltregsvr, RegistersAndUnregistersAServerInItsCategory) {
    // The child process inherits QUILLET_HOME from this process, so qltregsvr writes into the same
    // fresh store the test reads.
    TTempRegistry registry;
    // A relative library name is made absolute before it is registered.
    TRun run = RunRegsvr(FileNameOf(QLT_TEST_SERVER), DirectoryOf(QLT_TEST_SERVER));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The success message names the absolute path, the same text that is stored under
    // InprocServer32.
    EXPECT_EQ(run.out,
              std::string("qltregsvr: DllRegisterServer of ") + QLT_TEST_SERVER + " succeeded\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(RegReadString(THive::ClassesRoot, kGreeterKey, ""), kTestGreeterDescription);
    EXPECT_EQ(RegReadString(THive::ClassesRoot, kGreeterKey + "\\InprocServer32", ""),
              QLT_TEST_SERVER);
    // The category description sits under the value name "409", the hex form of the locale 1033
    // that the test server passes.
    EXPECT_EQ(RegReadString(THive::ClassesRoot, kCategoryKey, "409"), kTestServersCategory);
    EXPECT_EQ(EnumClassesOfCategory(CATID_TestServers), std::vector<CLSID>{CLSID_TestGreeter});

    // Unregistering runs from the current folder with the absolute path.
    run = RunRegsvr(std::string("/u ") + QLT_TEST_SERVER);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              std::string("qltregsvr: DllUnregisterServer of ") + QLT_TEST_SERVER + " succeeded\n");
    EXPECT_FALSE(RegKeyExists(THive::ClassesRoot, kGreeterKey));
    // "Quillet.TestGreeter" is the second name in the server's kRegistrations; its key goes too.
    EXPECT_FALSE(RegKeyExists(THive::ClassesRoot, "Quillet.TestGreeter"));
    EXPECT_TRUE(EnumClassesOfCategory(CATID_TestServers).empty());
    // The category itself stays registered.
    EXPECT_EQ(RegReadString(THive::ClassesRoot, kCategoryKey, "409"), kTestServersCategory);
}

// qltlib registers a type library and its interfaces rather than classes.
TEST(Qltregsvr, RegistersAndUnregistersTheTypeLibrary) {
    TTempRegistry registry;
    const std::string lib = "TypeLib\\{30B3BD0D-5D57-488D-B0F0-4BAFA8A33590}";
    TRun run = RunRegsvr(QLT_QLTLIB);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(RegReadString(THive::ClassesRoot, lib + "\\1.0", ""), "Quillet Type Library");
    // The library path is stored under the locale "409" and the "linux64" platform, and HELPDIR
    // holds the folder of the library.
    EXPECT_EQ(RegReadString(THive::ClassesRoot, lib + "\\1.0\\409\\linux64", ""), QLT_QLTLIB);
    EXPECT_EQ(RegReadString(THive::ClassesRoot, lib + "\\1.0\\HELPDIR", ""),
              DirectoryOf(QLT_QLTLIB));
    // Each interface key carries the interface name and points back to the type library at version
    // 1.0.
    for (const auto& [iid, name] :
         {std::pair{"{453AA3E2-08D7-42E9-A612-0ACB15D322C5}", "IQltOpenApi"},
          std::pair{"{B84E762A-E5A4-4AD3-BBC5-35510DEADE49}", "IQltObject"},
          std::pair{"{6B955415-36FA-4B89-8FDF-1EC7D8B0FD6E}", "IQltFileObject"}}) {
        SCOPED_TRACE(name);
        const std::string key = std::string("Interface\\") + iid;
        EXPECT_EQ(RegReadString(THive::ClassesRoot, key, ""), name);
        EXPECT_EQ(RegReadString(THive::ClassesRoot, key + "\\TypeLib", ""),
                  "{30B3BD0D-5D57-488D-B0F0-4BAFA8A33590}");
        EXPECT_EQ(RegReadString(THive::ClassesRoot, key + "\\TypeLib", "Version"), "1.0");
    }
    // No CLSID key at all means qltlib registers no classes.
    EXPECT_FALSE(RegKeyExists(THive::ClassesRoot, "CLSID"));

    run = RunRegsvr(std::string("/u ") + QLT_QLTLIB);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Unregistering leaves no subkeys under TypeLib or Interface.
    EXPECT_TRUE(RegSubKeys(THive::ClassesRoot, "TypeLib").empty());
    EXPECT_TRUE(RegSubKeys(THive::ClassesRoot, "Interface").empty());
}

TEST(Qltregsvr, FailsWithAClearMessage) {
    TTempRegistry registry;
    // A file with a library name that holds only text; it sits in the store folder, so it is
    // removed with it.
    const std::string textSo = registry.Dir().File("text.so");
    WriteFileText(textSo, "not a library\n");
    struct Case {
        const char* name;
        std::string args;
        int exitCode;
        std::string err;  // the start of standard error
    };
    // Usage errors end with 1, a library that cannot be found or loaded with 3, and a missing
    // export with 4.
    const Case cases[] = {
        {"no arguments", "", 1, "qltregsvr: no library given\nUsage: qltregsvr [/u] LIBRARY\n"},
        {"two libraries", "a.so b.so", 1, "qltregsvr: more than one library given\nUsage:"},
        {"unknown option", "/x a.so", 1, "qltregsvr: unknown option /x\nUsage:"},
        {"missing library", registry.Dir().File("missing.so"), 3,
         "qltregsvr: library " + registry.Dir().File("missing.so") + " not found\n"},
        {"text file", textSo, 3, "qltregsvr: library " + textSo + " cannot be loaded: "},
        {"no exports", QLT_NO_EXPORTS_LIB, 4,
         std::string("qltregsvr: library ") + QLT_NO_EXPORTS_LIB +
             " has no DllRegisterServer export\n"},
        {"no exports, unregistering", std::string("/U ") + QLT_NO_EXPORTS_LIB, 4,
         std::string("qltregsvr: library ") + QLT_NO_EXPORTS_LIB +
             " has no DllUnregisterServer export\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TRun run = RunRegsvr(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // Only the first c.err.size() characters are compared, so the usage text after "Usage:"
        // may change freely.
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(run.out, "");
    }
    // None of the failing runs created the ClassesRoot hive file.
    EXPECT_FALSE(std::filesystem::exists(RegHivePath(THive::ClassesRoot)));
}

TEST(Qltregsvr, ReportsAFailingRegistrationWithItsResult) {
    TTempDir dir;
    WriteFileText(dir.File("file"), "");
    // The store folder cannot be made below a file, so registration cannot write the hive.
    TScopedEnv home("QUILLET_HOME", dir.File("file/store"));
    const TRun run = RunRegsvr(QLT_QLTLIB);
    // A failure returned by DllRegisterServer ends with code 5, and its HRESULT is printed in hex.
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.err, std::string("qltregsvr: DllRegisterServer of ") + QLT_QLTLIB +
                           " failed with 0x80040200\n");
}

}  // namespace

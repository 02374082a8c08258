// The command line: any arguments (one per line of the input) end in an exit code, never in a
// crash. Each input runs in an empty folder with a registry of its own, and an argument that
// could name anything outside that folder (a path or a home folder) is not tried, so that no
// module or document of the machine is ever read or changed.

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "cli/command_line.h"
#include "core/context.h"
#include "fuzz_support.h"

namespace {

const std::string& RunDir() {
    static const std::string dir = FuzzDir() + "/run";
    return dir;
}

// The folder the fuzzer started in, where its corpus paths lead from.
const std::string& StartDir() {
    static const std::string dir = std::filesystem::current_path().string();
    return dir;
}

bool StaysInFolder(const std::string& arg) {
    return arg.find_first_of("/\\") == std::string::npos && arg.find('~') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string home = FuzzDir() + "/home";
    std::filesystem::create_directories(home);
    ::setenv("QUILLET_HOME", home.c_str(), 1);
    StartDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    for (size_t at = 0; at <= text.size() && args.size() < 64;) {
        const size_t end = std::min(text.find('\n', at), text.size());
        args.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (!std::all_of(args.begin(), args.end(), StaysInFolder))
        return -1;  // not added to the corpus

    // A fresh, empty folder: no module exists, so nothing is loaded, compiled or forked, and
    // what one input writes (-o, -makeproject) cannot become another input's module.
    std::filesystem::remove_all(RunDir());
    std::filesystem::create_directories(RunDir());
    FUZZ_CHECK(::chdir(RunDir().c_str()) == 0);
    TContextBase quiet;
    const int code = RunCommandLine(quiet, args);
    FUZZ_CHECK(code >= ceSuccess && code <= ceNotExecuted);
    FUZZ_CHECK(::chdir(StartDir().c_str()) == 0);
    return 0;
}

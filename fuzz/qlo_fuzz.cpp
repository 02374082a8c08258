// Operation documents: whatever a document holds loads, and what a loaded operation saves is
// a fixed point: loading and saving it again writes the same file. The adapter is the one of an
// empty registry of the run's own.

#include "core/nv_storage.h"
#include "fuzz_support.h"
#include "operations/operation_find_replace.h"

namespace {

std::string LoadAndSave(const std::string& from, const std::string& to) {
    TOperationFindReplace op;
    TNvIniStorage in(from);
    op.LoadFrom(in);
    std::filesystem::remove(to);
    TNvIniStorage out(to);
    op.SaveTo(out);
    return ReadBytes(to);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string home = FuzzDir() + "/home";
    std::filesystem::create_directories(home);
    ::setenv("QUILLET_HOME", home.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string dir = FuzzDir();
    WriteBytes(dir + "/op.qlo", data, size);
    const std::string first = LoadAndSave(dir + "/op.qlo", dir + "/first.qlo");
    const std::string second = LoadAndSave(dir + "/first.qlo", dir + "/second.qlo");
    FUZZ_CHECK(first == second);
    return 0;
}

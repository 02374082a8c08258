// qltregsvr: registers a server library by calling its DllRegisterServer export, or with /u
// unregisters it by calling DllUnregisterServer.

#include <dlfcn.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/com_server.h"

namespace {

// kLoadFailed covers both a missing or non-regular file and a library that dlopen refuses.
enum TExit { kOk = 0, kUsage = 1, kLoadFailed = 3, kNoExport = 4, kCallFailed = 5 };

constexpr const char* kUsageText =
    "Usage: qltregsvr [/u] LIBRARY\n"
    "Registers the server library LIBRARY (calls its DllRegisterServer export).\n"
    "  /u   unregister it instead (calls DllUnregisterServer)\n";

// Accepts '/' or '-' as prefix, and `| 0x20` folds an upper-case ASCII letter to lower case, so
// "/U", "/u", "-U" and "-u" all match 'u'.
bool IsOption(std::string_view arg, char letter) {
    return arg.size() == 2 && (arg[0] == '/' || arg[0] == '-') && (arg[1] | 0x20) == letter;
}

int Usage(const char* problem) {
    std::fprintf(stderr, "qltregsvr: %s\n%s", problem, kUsageText);
    return kUsage;
}

// The cast to uint32_t prints a negative code without a sign, so -2147467259 prints as 0x80004005.
std::string HexResult(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(hr));
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    bool unregister = false;
    std::string library;
    // Arguments may come in any order, so /u is honoured even after the library name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (IsOption(arg, 'u')) {
            unregister = true;
        } else if (arg == "/?" || arg == "-h" || arg == "--help") {
            std::fputs(kUsageText, stdout);
            return kOk;
        } else if (arg.starts_with('-') || (arg.size() == 2 && arg[0] == '/')) {
            return Usage(("unknown option " + std::string(arg)).c_str());
        } else if (!library.empty()) {
            return Usage("more than one library given");
        } else {
            library = arg;
        }
    }
    if (library.empty())
        return Usage("no library given");

    // When absolute() fails, the path stays as given. Otherwise the path gets a '/', so dlopen
    // loads that file instead of searching the library directories.
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(library, ec);
    if (!ec)
        library = absolute.lexically_normal().string();
    if (!std::filesystem::is_regular_file(library, ec)) {
        std::fprintf(stderr, "qltregsvr: library %s not found\n", library.c_str());
        return kLoadFailed;
    }
    // RTLD_NOW resolves every symbol at load, so missing dependencies fail here instead of during
    // the export call.
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        std::fprintf(stderr, "qltregsvr: library %s cannot be loaded: %s\n", library.c_str(),
                     why ? why : "not a shared library");
        return kLoadFailed;
    }
    const char* exportName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    // Both exports take no arguments and return an HRESULT, so one function-pointer type serves
    // for either.
    const auto function = reinterpret_cast<DllRegisterServerFn>(::dlsym(handle, exportName));
    if (!function) {
        std::fprintf(stderr, "qltregsvr: library %s has no %s export\n", library.c_str(),
                     exportName);
        return kNoExport;
    }
    HRESULT hr;
    std::string message;
    try {
        // Taking the message right after the call picks up any text the export left on this
        // thread, and clears it.
        hr = function();
        message = TakeErrorMessage();
    } catch (const std::exception& e) {
        hr = E_UNEXPECTED;
        message = e.what();
    }
    // The ": " separator is printed only when there is a message to follow it.
    if (Failed(hr)) {
        std::fprintf(stderr, "qltregsvr: %s of %s failed with %s%s%s\n", exportName,
                     library.c_str(), HexResult(hr).c_str(), message.empty() ? "" : ": ",
                     message.c_str());
        return kCallFailed;
    }
    std::printf("qltregsvr: %s of %s succeeded\n", exportName, library.c_str());
    return kOk;
}

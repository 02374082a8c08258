// The qlt executable: command-line or window mode. The command line runs without the window
// toolkit: the window part (libqltwindow.so beside the program) is loaded only for window mode.

#include "program.h"

#include "core/process_memory.h"

#ifdef QUILLET_GUI
#include <dlfcn.h>

#include <filesystem>
#include <iostream>

#include "client/notifier.h"
#include "platform/version_info.h"
#include "window_part.h"

namespace {

// The window part's entry, or null with the loader's reason in `error`. The part stays loaded
// until the process ends.
TWindowMain LoadWindowPart(std::string& error) {
    const std::filesystem::path path =
        std::filesystem::path(ExecutablePath()).parent_path() / kWindowPartFile;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto entry =
        handle ? reinterpret_cast<TWindowMain>(::dlsym(handle, kWindowMainName)) : nullptr;
    if (entry)
        return entry;
    const char* why = ::dlerror();
    error = why ? why : path.string() + ": no entry " + kWindowMainName;
    if (handle)
        ::dlclose(handle);
    return nullptr;
}

// Window mode without its part: the start-up's messages go to standard error, then the reason.
int WindowPartMissing(const std::string& error, const std::vector<std::string>& messages) {
    for (const std::string& text : messages)
        ShowMessage(text);
    std::cerr << "qlt: the window part could not be loaded: " << error
              << "; run qlt -? for the command line." << std::endl;
    return 1;
}

}  // namespace
#endif

int main(int argc, char** argv) {
#ifdef QUILLET_GUI
    if (!IsCommandLineMode(argc, argv)) {
        std::string error;
        if (const TWindowMain windowMain = LoadWindowPart(error))
            return windowMain(argc, argv);
        return RunProgram(argc, argv,
                          [&error](int, char**, bool, const std::vector<std::string>& messages) {
                              return WindowPartMissing(error, messages);
                          });
    }
#endif
    if (IsCommandLineMode(argc, argv))
        KeepFreedMemory();
    return RunProgram(argc, argv, {});
}

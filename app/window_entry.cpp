// The entry of the window part (libqltwindow.so).

#include <type_traits>

#include "program.h"
#include "ui/window_mode.h"
#include "window_part.h"

extern "C" __attribute__((visibility("default"))) int QltWindowMain(int argc, char** argv) {
    return RunProgram(
        argc, argv,
        [](int count, char** args, bool trace, const std::vector<std::string>& messages) {
            TWindowStart start;
            start.Trace = trace;
            start.Messages = messages;
            return RunWindowMode(count, args, start);
        });
}

// qlt calls the entry through TWindowMain.
static_assert(std::is_same_v<decltype(&QltWindowMain), TWindowMain>);

// The qlt executable: start-up, the choice between command-line and window mode, shutdown.

#include <strings.h>

#include <clocale>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "client/qlt_open_api.h"
#include "core/context.h"
#include "core/text_utils.h"
#include "cli/command_line.h"
#ifdef QUILLET_GUI
#include "ui/window_mode.h"
#endif

namespace {

// An option first chooses the command line (an absolute path is no option, so
// "qlt /path/op.qlo" opens the document in the window); a batch document (.qlb) runs that batch.
bool IsCommandLineMode(int argc, char** argv) {
    if (argc < 2)
        return false;
    const std::string first = argv[1];
    const bool batch =
        first.size() > 4 && strcasecmp(first.c_str() + first.size() - 4, ".qlb") == 0;
    return IsOptionToken(first) || batch;
}

int RunWindow(int argc, char** argv) {
#ifdef QUILLET_GUI
    return RunWindowMode(argc, argv);
#else
    (void)argc;
    (void)argv;
    std::cerr << "qlt: the window is not part of this build; run qlt -? for the command line."
              << std::endl;
    return 0;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_TIME, "");
    // The data of -browse, -extract and -sqlscript alone goes to standard output.
    TUIConsoleContext errorConsole(std::cerr);
    const bool dataMode = argc > 1 && IsCommandLineMode(argc, argv) &&
                          IsDataModeCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    TUIConsoleContext& console = dataMode ? errorConsole : ConsoleContext();
    console.Log("Quillet " + LocalDateTimeText());

    ReadSelection();
    CreateQltOpenApi();

    int exitCode = 0;
    // An exception that escapes a mode still finalizes the adapter and ends with the end line.
    try {
        if (IsCommandLineMode(argc, argv))
            exitCode = RunCommandLine(console, std::vector<std::string>(argv + 1, argv + argc));
        else
            exitCode = RunWindow(argc, argv);
    } catch (const std::exception& e) {
        console.Log(std::string("Exception \"") + e.what() + "\" ended the run");
        exitCode = ceNotExecuted;
    }

    DestroyQltOpenApi();
    console.Log("Quillet Done " + LocalDateTimeText());
    return exitCode;
}

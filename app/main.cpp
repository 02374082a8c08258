// The qlt executable: start-up, the choice between command-line and window mode, shutdown.

#include <strings.h>

#include <clocale>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "client/notifier.h"
#include "client/qlt_open_api.h"
#include "core/context.h"
#include "core/text_utils.h"
#ifdef QUILLET_GUI
#include "ui/window_mode.h"
#endif

namespace {

bool IsBatchDocument(const std::string& arg) {
    return arg.size() > 4 && strcasecmp(arg.c_str() + arg.size() - 4, ".qlb") == 0;
}

// "qlt -trace [documents]": the window, with the trace shown in its trace window.
bool IsWindowTrace(int argc, char** argv) {
    if (argc < 2 || !IsOptionToken(argv[1]) || strcasecmp(argv[1] + 1, "trace") != 0)
        return false;
    for (int i = 2; i < argc; ++i)
        if (IsOptionToken(argv[i]) || IsBatchDocument(argv[i]))
            return false;
    return true;
}

// An option first chooses the command line (an absolute path is no option, so
// "qlt /path/op.qlo" opens the document in the window); a batch document (.qlb) runs that batch.
bool IsCommandLineMode(int argc, char** argv) {
    if (argc < 2 || IsWindowTrace(argc, argv))
        return false;
    const std::string first = argv[1];
    return IsOptionToken(first) || IsBatchDocument(first);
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

    const bool commandLine = IsCommandLineMode(argc, argv);
#ifdef QUILLET_GUI
    // The window shows the messages of the start-up once it is up.
    TWindowStart windowStart;
    windowStart.Trace = IsWindowTrace(argc, argv);
    const TMessageHandler previous =
        commandLine ? TMessageHandler()
                    : SetMessageHandler([&windowStart](const std::string& text) {
                          windowStart.Messages.push_back(text);
                      });
#endif
    ReadSelection();
    CreateQltOpenApi();
#ifdef QUILLET_GUI
    if (!commandLine)
        SetMessageHandler(previous);
#endif

    int exitCode = 0;
    // An exception that escapes a mode still finalizes the adapter and ends with the end line.
    try {
        if (commandLine) {
            exitCode = RunCommandLine(console, std::vector<std::string>(argv + 1, argv + argc));
        } else {
#ifdef QUILLET_GUI
            exitCode = RunWindowMode(argc, argv, windowStart);
#else
            std::cerr << "qlt: the window is not part of this build; run qlt -? for the command "
                         "line."
                      << std::endl;
#endif
        }
    } catch (const std::exception& e) {
        console.Log(std::string("Exception \"") + e.what() + "\" ended the run");
        exitCode = ceNotExecuted;
    }

    DestroyQltOpenApi();
    console.Log("Quillet Done " + LocalDateTimeText());
    return exitCode;
}

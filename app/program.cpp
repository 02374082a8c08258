#include "program.h"

#include <strings.h>

#include <clocale>
#include <exception>
#include <iostream>

#include "cli/command_line.h"
#include "client/notifier.h"
#include "client/qlt_open_api.h"
#include "core/context.h"
#include "core/text_utils.h"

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

}  // namespace

// "qlt /path/op.qlo" opens the document in the window.
bool IsCommandLineMode(int argc, char** argv) {
    if (argc < 2 || IsWindowTrace(argc, argv))
        return false;
    const std::string first = argv[1];
    return IsOptionToken(first) || IsBatchDocument(first);
}

int RunProgram(int argc, char** argv, const TWindowRun& runWindow) {
    std::setlocale(LC_TIME, "");
    const bool commandLine = IsCommandLineMode(argc, argv);
    // The data of -browse, -extract and -sqlscript alone goes to standard output.
    TUIConsoleContext errorConsole(std::cerr);
    const bool dataMode =
        commandLine && IsDataModeCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    TUIConsoleContext& console = dataMode ? errorConsole : ConsoleContext();
    console.Log("Quillet " + LocalDateTimeText());

    // The window shows the messages of the start-up once it is up.
    const bool window = !commandLine && runWindow;
    std::vector<std::string> startMessages;
    TMessageHandler previous;
    if (window)
        previous = SetMessageHandler(
            [&startMessages](const std::string& text) { startMessages.push_back(text); });
    ReadSelection();
    CreateQltOpenApi();
    if (window)
        SetMessageHandler(previous);

    int exitCode = 0;
    // An exception that escapes a mode still finalizes the adapter and ends with the end line.
    try {
        if (commandLine) {
            exitCode = RunCommandLine(console, std::vector<std::string>(argv + 1, argv + argc));
        } else if (window) {
            exitCode = runWindow(argc, argv, IsWindowTrace(argc, argv), startMessages);
        } else {
            std::cerr << "qlt: the window is not part of this build; run qlt -? for the command "
                         "line."
                      << std::endl;
        }
    } catch (const std::exception& e) {
        console.Log(std::string("Exception \"") + e.what() + "\" ended the run");
        exitCode = ceNotExecuted;
    }

    DestroyQltOpenApi();
    console.Log("Quillet Done " + LocalDateTimeText());
    return exitCode;
}

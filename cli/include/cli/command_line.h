#pragma once

// Command-line mode: builds one operation from an operation document and the options and
// files of the command line, checks it and runs it over the module files, writing every
// message to the context.

#include <string>
#include <vector>

#include "core/context.h"

// Exit codes of command-line mode.
enum TCommandLineExit : int {
    ceSuccess = 0,      // everything ran and every file was processed; or the usage text
    ceFilesFailed = 1,  // a file failed to load, save or compile, or a property change failed
    ceNotExecuted = 2,  // parameter errors, a failed check or no operation
};

// Runs command-line mode on the program's arguments (without the program name); answers the
// exit code.
// Whether a token is an option: it begins with "-", or with "/" when it is no absolute path
// (no further "/" and no existing file or folder of that name).
bool IsOptionToken(const std::string& token);

// Whether the arguments choose -browse, -extract or -sqlscript, whose standard output holds
// their data only (every other line goes to standard error).
bool IsDataModeCommandLine(const std::vector<std::string>& args);

int RunCommandLine(TContextBase& ctx, const std::vector<std::string>& args);

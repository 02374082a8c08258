#pragma once

// The run of qlt around its mode, shared by the executable and the window part: the start line,
// the adapter, command-line or window mode, the adapter's end and the end line.

#include <functional>
#include <string>
#include <vector>

// Window mode as the run calls it: `trace` for "qlt -trace", `messages` of the start-up that
// came before any window existed. Returns the exit code.
using TWindowRun =
    std::function<int(int argc, char** argv, bool trace, const std::vector<std::string>& messages)>;

// Whether the arguments choose the command line: an option first (an absolute path is no
// option) or a batch document (.qlb).
bool IsCommandLineMode(int argc, char** argv);

// Runs qlt and returns its exit code; window mode goes to `runWindow`, and without one says
// that this build has no window.
int RunProgram(int argc, char** argv, const TWindowRun& runWindow);

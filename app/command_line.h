#pragma once

#include <string>
#include <vector>

class TContextBase;

// Runs command-line mode with the program's arguments (without the program name); returns the
// process exit code.
int RunCommandLine(TContextBase& context, const std::vector<std::string>& args);

#pragma once

// The command line's data modes: browse a module, extract its texts and write the display-texts
// script. They write their data to standard output or to the -o file (text, or JSON with
// -json) and their diagnostics to the context.

#include <string>
#include <vector>

#include "core/context.h"
#include "operations/database_display_texts.h"

enum class TDataMode { None, Browse, Extract, SqlScript };

struct TDataModeSettings {
    TDataMode mode = TDataMode::None;
    int extractMode = 0;  // TExtractMode
    bool json = false;
    std::string outFile;  // empty: standard output
    TDatabaseDisplayTextOptions script;
    std::vector<std::string> files;

    // The options as typed, for the messages about options used without their mode.
    std::vector<std::string> scriptOptions;
    std::string jsonOption;
    std::string outOption;
};

// Runs the mode over the files; answers the exit code (0 done, 1 a module failed to load or the
// output could not be written).
int RunDataMode(TContextBase& ctx, const TDataModeSettings& settings);

// A text as one tab-separated field: "\" as "\\", tab as "\t", LF as "\n" and CR as "\r".
std::string EscapeField(const std::string& text);

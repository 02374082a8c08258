#pragma once

// What the options of the comparison, the batch run and the project writing record on the
// command line.

#include <optional>
#include <string>
#include <vector>

#include "operations/module_comparison.h"

struct TDocumentModeSettings {
    // -compare: the file arguments in order (OLD, NEW and an optional .qlc).
    std::vector<std::string> compareFiles;
    TCompareFlags compareFlags;
    // A .qlb argument: the batch to run; -y answers its question.
    std::string batchFile;
    bool yes = false;
    // -makeproject: the project to write; -matching / -notmatching: which files of the find
    // go into it.
    std::string makeProject;
    std::optional<bool> includeMatching;
};

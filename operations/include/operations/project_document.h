#pragma once

// Project documents (.qlp): a list of module files and the directory to work in.

#include <string>
#include <vector>

#include "operations/operation_find_replace.h"

struct TProjectDocument {
    std::string CurrentDir;
    std::vector<std::string> Files;
};

// Writes `Header` and the file list as section `FileSource`; keys of an earlier save that are
// not written again stay in the file.
void SaveProjectDocument(const std::string& fileName, const TProjectDocument& project);
// The files and directory of a project document; empty when the file holds none.
TProjectDocument LoadProjectDocument(const std::string& fileName);

// Runs `op` as a list-only pass that collects the files with matches (`includeMatching`) or
// without them into `project`, each once, in run order. Answers false (after the check's
// messages) when the operation fails its check; nothing is changed on disk.
bool CollectProjectFiles(TContextBase& ctx, TOperationFindReplace& op, bool includeMatching,
                         TProjectDocument& project);

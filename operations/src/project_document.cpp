/*
 * Saves and loads a project document, a current directory plus a list of files, in an INI storage,
 * going through a TListViewFileSource in both directions so the files are kept in that source's
 * layout. It also fills a project with the files that a find/replace operation reports when run
 * only to list them.
 */
#include "operations/project_document.h"

#include <algorithm>

#include "core/document_header.h"
#include "core/nv_storage.h"
#include "operations/file_source.h"

void SaveProjectDocument(const std::string& fileName, const TProjectDocument& project) {
    TNvIniStorage storage(fileName);
    // The document header goes into the storage before the file source writes its keys.
    WriteDocumentHeader(storage, "");
    TListViewFileSource source;
    for (const std::string& file : project.Files)
        source.AddFile(file);
    source.SetCurrentDir(project.CurrentDir);
    source.SaveTo(storage);
}

TProjectDocument LoadProjectDocument(const std::string& fileName) {
    TNvIniStorage storage(fileName);
    TListViewFileSource source;
    source.LoadFrom(storage);
    TProjectDocument project;
    project.CurrentDir = source.CurrentDir;
    for (int i = 0; i < source.Count(); ++i)
        project.Files.push_back(source.GetFile(i));
    return project;
}

bool CollectProjectFiles(TContextBase& ctx, TOperationFindReplace& op, bool includeMatching,
                         TProjectDocument& project) {
    op.MakeProject = true;
    op.ListOnly = true;
    op.IncludeMatching = includeMatching;
    // The callback holds `project` by reference, so it must stay alive while Execute runs. A name
    // already in the list is not added again, and files that were in the project beforehand are
    // kept.
    op.AddToProject = [&](const std::string& file) {
        if (std::find(project.Files.begin(), project.Files.end(), file) == project.Files.end())
            project.Files.push_back(file);
    };
    // When Check fails, nothing runs, but the options set above stay on `op`.
    if (!op.Check(ctx))
        return false;
    op.Execute(ctx);
    return true;
}

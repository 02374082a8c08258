// The options of the module comparison, the batch run and the project writing, and the three
// modes themselves.

#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "cli/command_line.h"
#include "client/qlt_open_api.h"
#include "core/document_header.h"
#include "core/nv_storage.h"
#include "operations/batch_operation.h"
#include "operations/project_document.h"
#include "operations/text_functions.h"
#include "option_handlers.h"

namespace {

// Uses the error_code overload, so a path that cannot be examined counts as not a file instead of
// throwing, and RunCompare reports it as not found.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The extension keeps its dot and is upper-cased, so "opts.qlc" and "OPTS.QLC" both give ".QLC",
// the form RunCompare tests against.
std::string ExtensionOf(const std::string& path) {
    return UpperCase(std::filesystem::path(path).extension().string());
}

// Makes `mode` the run's mode; another mode on the same command line is a parameter error.
bool StartMode(TCliRun& run, int (*mode)(TCliRun&), const std::string& token) {
    // Only a different mode function counts as a conflict: giving the same mode option twice
    // passes, and the later call records it again.
    if (run.mode && run.mode != mode) {
        run.Error(token + " cannot be combined with another mode on one command line");
        return false;
    }
    run.mode = mode;
    return true;
}

// The three modes run on their own files: -exec, -find and the like do not apply.
bool RefuseOperation(TCliRun& run, const std::string& what) {
    // Returns true, after logging both lines, when an earlier option built an operation; the
    // caller then stops with ceNotExecuted.
    if (!run.op)
        return false;
    run.Log(what + " does not take an operation (-exec, -find and the like)");
    run.Log("exit after parameter error(s)");
    return true;
}

// Sorts the arguments by kind: the first existing .qlc file becomes the options, every other
// existing file (a second .qlc included) is a module, and each missing file is logged before the
// run stops. For example "old.fmb new.fmb o.qlc" gives modules old and new with options o.qlc,
// while "a.qlc b.qlc x.fmb" makes b.qlc a second module.
int RunCompare(TCliRun& run) {
    if (RefuseOperation(run, "-compare"))
        return ceNotExecuted;
    const auto& args = run.documents.compareFiles;
    std::vector<std::string> modules;
    std::string options;
    bool error = false;
    auto fail = [&](const std::string& message) {
        run.Log(message);
        error = true;
    };
    for (const auto& arg : args) {
        if (!IsFile(arg))
            fail("file \"" + arg + "\" not found");
        else if (ExtensionOf(arg) == ".QLC" && options.empty())
            options = arg;
        else
            modules.push_back(arg);
    }
    // The count is checked only when every file exists, so a missing file is not followed by a
    // second complaint about the count.
    if (!error && modules.size() != 2)
        fail("-compare takes two module files, OLD and NEW, and optionally a .qlc file; " +
             std::to_string(modules.size()) + " module files were given");
    if (error) {
        run.Log("exit after parameter error(s)");
        return ceNotExecuted;
    }
    // A library mismatch only logs a line; the options path is still handed to CompareFiles below.
    if (!options.empty()) {
        TNvIniStorage storage(options);
        const std::string library = ReadDocumentHeader(storage).Library.value_or("");
        if (library != QltOpenApi().GetLibName())
            run.Log("compare options \"" + options + "\" are for the adapter library \"" + library +
                    "\", not for \"" + QltOpenApi().GetLibName() +
                    "\"; every type and property is compared");
    }
    // Like diff: the old file first on the command line, the new one first in the engine. With
    // more than one job the two modules are read at once.
    const TCompareResult result = CompareFiles(run.ctx, modules[1], modules[0], options,
                                               run.documents.compareFlags, true, run.JobCount());
    // Three exit codes: any failed file gives ceNotExecuted, differing modules ceFilesFailed and
    // equal ones ceSuccess, so a caller can tell "differ" from "could not compare".
    if (result.FailedFiles > 0)
        return ceNotExecuted;
    return result.FilesDiffer ? ceFilesFailed : ceSuccess;
}

// Asks on the terminal whether the batch may change modules; without a terminal it says how
// to let it and answers no.
bool ConfirmBatch(TCliRun& run) {
    // -y answers yes before the terminal check, so it is the only way a batch proceeds when
    // standard input is not a terminal.
    if (run.documents.yes)
        return true;
    run.Log("This action will modify the selected forms.");
    if (!::isatty(STDIN_FILENO)) {
        run.Log(
            "Nothing was changed: without a terminal to confirm on, add -y to run a batch "
            "that changes modules");
        return false;
    }
    std::cout << "Proceed? [y/N] " << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    // Only y, Y or yes in any case agree; an empty line, as from pressing Enter, or end of input
    // leaves answer empty and declines, matching the [y/N] default.
    return answer == "y" || answer == "Y" || UpperCase(answer) == "YES";
}

int RunBatchMode(TCliRun& run) {
    if (RefuseOperation(run, "a batch (.qlb)"))
        return ceNotExecuted;
    TBatchDocument batch;
    TNvIniStorage storage(run.documents.batchFile);
    batch.LoadFrom(storage);
    if (batch.Operations.empty()) {
        run.Log("batch \"" + run.documents.batchFile + "\" lists no operation");
        return ceNotExecuted;
    }
    // Module arguments (or a project) replace the batch's own files.
    std::unique_ptr<TFileSource> files =
        run.source && run.source->Count() > 0 ? std::move(run.source) : batch.CreateFileSource();
    TBatchHooks hooks;
    hooks.Confirm = [&] { return ConfirmBatch(run); };
    hooks.Jobs = run.JobCount();
    const TBatchResult result = RunBatch(run.ctx, batch.Operations, *files, false, hooks);
    // Any outcome other than Done is reported as not executed; after a finished batch, failed
    // files give ceFilesFailed.
    if (result.Outcome != TBatchOutcome::Done)
        return ceNotExecuted;
    return result.FailedFiles > 0 ? ceFilesFailed : ceSuccess;
}

// Writes one of two lists: with -matching or -notmatching the find is finished and
// CollectProjectFiles chooses the files through the operation; without either, the module
// arguments are written as given and a find is refused.
int RunMakeProject(TCliRun& run) {
    const std::string& out = run.documents.makeProject;
    TProjectDocument project;
    if (run.documents.includeMatching) {
        // The find of the options and documents, list-only, over the files of the arguments.
        FinishFindReplace(run);
        if (run.paramError) {
            run.Log("exit after parameter error(s)");
            return ceNotExecuted;
        }
        if (!run.op) {
            run.Log(
                "no operation defined: -matching and -notmatching need a find (-exec, "
                "-find)");
            return ceNotExecuted;
        }
        if (!CollectProjectFiles(run.ctx, *run.op, *run.documents.includeMatching, project)) {
            run.Log("exit after error checking parameters");
            return ceNotExecuted;
        }
    } else {
        // Without -matching or -notmatching a find would have no effect on the list, so it is
        // treated as a parameter error.
        if (run.op) {
            run.Log("-makeproject with a find needs -matching or -notmatching");
            run.Log("exit after parameter error(s)");
            return ceNotExecuted;
        }
        const int count = run.source ? run.source->Count() : 0;
        for (int i = 0; i < count; ++i)
            project.Files.push_back(run.source->GetFile(i));
        if (project.Files.empty()) {
            run.Log("No files selected");
            return ceNotExecuted;
        }
    }
    SaveProjectDocument(out, project);
    run.Log("Project \"" + out + "\" written with " + std::to_string(project.Files.size()) +
            (project.Files.size() == 1 ? " file" : " files"));
    // Failed files only change the exit code when a find ran; the plain list of arguments succeeds
    // once written.
    return run.op && run.op->FailedFiles() > 0 ? ceFilesFailed : ceSuccess;
}

// Installed as run.takeFile by OnCompare, so every file argument after -compare lands here in
// order instead of being sorted by OnFileArgument.
void CompareFile(TCliRun& run, const std::string& arg) {
    run.documents.compareFiles.push_back(arg);
}

}  // namespace

void OnCompare(TCliRun& run, const TOptionUse& use) {
    if (StartMode(run, RunCompare, use.token))
        run.takeFile = CompareFile;
}

void OnCompareIgnoreCase(TCliRun& run, const TOptionUse&) {
    run.documents.compareFlags.IgnoreCase = true;
}

void OnCompareIgnoreWhitespace(TCliRun& run, const TOptionUse&) {
    run.documents.compareFlags.IgnoreWhitespace = true;
}

void OnCompareIgnoreBlankLines(TCliRun& run, const TOptionUse&) {
    run.documents.compareFlags.IgnoreBlankLines = true;
}

void OnYes(TCliRun& run, const TOptionUse&) {
    run.documents.yes = true;
}

void OnMakeProject(TCliRun& run, const TOptionUse& use) {
    if (StartMode(run, RunMakeProject, use.token))
        run.documents.makeProject = use.value;
}

// includeMatching is optional: unset means no find decides the list; with both options the later
// one wins.
void OnMatching(TCliRun& run, const TOptionUse&) {
    run.documents.includeMatching = true;
}

void OnNotMatching(TCliRun& run, const TOptionUse&) {
    run.documents.includeMatching = false;
}

// A second .qlb is refused even when it names the same file; the path is passed as the token, so a
// mode conflict message names the batch file.
void OnBatchFile(TCliRun& run, const std::string& path) {
    if (!run.documents.batchFile.empty()) {
        run.Error("one batch (.qlb) per command line: \"" + run.documents.batchFile + "\" and \"" +
                  path + "\"");
        return;
    }
    if (StartMode(run, RunBatchMode, path))
        run.documents.batchFile = path;
}

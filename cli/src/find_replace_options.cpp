// The options and file arguments of the find-and-replace mode, and the mode itself.

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "cli/command_line.h"
#include "client/qlt_open_api.h"
#include "core/document_header.h"
#include "core/nv_storage.h"
#include "find_replace_values.h"
#include "operations/text_functions.h"
#include "option_handlers.h"

namespace {

enum class TPathKind { Missing, File, Folder, Special, Unreadable };

TPathKind KindOf(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (path.empty() || ec || !std::filesystem::exists(status))
        return TPathKind::Missing;
    if (std::filesystem::is_directory(status))
        return TPathKind::Folder;
    // A FIFO or a device would block the probe below, or the reading after it.
    if (!std::filesystem::is_regular_file(status))
        return TPathKind::Special;
    if (!std::ifstream(path, std::ios::binary))
        return TPathKind::Unreadable;
    return TPathKind::File;
}

// The file an argument names: as typed, or without one pair of enclosing quotes that a
// script or another shell left in it.
std::string FileOfArgument(const std::string& arg) {
    if (KindOf(arg) != TPathKind::Missing || arg.size() < 2 || arg.front() != arg.back() ||
        (arg.front() != '"' && arg.front() != '\''))
        return arg;
    const std::string inner = arg.substr(1, arg.size() - 2);
    return KindOf(inner) == TPathKind::Missing ? arg : inner;
}

std::string ExtensionOf(const std::string& path) {
    return UpperCase(std::filesystem::path(path).extension().string());
}

// False (after the error) when `path` cannot be read as a file.
bool CheckReadable(TCliRun& run, const std::string& arg, const std::string& path, bool document) {
    switch (KindOf(path)) {
        case TPathKind::Missing:
            run.Error(document ? "file not found: " + arg : "file \"" + arg + "\" not found");
            return false;
        case TPathKind::Folder:
            run.Error("\"" + arg + "\" is a folder, not a file; name the files in it");
            return false;
        case TPathKind::Special:
            run.Error("\"" + arg + "\" is not a regular file (a FIFO, a device or a socket)");
            return false;
        case TPathKind::Unreadable:
            run.Error("cannot read file \"" + arg + "\"");
            return false;
        case TPathKind::File:
            return true;
    }
    return false;
}

// Loads a document into the current operation; a document that cannot be used gets a line
// that says why (the check then reports what is missing).
void LoadDocument(TCliRun& run, const std::string& path) {
    TNvIniStorage storage(path);
    const TDocumentHeader header = ReadDocumentHeader(storage);
    const std::string library = QltOpenApi().GetLibName();
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) == 0) {
        run.Log("document \"" + path + "\" is empty");
    } else if (!header.Signature && !header.Library) {
        run.Log("\"" + path + "\" is not an operation document: it has no [Header] with " +
                "Signature and Library");
    } else if (header.Signature && *header.Signature != kDocumentSignature) {
        run.Log("\"" + path + "\" is not a Quillet document: its Signature is " +
                std::to_string(*header.Signature) + ", not " + std::to_string(kDocumentSignature));
    } else if (header.Library.value_or("") != library) {
        run.Log("document \"" + path + "\" is for the adapter library \"" +
                header.Library.value_or("") + "\", not for \"" + library +
                "\" of the adapter in use; choose its adapter with -adapter");
    }
    run.Op().LoadFrom(storage);
    for (const std::string& note : storage.Notes)
        run.Log("document \"" + path + "\": " + note);
}

void ErrorLines(TCliRun& run, const std::string& errors) {
    for (size_t at = 0; at < errors.size();) {
        const size_t end = std::min(errors.find('\n', at), errors.size());
        run.Error(errors.substr(at, end - at));
        at = end + 1;
    }
}

}  // namespace

void OnExec(TCliRun& run, const TOptionUse& use) {
    const std::string path = FileOfArgument(use.value);
    if (!CheckReadable(run, use.value, path, true))
        return;
    // A later -exec starts again from its own document.
    run.op = std::make_unique<TOperationFindReplace>();
    LoadDocument(run, path);
}

void OnText(TCliRun& run, const TOptionUse&) {
    run.dataType = qptText;
}

void OnNumeric(TCliRun& run, const TOptionUse&) {
    run.dataType = qptNumeric;
}

void OnBoolean(TCliRun& run, const TOptionUse&) {
    run.dataType = qptBoolean;
}

void OnIgnoreCase(TCliRun& run, const TOptionUse&) {
    run.Op().IgnoreCase = true;
}

void OnBeginOfWord(TCliRun& run, const TOptionUse&) {
    run.Op().BeginOfWord = true;
}

void OnListOnly(TCliRun& run, const TOptionUse&) {
    run.Op().ListOnly = true;
}

void OnFind(TCliRun& run, const TOptionUse& use) {
    TOperationFindReplace& op = run.Op();
    if (op.Operation == opNone)
        op.Operation = opFind;
    run.find = TPendingValue{use.token, use.value};
}

void OnReplace(TCliRun& run, const TOptionUse& use) {
    run.Op().Operation = opReplace;
    run.newValue = TPendingValue{use.token, use.value};
}

void OnSet(TCliRun& run, const TOptionUse& use) {
    run.Op().Operation = opSet;
    run.newValue = TPendingValue{use.token, use.value};
}

void OnCompile(TCliRun& run, const TOptionUse& use) {
    run.Op().Compile = true;
    run.Op().Connect = use.value;
}

void OnProperties(TCliRun& run, const TOptionUse& use) {
    ErrorLines(run, SelectProperties(run.Op(), use.value, run.propTypes));
}

void OnType(TCliRun& run, const TOptionUse& use) {
    if (const std::string e = RestrictToType(run.Op(), use.value); !e.empty())
        run.Error(e);
}

bool IsDocumentArgument(const std::string& arg) {
    const std::string path = FileOfArgument(arg);
    return ExtensionOf(path) == ".QLO" && KindOf(path) != TPathKind::Missing;
}

void OnFileArgument(TCliRun& run, const std::string& arg) {
    if (run.takeFile) {
        run.takeFile(run, FileOfArgument(arg));
        return;
    }
    const std::string path = FileOfArgument(arg);
    const std::string ext = ExtensionOf(path);
    const bool isModule = ext == ".FMB" || (!path.empty() && QltOpenApi().IsValidFilename(path));
    if (KindOf(path) == TPathKind::Missing) {
        static const char* kKnown[] = {".QLO", ".QLP", ".QLE", ".FMB", ".QLB"};
        if (isModule || std::find(std::begin(kKnown), std::end(kKnown), ext) != std::end(kKnown))
            run.Error("file \"" + arg + "\" not found");
        else
            run.Error("invalid parameter \"" + arg + "\"");
        return;
    }
    if (!CheckReadable(run, arg, path, false))
        return;
    if (ext == ".QLO") {
        LoadDocument(run, path);
    } else if (ext == ".QLP") {
        run.source = std::make_unique<TProjectFileSource>(path);
    } else if (ext == ".QLE") {
        TOperationFindReplace& op = run.Op();
        if (!op.Selection) {
            op.OwnedSelection = std::make_unique<TElementSelection>();
            op.Selection = op.OwnedSelection.get();
        }
        TNvIniStorage storage(path);
        op.Selection->LoadFrom(storage);
    } else if (ext == ".QLB") {
        OnBatchFile(run, path);
    } else if (isModule) {
        run.AddModule(path);
    }
    // Any other existing file: no effect.
}

void FinishFindReplace(TCliRun& run) {
    if (!run.op)
        return;
    TOperationFindReplace& op = *run.op;
    if (run.dataType) {
        op.DataType = *run.dataType;
    } else if (!run.propTypes.empty() &&
               std::all_of(run.propTypes.begin(), run.propTypes.end(),
                           [&](int32_t t) { return t == run.propTypes.front(); }) &&
               run.propTypes.front() >= qptBoolean && run.propTypes.front() <= qptText) {
        // Properties of one data type given without -text, -num or -bool: that type.
        op.DataType = run.propTypes.front();
    }
    if (run.find)
        if (const std::string e = ApplyFindExpression(op, run.find->option, run.find->expr);
            !e.empty())
            run.Error(e);
    if (run.newValue)
        if (const std::string e = ApplyNewValue(op, run.newValue->option, run.newValue->expr);
            !e.empty())
            run.Error(e);
    if (run.source)
        op.Source = std::move(run.source);
}

int RunFindReplace(TCliRun& run) {
    if (!run.op) {
        run.Log("no operation defined");
        return ceNotExecuted;
    }
    TOperationFindReplace& op = *run.op;
    if (!op.Check(run.ctx)) {
        run.Log("exit after error checking parameters");
        return ceNotExecuted;
    }
    op.Jobs = run.JobCount();
    op.Execute(run.ctx);
    if (op.FailedFiles() == 0)
        return ceSuccess;
    const int files = op.Source ? op.Source->Count() : 0;
    run.Log(std::to_string(op.FailedFiles()) + " of " + std::to_string(files) + " files failed");
    return ceFilesFailed;
}

/*
 * Runs a batch of saved find-and-replace operation documents over one set of module files, and
 * saves, loads and reorders the batch's lists. RunBatch wraps Run, which works in three phases:
 * every operation document and module file must exist, then every operation must pass its Check,
 * and only then, unless checkOnly, each operation is loaded again and executed in list order. A
 * batch that would change modules asks hooks.Confirm first. Each operation reaches the batch files
 * through a lending source, so it uses them without owning them. TBatchDocument stores the
 * operation list and either a project file or a file list with its directory.
 */
#include "operations/batch_operation.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "client/qlt_open_api.h"
#include "core/document_header.h"
#include "core/trace.h"
#include "operations/operation_find_replace.h"
#include "operations/text_functions.h"
#include "platform/exception_log.h"

namespace {

constexpr const char* kOperationsSection = "Operations";
constexpr const char* kFilesSection = "Files";

// Lends the files of the batch to one operation without giving them away.
class TLentFileSource : public TFileSource {
  public:
    // The source only refers to `files`, which must outlive every operation holding it; each call
    // is passed straight through.
    explicit TLentFileSource(TFileSource& files) : files_(files) {}
    int Count() override { return files_.Count(); }
    std::string GetFile(int index) override { return files_.GetFile(index); }
    void SetStatus(int index, const std::string& text) override { files_.SetStatus(index, text); }
    std::string WorkingDir() override { return files_.WorkingDir(); }
    std::string ClassName() const override { return files_.ClassName(); }

  private:
    TFileSource& files_;
};

bool FileExists(const std::string& name) {
    // The error code keeps a failing check from throwing; an empty name, or anything that is not a
    // regular file, counts as missing.
    std::error_code ec;
    return !name.empty() && std::filesystem::is_regular_file(name, ec);
}

// A module of the batch as the operations will open it: in the working directory when the
// file set has one.
std::string ModulePath(TFileSource& files, const std::string& name) {
    const std::string dir = files.WorkingDir();
    // Empty and absolute names are used as given; only a relative name is joined to a non-empty
    // working directory.
    if (dir.empty() || name.empty() || std::filesystem::path(name).is_absolute())
        return name;
    return (std::filesystem::path(dir) / name).string();
}

bool ChangesModules(const TOperationFindReplace& op) {
    // Codes from opReplace to opSetCoordSys inclusive count as changing modules unless the
    // operation only lists; this decides whether Confirm is asked.
    return op.Operation >= opReplace && op.Operation <= opSetCoordSys && !op.ListOnly;
}

std::unique_ptr<TOperationFindReplace> LoadOperation(const std::string& document,
                                                     TFileSource& files) {
    auto op = std::make_unique<TOperationFindReplace>();
    TNvIniStorage storage(document);
    op->LoadFrom(storage);
    // With no batch files, the operation keeps the file source loaded from its own document.
    if (files.Count() > 0)
        op->Source = std::make_unique<TLentFileSource>(files);
    return op;
}

TBatchResult Run(TContextBase& ctx, const std::vector<std::string>& operations, TFileSource& files,
                 bool checkOnly, const TBatchHooks& hooks) {
    TBatchResult result;
    bool failed = false;
    // Every missing document is logged before the batch stops, so one run reports all of them;
    // only a cancel ends the loop early.
    for (const std::string& document : operations) {
        if (!FileExists(document)) {
            ctx.Log("File not found: " + document);
            failed = true;
        }
        if (ctx.Cancelled()) {
            failed = true;
            break;
        }
    }
    const int fileCount = files.Count();
    for (int i = 0; i < fileCount && !ctx.Cancelled(); ++i) {
        const std::string name = files.GetFile(i);
        if (!FileExists(ModulePath(files, name))) {
            ctx.Log("File not found: " + name);
            failed = true;
        }
    }
    if (failed) {
        result.Outcome = TBatchOutcome::Missing;
        return result;
    }

    bool modifies = false;
    for (const std::string& document : operations) {
        ctx.Log("Checking file " + document);
        auto op = LoadOperation(document, files);
        // Each operation is loaded only for its check and dropped again; execution loads it anew.
        if (!op->Check(ctx)) {
            ctx.Log("Error checking file " + document);
            failed = true;
        }
        if (ChangesModules(*op))
            modifies = true;
        op.reset();
        if (ctx.Cancelled()) {
            failed = true;
            break;
        }
    }
    if (failed) {
        result.Outcome = TBatchOutcome::CheckFailed;
        return result;
    }

    if (!checkOnly) {
        // Confirm is asked only when some operation would change modules and a hook is set;
        // without a hook the batch runs.
        if (modifies && hooks.Confirm && !hooks.Confirm()) {
            result.Outcome = TBatchOutcome::Declined;
        } else {
            for (const std::string& document : operations) {
                ctx.Log("Executing operation " + document);
                // The client is renewed before each operation, by the hook when one is given.
                if (hooks.RenewClient)
                    hooks.RenewClient();
                else
                    CreateQltOpenApi();
                auto op = LoadOperation(document, files);
                op->Jobs = hooks.Jobs;
                op->Execute(ctx);
                // Failed files add up over all operations; a cancel stops after the operation that
                // was running.
                result.FailedFiles += op->FailedFiles();
                op.reset();
                if (ctx.Cancelled()) {
                    ctx.Log("User break");
                    result.Outcome = TBatchOutcome::UserBreak;
                    break;
                }
            }
        }
    }
    // Also reached after a check-only run and after a decline.
    ctx.Log("Done");
    return result;
}

}  // namespace

void TBatchDocument::SaveTo(TNvStorage& storage) const {
    WriteDocumentHeader(storage, "");
    TListViewFileSource ops(nullptr, kOperationsSection);
    for (const std::string& document : Operations)
        ops.AddFile(document);
    ops.SaveTo(storage);
    // The trimmed project name decides what is saved: a reference to the project file, or the file
    // list with its directory. CreateFileSource makes the same choice.
    const std::string project = ApplyTextFunction(ProjectFile, rfTrim);
    if (!project.empty()) {
        TProjectFileSource(project, kFilesSection).SaveTo(storage);
    } else {
        TListViewFileSource files(nullptr, kFilesSection);
        for (const std::string& file : Files)
            files.AddFile(file);
        files.SetCurrentDir(CurrentDir);
        files.SaveTo(storage);
    }
    storage.Flush();
}

// Entries are appended to the lists already held, not put in their place.
void TBatchDocument::LoadFrom(TNvStorage& storage) {
    TListViewFileSource ops(nullptr, kOperationsSection);
    ops.LoadFrom(storage);
    for (int i = 0; i < ops.Count(); ++i)
        Operations.push_back(ops.GetFile(i));
    const std::unique_ptr<TFileSource> files = ::CreateFileSource(storage, kFilesSection);
    // The kind of source stored in the section decides which fields are set; any other kind sets
    // none.
    if (auto* list = dynamic_cast<TListViewFileSource*>(files.get())) {
        for (int i = 0; i < list->Count(); ++i)
            Files.push_back(list->GetFile(i));
        CurrentDir = list->CurrentDir;
    } else if (auto* project = dynamic_cast<TProjectFileSource*>(files.get())) {
        ProjectFile = project->FileName;
    }
}

std::unique_ptr<TFileSource> TBatchDocument::CreateFileSource() const {
    const std::string project = ApplyTextFunction(ProjectFile, rfTrim);
    if (!project.empty())
        return std::make_unique<TProjectFileSource>(project);
    auto list = std::make_unique<TListViewFileSource>();
    for (const std::string& file : Files)
        list->AddFile(file);
    list->SetCurrentDir(CurrentDir);
    return list;
}

TBatchResult RunBatch(TContextBase& ctx, const std::vector<std::string>& operations,
                      TFileSource& files, bool checkOnly, const TBatchHooks& hooks) {
    Trace(0, "frmBatchOp.Execute");
    // Busy is cleared on both paths; an exception is logged and thrown on.
    ctx.SetBusy(true);
    ctx.Clear();
    try {
        const TBatchResult result = Run(ctx, operations, files, checkOnly, hooks);
        ctx.SetBusy(false);
        return result;
    } catch (const std::exception& e) {
        ctx.SetBusy(false);
        LogException("TfrmBatchOp.Execute", e);
        throw;
    }
}

// One forward pass moves each selected entry up by one, so a block moves as one. Example: [a,b,c]
// with b and c selected gives [b,a,c] at i=1, then [b,c,a] at i=2. A block already at the top
// stays put.
void MoveSelectedSooner(std::vector<std::string>& entries, std::vector<bool>& selected) {
    for (size_t i = 1; i < entries.size() && i < selected.size(); ++i) {
        if (selected[i] && !selected[i - 1]) {
            std::swap(entries[i], entries[i - 1]);
            selected[i - 1] = true;
            selected[i] = false;
        }
    }
}

void MoveSelectedLater(std::vector<std::string>& entries, std::vector<bool>& selected) {
    const size_t n = std::min(entries.size(), selected.size());
    if (n < 2)
        return;
    // `i-- > 0` starts at n - 2 and ends after 0; walking backwards moves a selected block down as
    // one. Entries past the shorter vector are ignored.
    for (size_t i = n - 1; i-- > 0;) {
        if (selected[i] && !selected[i + 1]) {
            std::swap(entries[i], entries[i + 1]);
            selected[i + 1] = true;
            selected[i] = false;
        }
    }
}

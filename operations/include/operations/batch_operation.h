#pragma once

// Batch operations (.qlb): a list of operation documents run one after the other over one
// common set of modules (a project or a list of single files). A run proves that every file
// exists, checks every operation, asks once before changing modules, and then executes the
// operations in list order, each on a fresh Forms API client.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/nv_storage.h"
#include "operations/file_source.h"

class TBatchDocument {
  public:
    // Writes `Header`, the operations (section `Operations`) and the modules (section `Files`:
    // the project when ProjectFile is not blank, else Files and CurrentDir). Keys of an earlier
    // save that are not written again stay in the file.
    void SaveTo(TNvStorage& storage) const;
    // Appends the operations and modules of the document; a `Files` section of another class
    // than a file list or a project is ignored.
    void LoadFrom(TNvStorage& storage);
    // The common file set of a run: a project source on ProjectFile when it is not blank,
    // otherwise a list source on Files working in CurrentDir.
    std::unique_ptr<TFileSource> CreateFileSource() const;

    std::vector<std::string> Operations;  // operation documents, in execution order
    std::string ProjectFile;
    std::vector<std::string> Files;
    std::string CurrentDir;
};

enum class TBatchOutcome {
    Done,         // checked (and executed unless only checking); "Done" was logged
    Missing,      // an operation document or module file does not exist
    CheckFailed,  // an operation failed its check
    Declined,     // modifying operations were not confirmed; nothing was executed
    UserBreak,    // cancelled during execution
};

struct TBatchResult {
    TBatchOutcome Outcome = TBatchOutcome::Done;
    // Files that failed in the operations executed.
    int FailedFiles = 0;
};

struct TBatchHooks {
    // Asked once before executing when an operation changes modules; true to go on. Without
    // it the run goes on.
    std::function<bool()> Confirm;
    // Makes a fresh Forms API client; called before each operation is executed. Without it
    // the program-wide client is created anew.
    std::function<void()> RenewClient;
    // How many modules each operation processes at a time (TOperationBase::Jobs).
    int Jobs = 1;
};

// Runs the operations over `files` (when it lists no file, each operation uses its own
// file list); with `checkOnly` nothing is executed. An exception is written to the exception
// log and raised again.
TBatchResult RunBatch(TContextBase& ctx, const std::vector<std::string>& operations,
                      TFileSource& files, bool checkOnly, const TBatchHooks& hooks = {});

// Moves every selected entry one place towards the front (Sooner) or the back (Later); a block
// of adjacent selected entries moves as a block, and an entry already at that end stays.
// `selected` has one flag per entry and moves with them.
void MoveSelectedSooner(std::vector<std::string>& entries, std::vector<bool>& selected);
void MoveSelectedLater(std::vector<std::string>& entries, std::vector<bool>& selected);

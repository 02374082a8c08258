// The batch compile mode: -compile CONNECT with module files and no find, replace or set
// compiles every module without changing it.

#include "cli/command_line.h"
#include "operations/operation_batch_compile.h"
#include "option_handlers.h"

namespace {

// Runs the batch compile over the argument files, taking them from the run. A failed check answers
// ceNotExecuted before any file is compiled.
int RunBatchCompile(TCliRun& run) {
    TOperationBatchCompile op;
    op.ConnectString = run.op->Connect;
    op.Source = std::move(run.source);
    if (!op.Check(run.ctx)) {
        run.Log("exit after error checking parameters");
        return ceNotExecuted;
    }
    op.Execute(run.ctx);
    // The summary counts the source's files, zero when there is no source, and mentions object
    // libraries only when some were skipped, e.g. "3 files: 2 compiled, 0 with compile errors, 1
    // not loaded".
    const int files = op.Source ? op.Source->Count() : 0;
    run.Log(std::to_string(files) + (files == 1 ? " file: " : " files: ") +
            std::to_string(op.CompiledFiles) + " compiled, " +
            std::to_string(op.CompileErrorFiles) + " with compile errors, " +
            std::to_string(op.LoadErrorFiles) + " not loaded" +
            (op.SkippedFiles ? ", " + std::to_string(op.SkippedFiles) +
                                   (op.SkippedFiles == 1 ? " object library" : " object libraries") +
                                   " not compiled"
                             : std::string()));
    return op.FailedFiles() == 0 ? ceSuccess : ceFilesFailed;
}

}  // namespace

// This mode is chosen only when -compile comes with no operation, no find and no new value.
void ChooseBatchCompile(TCliRun& run) {
    if (run.op && run.op->Compile && run.op->Operation == opNone && !run.find && !run.newValue)
        run.mode = RunBatchCompile;
}

#pragma once

// Batch compile: every module of the file source is loaded, compiled and closed without being
// saved, against the database of the connect string when one is given (connected once for
// the whole run).

#include <string>

#include "operations/operation_base.h"

class TOperationBatchCompile : public TOperationBase {
  public:
    void BeforeCheck(TContextBase& ctx) override;
    // The base check; with a connect string, also a connect (and disconnect) to prove it.
    bool CheckParams(TContextBase& ctx) override;
    void BeforeExecute(TContextBase& ctx) override;
    void AfterExecute(TContextBase& ctx) override;
    void ProcessFile(TContextBase& ctx, int index) override;

    std::string ConnectString;
    bool Connected = false;
    // The files of the last Execute that compiled, failed to compile, failed to load or were
    // not compiled (object libraries).
    int CompiledFiles = 0;
    int CompileErrorFiles = 0;
    int LoadErrorFiles = 0;
    int SkippedFiles = 0;
};

// The error listing that compiling writes for a module file: NAME.err beside NAME.fmb (and
// beside the converter's NAME_fmb.xml).
std::string ErrorListingFile(const std::string& moduleFile);

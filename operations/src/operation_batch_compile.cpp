/*
 * Compiles form modules one at a time through the Open API, giving each file a status and adding
 * it to one of four counters. BeforeCheck and CheckParams trim the connect string and test it with
 * a connect that is closed again at once. BeforeExecute resets the counters and opens the
 * connection kept for the whole run, and AfterExecute closes it only if that connect succeeded.
 * ProcessFile loads each module and skips object libraries. For the rest it compiles the module
 * and reads the last line of its .err listing, located by ErrorListingFile, to report the error
 * and warning counts.
 */
#include "operations/operation_batch_compile.h"

#include <filesystem>
#include <fstream>

#include "client/qlt_open_api.h"
#include "core/trace.h"
#include "operations/connect_string.h"
#include "operations/object_calls.h"
#include "operations/text_functions.h"

namespace fs = std::filesystem;

namespace {

void TraceOp(const char* text) {
    if (TraceEnabled(0))
        Trace(0, text);
}

// The counts of the listing's last line ("2 errors, 1 warning; orders.fmx not written"), up
// to the ";"; empty when there is no listing.
std::string ListingSummary(const std::string& listing) {
    // A missing or unreadable listing leaves the stream failed, so the loop never runs and the
    // result is empty.
    std::ifstream in(listing, std::ios::binary);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    // When the line has no ';', find returns npos and substr keeps the whole line.
    return last.substr(0, last.find(';'));
}

// Object libraries hold no code and are not compiled.
bool IsObjectLibraryFile(const std::string& name) {
    const std::string lower = LowerCase(name);
    // The check runs on the lowercased name, so "ORDERS.OLB" and "Menu_OLB.xml" also match.
    return lower.ends_with(".olb") || lower.ends_with("_olb.xml");
}

}  // namespace

// Each suffix tested is 8 characters long. For "dir/Orders_fmb.xml" the stem becomes "Orders", in
// its original case, and the result is "dir/Orders.err". For "dir/orders.fmb", path.stem() already
// gives "orders". A name no longer than 8 characters keeps stem().
std::string ErrorListingFile(const std::string& moduleFile) {
    const fs::path path(moduleFile);
    std::string stem = path.stem().string();
    const std::string lowerName = LowerCase(path.filename().string());
    for (const char* suffix : {"_fmb.xml", "_mmb.xml", "_olb.xml"})
        if (lowerName.size() > 8 && lowerName.ends_with(suffix))
            stem = path.filename().string().substr(0, lowerName.size() - 8);
    return (path.parent_path() / (stem + ".err")).string();
}

// Trimming here, before CheckParams, means a connect string of only spaces counts as empty, so no
// test connect is tried.
void TOperationBatchCompile::BeforeCheck(TContextBase& ctx) {
    (void)ctx;
    ConnectString = ApplyTextFunction(ConnectString, rfTrim);
}

bool TOperationBatchCompile::CheckParams(TContextBase& ctx) {
    const bool ok = TOperationBase::CheckParams(ctx);
    if (ConnectString.empty())
        return ok;
    // Connect returns 0 on success. A failed connect fails the check even when the base check
    // passed.
    if (QltOpenApi().Connect(ConnectString) != 0) {
        LogConnectFailure(ctx, ConnectString);
        return false;
    }
    QltOpenApi().Disconnect();
    return ok;
}

void TOperationBatchCompile::BeforeExecute(TContextBase& ctx) {
    ConnectString = ApplyTextFunction(ConnectString, rfTrim);
    Connected = false;
    CompiledFiles = CompileErrorFiles = LoadErrorFiles = SkippedFiles = 0;
    if (ConnectString.empty())
        return;
    // A failed connect is logged but does not stop the run. Connected stays false, so AfterExecute
    // will not disconnect.
    if (QltOpenApi().Connect(ConnectString) == 0)
        Connected = true;
    else
        LogConnectFailure(ctx, ConnectString);
}

void TOperationBatchCompile::AfterExecute(TContextBase& ctx) {
    (void)ctx;
    if (Connected)
        QltOpenApi().Disconnect();
    Connected = false;
}

void TOperationBatchCompile::ProcessFile(TContextBase& ctx, int index) {
    const std::string name = GetFile(index);
    TraceOp("... Opening form");
    TComPtr<IQltFileObject> module;
    const int32_t loaded = QltOpenApi().LoadFile(name, module);
    // A nonzero code and a success code with a null module are both counted as load errors. A
    // module that did come back is still closed.
    if (loaded != 0 || !module) {
        LogLoadError(ctx, loaded, "form file " + name);
        SetFileStatus(index, "Load Error");
        MarkFileFailed();
        ++LoadErrorFiles;
        if (module)
            module->Close();
        return;
    }
    // This test runs after loading, so an object library that fails to load counts as a load
    // error, not as skipped. Skipped files get no status.
    if (IsObjectLibraryFile(name)) {
        ctx.Log("Not compiled: " + name + " is an object library");
        ++SkippedFiles;
        module->Close();
        return;
    }
    TraceOp("... Compiling form");
    int32_t compiled = 0;
    HRESULT hr = module->CompileFile(&compiled);
    // The listing is read even after a successful compile, so warnings are still reported in the
    // success line.
    const std::string listing = ErrorListingFile(name);
    const std::string summary = ListingSummary(listing);
    if (Failed(hr) || compiled != 0) {
        // When the HRESULT itself failed, error number 1 is logged; otherwise the nonzero compile
        // result is logged.
        ctx.Log(ErrorLine(Failed(hr) ? 1 : compiled) + " compiling form file " + name);
        if (!summary.empty())
            ctx.Log(summary + ", see " + listing);
        SetFileStatus(index, "Compilation Error");
        MarkFileFailed();
        ++CompileErrorFiles;
    } else {
        ctx.Log("Compiled " + name + (summary.empty() ? "" : " (" + summary + ", see " + listing + ")"));
        SetFileStatus(index, "Compiled");
        ++CompiledFiles;
    }
    TraceOp("... Closing form");
    module->Close();
}

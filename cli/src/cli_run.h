#pragma once

// The state of one command-line run, which the option handlers fill: the operation being
// built, the files of the arguments, the run's flags and the mode to run.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/trace.h"
#include "document_modes.h"
#include "operations/file_source.h"
#include "operations/operation_find_replace.h"
#include "option_table.h"
#include "text_modes.h"

// A value option of find and replace as typed; applied once every option is read, when the
// data type is known.
struct TPendingValue {
    std::string option;
    std::string expr;
};

// -trace: the diagnostic trace (channel 0) on standard error from its creation to its end; it
// stands in the trace window's place in the trace's hand-over.
class TStandardErrorTrace : public TTraceWindowLink {
  public:
    TStandardErrorTrace();
    ~TStandardErrorTrace() override;
    TStandardErrorTrace(const TStandardErrorTrace&) = delete;
    TStandardErrorTrace& operator=(const TStandardErrorTrace&) = delete;

    bool WantsLines() override { return true; }
    void NotifyPending() override;
};

class TCliRun {
  public:
    explicit TCliRun(TContextBase& context) : ctx(context) {}

    // A line of the run. Lines logged before the version header is written wait for it.
    void Log(const std::string& line);
    // A parameter error: the line is logged and nothing runs.
    void Error(const std::string& message);
    // Writes the version header and then the lines that waited for it.
    void WriteHeader(const std::string& header);

    // The find-and-replace operation, made empty on first use.
    TOperationFindReplace& Op();

    // Adds a module argument to the list that replaces the document's files.
    void AddModule(const std::string& path);

    TContextBase& ctx;
    bool showUsage = false;
    bool paramError = false;

    // A mode other than find and replace: its option's handler sets it, and it runs after the
    // arguments are read (when there was no parameter error and no usage request) instead of
    // the find-and-replace operation. It answers the exit code. It may take `source`.
    int (*mode)(TCliRun&) = nullptr;
    // A mode that reads the file arguments itself (as they stand, a file named twice twice)
    // sets this from a Document-stage option; every file argument then goes to it.
    void (*takeFile)(TCliRun&, const std::string& arg) = nullptr;

    std::unique_ptr<TOperationFindReplace> op;
    // The files of the arguments (a project, or the module arguments in order); they replace
    // the document's files.
    std::unique_ptr<TFileSource> source;

    // Find and replace options, applied on top of the document once every option is read.
    std::optional<TPendingValue> find;
    std::optional<TPendingValue> newValue;
    std::optional<int32_t> dataType;
    std::vector<int32_t> props;  // the properties of -prop, for their data type and value names
    bool plainContains = false;  // -contains: % and _ in the find text are plain characters
    bool objectsChosen = false;  // -type, -name or -parent chose the objects
    // -add and its companions.
    std::optional<TPendingValue> add;
    std::string addFrom;
    bool subclass = false;
    bool replicate = false;
    // Module or project arguments were given.
    bool filesGiven = false;
    // -delete: objects, or with -sqlscript the script's DELETE statements.
    std::optional<TOptionUse> deleteUse;
    // Browse, extraction and the display-texts script.
    TDataModeSettings data;
    // The comparison, the batch run and the project writing.
    TDocumentModeSettings documents;
    // The document that -save writes.
    std::string saveTo;
    // Modules processed at the same time (-jobs); 0 for the number of cores.
    int jobs = 0;
    // `jobs`, or the number of cores when not given.
    int JobCount() const;
    // -trace: on for the rest of the run.
    std::unique_ptr<TStandardErrorTrace> trace;

  private:
    TListViewFileSource* moduleList_ = nullptr;
    bool headerWritten_ = false;
    std::vector<std::string> waiting_;
};

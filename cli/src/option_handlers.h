#pragma once

// The handlers that the rows of the option table name. Each acts on the run: it sets a flag or
// a value, or reports a parameter error through `TCliRun::Error`.

#include "cli_run.h"
#include "option_table.h"

void OnHelp(TCliRun& run, const TOptionUse& use);
void OnAdapter(TCliRun& run, const TOptionUse& use);
void OnJobs(TCliRun& run, const TOptionUse& use);
void OnTrace(TCliRun& run, const TOptionUse& use);

// Find and replace.
void OnExec(TCliRun& run, const TOptionUse& use);
void OnText(TCliRun& run, const TOptionUse& use);
void OnNumeric(TCliRun& run, const TOptionUse& use);
void OnBoolean(TCliRun& run, const TOptionUse& use);
void OnIgnoreCase(TCliRun& run, const TOptionUse& use);
void OnBeginOfWord(TCliRun& run, const TOptionUse& use);
void OnFind(TCliRun& run, const TOptionUse& use);
void OnReplace(TCliRun& run, const TOptionUse& use);
void OnSet(TCliRun& run, const TOptionUse& use);
void OnListOnly(TCliRun& run, const TOptionUse& use);
void OnCompile(TCliRun& run, const TOptionUse& use);
void OnProperties(TCliRun& run, const TOptionUse& use);
void OnType(TCliRun& run, const TOptionUse& use);
void OnWholeWord(TCliRun& run, const TOptionUse& use);
void OnContains(TCliRun& run, const TOptionUse& use);
void OnName(TCliRun& run, const TOptionUse& use);
void OnParent(TCliRun& run, const TOptionUse& use);
void OnDelete(TCliRun& run, const TOptionUse& use);
void OnAdd(TCliRun& run, const TOptionUse& use);
void OnFrom(TCliRun& run, const TOptionUse& use);
void OnSubclass(TCliRun& run, const TOptionUse& use);
void OnReplicate(TCliRun& run, const TOptionUse& use);
void OnAddMode(TCliRun& run, const TOptionUse& use);
void OnAttach(TCliRun& run, const TOptionUse& use);
void OnCoords(TCliRun& run, const TOptionUse& use);
void OnSave(TCliRun& run, const TOptionUse& use);
// After every option is read: what -delete stands for.
void ApplyDeleteOption(TCliRun& run);

// Browse, extraction and the display-texts script.
void OnBrowse(TCliRun& run, const TOptionUse& use);
void OnExtract(TCliRun& run, const TOptionUse& use);
void OnSqlScript(TCliRun& run, const TOptionUse& use);
void OnLanguage(TCliRun& run, const TOptionUse& use);
void OnFormName(TCliRun& run, const TOptionUse& use);
void OnCreate(TCliRun& run, const TOptionUse& use);
void OnDeleteStatements(TCliRun& run, const TOptionUse& use);
void OnJson(TCliRun& run, const TOptionUse& use);
void OnOutput(TCliRun& run, const TOptionUse& use);
// After the arguments are read: reports the options of these modes used without their mode.
void FinishDataMode(TCliRun& run);
// Module comparison, batch runs and project writing.
void OnCompare(TCliRun& run, const TOptionUse& use);
void OnCompareIgnoreCase(TCliRun& run, const TOptionUse& use);
void OnCompareIgnoreWhitespace(TCliRun& run, const TOptionUse& use);
void OnCompareIgnoreBlankLines(TCliRun& run, const TOptionUse& use);
void OnYes(TCliRun& run, const TOptionUse& use);
void OnMakeProject(TCliRun& run, const TOptionUse& use);
void OnMatching(TCliRun& run, const TOptionUse& use);
void OnNotMatching(TCliRun& run, const TOptionUse& use);
// An existing .qlb argument: the batch to run.
void OnBatchFile(TCliRun& run, const std::string& path);

// A file argument that is not an option: a document, a project, an element selection or a
// module.
void OnFileArgument(TCliRun& run, const std::string& arg);
// Whether a file argument is read with the documents (an operation document).
bool IsDocumentArgument(const std::string& arg);

// After the arguments are read, when no option chose another mode: -compile without a find,
// replace, set or operation document chooses the batch compile of the module arguments.
void ChooseBatchCompile(TCliRun& run);

// After the arguments are read, when no option chose another mode: applies the find and
// replace values on top of the document, reporting their errors.
void FinishFindReplace(TCliRun& run);
// The find-and-replace mode: checks and executes the operation; answers the exit code.
int RunFindReplace(TCliRun& run);

#pragma once

// The tool windows that the operation window opens: batch compile progress, browse, text
// extraction and the database display-texts script. Each entry function creates its window in
// the main window (or as a window of its own when there is none), shows it and runs it.

#include <memory>
#include <string>
#include <vector>

class QWidget;
class TFileSource;
class TfrProgressLog;
class TfrmBrowse;
class TfrmExtractText;
class TfrmNvTextViewer;
class TfrmProgress;

// Compiles every file of `source` (taken over) in a new progress window, connected with the
// trimmed `connectString` when it is not blank. Returns the window, which stays open.
TfrmProgress* ShowBatchCompile(std::unique_ptr<TFileSource> source,
                               const std::string& connectString);

// Browses `fileName` in a new browse window; an empty name does nothing and returns null.
TfrmBrowse* ShowBrowse(const std::string& fileName);

// Extracts the texts of `files`, in order, into one new window: `mode` 0 quoted texts in code,
// 1 display texts. An empty list does nothing and returns null.
TfrmExtractText* ShowExtractText(const std::vector<std::string>& files, int mode);

// Asks for the script settings (a modal dialog over `parent`, listing `files`), then writes
// the display-texts script of `files` into a new text viewer, logging into `log`. Returns the
// viewer, or null when the dialog was cancelled or the list is empty.
TfrmNvTextViewer* ShowDatabaseDisplayTexts(QWidget* parent, const std::vector<std::string>& files,
                                           TfrProgressLog& log);

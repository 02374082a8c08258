#pragma once

// The text extraction window: the texts found in a list of modules on one page, the progress
// log of the run on the other.

#include <string>
#include <vector>

#include "ui/frm_document.h"

class QTabWidget;
class QTreeWidget;
class TfrProgressLog;

class TfrmExtractText : public TfrmChild {
    Q_OBJECT
  public:
    explicit TfrmExtractText(QWidget* parent = nullptr);

    // Extracts the texts of `files` in one run, in list order, appending their rows: `mode` 0
    // quoted texts in code (with line numbers), 1 display texts (with property names).
    void ExtractFiles(const std::vector<std::string>& files, int mode);

    QTabWidget* pcExtract;
    QTreeWidget* lvTexts;
    TfrProgressLog* frProgressLog;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    bool running_ = false;
    bool closeAfterRun_ = false;
};

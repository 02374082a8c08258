#pragma once

// The progress window of a batch compile: a child window that is one progress log.

#include <memory>
#include <string>

#include "ui/frm_document.h"

class TFileSource;
class TfrProgressLog;

class TfrmProgress : public TfrmChild {
    Q_OBJECT
  public:
    explicit TfrmProgress(QWidget* parent = nullptr);

    // Checks, then compiles every file of `source` (taken over), connected with the trimmed
    // `connectString` when it is not blank; the log shows the run.
    void RunBatchCompile(std::unique_ptr<TFileSource> source, const std::string& connectString);

    TfrProgressLog* frProgressLog;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    bool running_ = false;
    bool closeAfterRun_ = false;
};

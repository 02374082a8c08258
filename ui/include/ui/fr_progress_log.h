#pragma once

// The progress log: a run's messages as a list (details expand under their line on
// double-click) or as plain text, with copy, save, a progress bar shown during the run and
// "Cancel"; and the two contexts that write to it.

#include <QWidget>
#include <deque>
#include <string>

#include "core/context.h"
#include "ui/contexts_ui.h"

class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// A text with LF but no CR LF gets CR LF for every LF; any other text stays as it is.
std::string NormalizeLineBreaks(const std::string& text);

// The height of a log entry of `text` in a list whose single-line entries are `itemHeight`
// high: at most ten lines are shown.
int LogEntryHeight(const QString& text, int itemHeight);

class TfrProgressLog : public QWidget {
    Q_OBJECT
  public:
    explicit TfrProgressLog(QWidget* parent = nullptr);

    // Appends a message (and its detail) to the memo and one entry to the list.
    void AddLog(const std::string& text, const std::string& detail);
    // Empties the memo and the list.
    void ClearLog();
    // Between Start and Finish: "Cancel" enabled, the progress bar shown.
    void SetRunning(bool running);
    void SetProgressMax(int n);
    void SetProgressPos(int n);

    bool CancelRequested = false;

    QListWidget* lbLog;
    QPlainTextEdit* memoLog;
    QRadioButton* rbList;
    QRadioButton* rbText;
    QPushButton* btnCopyLog;
    QPushButton* btnSaveLog;
    QPushButton* btnCancel;
    QProgressBar* pbProgress;

  public slots:
    void CopyLog();
    void SaveLog();
    // The double-click on entry `row`: shows or hides a detail, or opens an inserted detail in
    // a text viewer.
    void ToggleEntry(int row);

  private:
    void ShowList(bool list);

    std::deque<TContextString> details_;
};

// One run per context: Start empties the log.
class TContextFrProgress : public TContextUI {
  public:
    explicit TContextFrProgress(TfrProgressLog& frame) : Frame(frame) {}

    // Lets pending events run (the "Cancel" button among them), then tells whether it was
    // pressed.
    bool Cancelled() override;
    void Log(const std::string& text, const std::string& detail = {}) override;
    void Clear() override;
    void SetProgressMax(int n) override;
    void SetProgressPos(int n) override;
    void Start() override;
    void Finish() override;

    TfrProgressLog& Frame;
};

// Several runs into one log: only ClearLog empties it.
class TContextFrProgressMulti : public TContextFrProgress {
  public:
    using TContextFrProgress::TContextFrProgress;
    void Clear() override {}
    void ClearLog() { Frame.ClearLog(); }
};

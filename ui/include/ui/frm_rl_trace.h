#pragma once

// The trace window: the lines of the diagnostic trace, with save, copy, clear, find and the
// trace's window, file and offline switches. At most one exists.

#include <QMainWindow>
#include <atomic>

#include "core/trace.h"

class QAction;
class QPlainTextEdit;
class TTolmFindReplace;

class TfrmRlTrace : public QMainWindow, public TTraceWindowLink {
    Q_OBJECT
  public:
    explicit TfrmRlTrace(QWidget* owner = nullptr);
    ~TfrmRlTrace() override;

    // The one trace window, or null.
    static TfrmRlTrace* Instance();

    bool WantsLines() override { return logInWindow_; }
    void NotifyPending() override;
    // Takes the pending lines: beyond 1000 lines the oldest go first; the last line is
    // scrolled into view.
    void HandlePending();

    QPlainTextEdit* Memo;
    TTolmFindReplace* FindReplace;
    QAction* miLogInWindow;
    QAction* miLogToFile;
    QAction* miOffline;

  private:
    void SaveAs();
    void Copy();

    std::atomic<bool> logInWindow_{true};
};

/*
 * A progress window runs a batch compile with its log frame as the progress display. A close
 * request during the run becomes a cancel request. RunBatchCompile sets running_ and hands
 * closeAfterRun_ to a closing-aware context; while running_ is set, closeEvent only raises that
 * flag, and the window closes itself after the run returns.
 */
#include "ui/frm_progress.h"

#include <QCloseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "operations/file_source.h"
#include "operations/operation_batch_compile.h"
#include "tool_window_support.h"
#include "ui/fr_progress_log.h"

TfrmProgress::TfrmProgress(QWidget* parent) : TfrmChild(parent) {
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("Progress"));
    setAttribute(Qt::WA_DeleteOnClose);
    frProgressLog = new TfrProgressLog(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frProgressLog);
    resize(608, 420);
}

void TfrmProgress::RunBatchCompile(std::unique_ptr<TFileSource> source,
                                   const std::string& connectString) {
    running_ = true;
    // ctx holds a reference to closeAfterRun_, so a close made during the run makes ctx report
    // cancelled at the run's next question.
    TClosingProgressContext ctx(*frProgressLog, closeAfterRun_);
    ctx.SetBusy(true);
    ctx.Clear();
    RunGuarded(this, "TfrmProgress.RunBatchCompile", [&] {
        TOperationBatchCompile op;
        op.Source = std::move(source);
        op.ConnectString = connectString;  // the check trims it
        // Execute runs only when Check succeeds; otherwise the run ends with only Check's output
        // in the log.
        if (op.Check(ctx))
            op.Execute(ctx);
    });
    ctx.SetBusy(false);
    running_ = false;
    // The queued close goes through closeEvent again, now with running_ false, so it succeeds;
    // WA_DeleteOnClose then deletes the window after this method has returned.
    if (closeAfterRun_)
        QTimer::singleShot(0, this, &QWidget::close);
}

void TfrmProgress::closeEvent(QCloseEvent* event) {
    // A run in progress is cancelled first (between two files); the window closes after it.
    if (running_) {
        closeAfterRun_ = true;
        // Ignoring the event keeps the window, and the objects the run uses, alive until the run
        // ends.
        event->ignore();
        return;
    }
    TfrmChild::closeEvent(event);
}

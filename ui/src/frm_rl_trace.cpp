/*
 * A trace window shows lines produced on a tracing thread, keeps the memo near kMaxLines lines,
 * and has menus to save, copy, clear, search and switch trace options. The constructor registers
 * the window as the single instance and with TraceSetWindow. The tracing side then calls
 * NotifyPending, which queues HandlePending onto the window's thread to take and append the
 * pending lines. The destructor undoes both registrations, so Instance() returns null once the
 * window is deleted.
 */
#include "ui/frm_rl_trace.h"

#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "ui/find_replace.h"
#include "ui/prompts.h"

namespace {

// Cleared by the destructor only if it still points at that window, so a newer window's
// registration survives.
TfrmRlTrace* instance = nullptr;
// Trimming happens before a batch is appended, so the memo can briefly exceed this. With 1000
// lines and a batch of 5, nothing is removed and 1005 remain; a later batch of 3 removes 5 first,
// leaving 1003.
constexpr int kMaxLines = 1000;

}  // namespace

TfrmRlTrace* TfrmRlTrace::Instance() { return instance; }

TfrmRlTrace::TfrmRlTrace(QWidget* owner) : QMainWindow(owner, Qt::Window) {
    setObjectName(QStringLiteral("frmRlTrace"));
    setWindowTitle(QStringLiteral("Trace"));
    setAttribute(Qt::WA_DeleteOnClose);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setCentralWidget(Memo);
    resize(640, 400);

    FindReplace = new TTolmFindReplace(this);
    FindReplace->Target = Memo;
    FindReplace->Style = TFindStyle::frFind;

    QMenu* mnFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnFile->addAction(QStringLiteral("Save &As..."), this, &TfrmRlTrace::SaveAs);
    mnFile->addSeparator();
    mnFile->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    QMenu* mnEdit = menuBar()->addMenu(QStringLiteral("&Edit"));
    mnEdit->addAction(QStringLiteral("&Copy"), this, &TfrmRlTrace::Copy);
    mnEdit->addAction(QStringLiteral("C&lear"), Memo, &QPlainTextEdit::clear);
    mnEdit->addSeparator();
    mnEdit->addAction(QStringLiteral("&Find..."), QKeySequence(QStringLiteral("Ctrl+F")), this,
                      [this] {
                          FindReplace->Style = TFindStyle::frFind;
                          FindReplace->Execute();
                      });
    mnEdit->addAction(QStringLiteral("Find &Next"), QKeySequence(Qt::Key_F3), this,
                      [this] { FindReplace->FindNext(); });
    QMenu* mnOptions = menuBar()->addMenu(QStringLiteral("&Options"));
    miLogInWindow = mnOptions->addAction(QStringLiteral("Log in &Window"));
    miLogInWindow->setCheckable(true);
    miLogInWindow->setChecked(true);
    connect(miLogInWindow, &QAction::toggled, this, [this](bool on) { logInWindow_ = on; });
    miLogToFile = mnOptions->addAction(QStringLiteral("Log to &File"));
    miLogToFile->setCheckable(true);
    // The option menus start from the trace module's current state rather than fixed defaults.
    miLogToFile->setChecked(TraceIsToFile());
    connect(miLogToFile, &QAction::toggled, this, [](bool on) { TraceSetToFile(on); });
    miOffline = mnOptions->addAction(QStringLiteral("&Offline"));
    miOffline->setCheckable(true);
    // Checked means offline, the inverse of TraceIsOnline.
    miOffline->setChecked(!TraceIsOnline());
    connect(miOffline, &QAction::toggled, this, [](bool on) { TraceSetOffline(on); });

    instance = this;
    // From here on the tracing side may call NotifyPending from its own thread.
    TraceSetWindow(this);
}

TfrmRlTrace::~TfrmRlTrace() {
    // Unregistered first, so the tracing side stops notifying a window that is being destroyed.
    TraceSetWindow(nullptr);
    if (instance == this)
        instance = nullptr;
}

void TfrmRlTrace::NotifyPending() {
    // Called on the tracing thread: the lines are taken on the window's own thread.
    QMetaObject::invokeMethod(this, &TfrmRlTrace::HandlePending, Qt::QueuedConnection);
}

void TfrmRlTrace::HandlePending() {
    const std::vector<std::string> lines = TraceTakePendingLines();
    // A queued call can find nothing pending, and then leaves the memo untouched.
    if (lines.empty())
        return;
    // A single line skips trimming and the update switching and is appended directly below.
    if (lines.size() > 1) {
        Memo->setUpdatesEnabled(false);
        const int excess = Memo->document()->blockCount() - kMaxLines;
        if (excess > 0) {
            QTextCursor cursor(Memo->document());
            cursor.movePosition(QTextCursor::Start);
            // Selects from the start to the beginning of block `excess`, removing exactly the
            // oldest `excess` lines; 1003 blocks give excess 3.
            cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, excess);
            cursor.removeSelectedText();
        }
        // All lines but the last are added with updates off; the last is appended after repainting
        // is re-enabled, in both paths.
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            Memo->appendPlainText(QString::fromStdString(lines[i]));
        Memo->setUpdatesEnabled(true);
    }
    Memo->appendPlainText(QString::fromStdString(lines.back()));
    // Moving the cursor to the end and making it visible scrolls to the newest line.
    Memo->moveCursor(QTextCursor::End);
    Memo->ensureCursorVisible();
}

void TfrmRlTrace::SaveAs() {
    SaveTextAs(this,
               {QStringLiteral("Save As"), QStringLiteral("txt"),
                QStringLiteral("Text Files (*.txt)|*.TXT|All Files (*.*)|*.*"), {}},
               Memo->toPlainText(), QStringLiteral("Cannot write "));
}

// Copies the whole trace, not the selection.
void TfrmRlTrace::Copy() { QApplication::clipboard()->setText(Memo->toPlainText()); }

// The text viewer, its line output, and the trace window.

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include "core/trace.h"
#include "fake_prompts.h"
#include "support/temp_dir.h"
#include "ui/fr_progress_log.h"
#include "ui/frm_rl_trace.h"
#include "ui/frm_text_viewer.h"
#include "ui_suites.h"

// Qt Test class for the text viewer, its line output and the trace window; QTest::qExec in
// RunTextViewerTraceTests runs each private slot as one test.
class TTextViewerTraceTest : public QObject {
    Q_OBJECT
  private slots:
    void printingAnEmptyViewerOnlyBeeps();
    void writeLineEmitsPendingTextAndLine();
    void wordWrapOnAndOffRestoresBothScrollBars();
    void copyAndSaveTakeTheWholeText();
    void pendingLinesArriveInOrderLastInView();
    void batchDropsOldestLinesDownToThousand();
    void traceSwitchesFollowTheMenu();
};

// The viewer holds no text, so Print gives one beep through the fake prompts, which count beeps in
// Beeps.
void TTextViewerTraceTest::printingAnEmptyViewerOnlyBeeps() {
    TFakePrompts prompts;
    TfrmNvTextViewer viewer;
    viewer.frame->Print(viewer.windowTitle());
    QCOMPARE(prompts.Beeps, 1);
}

void TTextViewerTraceTest::writeLineEmitsPendingTextAndLine() {
    TfrmNvTextViewer viewer;
    // Write keeps its text pending; WriteLine appends the pending text plus its own as one line,
    // so "SET DEFINE OFF" + " -- " + "script" becomes the first line. The text ends without a
    // newline.
    TfrmNvTextViewerOutput out(viewer);
    out.Write("SET DEFINE OFF");
    out.Write(" -- ");
    out.WriteLine("script");
    out.WriteLine("next");
    QCOMPARE(viewer.frame->Text(), QStringLiteral("SET DEFINE OFF -- script\nnext"));
}

void TTextViewerTraceTest::wordWrapOnAndOffRestoresBothScrollBars() {
    TfrmNvTextViewer viewer;
    QPlainTextEdit* memo = viewer.frame->Memo;
    // One 400-character line is far wider than the 300-pixel window, so without wrapping the memo
    // needs a horizontal scroll bar.
    viewer.SetText(QString(400, QLatin1Char('x')) + QStringLiteral("\nshort"));
    viewer.resize(300, 200);
    viewer.show();
    // The scroll bar ranges are only set once the window is shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QVERIFY(memo->horizontalScrollBar()->maximum() > 0);
    viewer.miWordWrap->trigger();
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    viewer.miWordWrap->trigger();
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // QTRY polls the event loop, because the range is set again only after the memo lays out its
    // unwrapped text.
    QTRY_VERIFY(memo->horizontalScrollBar()->maximum() > 0);
}

void TTextViewerTraceTest::copyAndSaveTakeTheWholeText() {
    TFakePrompts prompts;
    TTempDir dir;
    TfrProgressLog frame;
    frame.AddLog("one", "detail");
    // An empty detail adds no line, so the copied text has three lines, not four.
    frame.AddLog("two & three", {});
    // One row is selected, yet the copy still takes every line.
    frame.lbLog->setCurrentRow(0);
    QTest::mouseClick(frame.btnCopyLog, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("one\ndetail\ntwo & three"));

    // The fake save dialog answers this path, as if the user had chosen it.
    prompts.SaveAnswer = QString::fromStdString(dir.File("log.txt"));
    QTest::mouseClick(frame.btnSaveLog, Qt::LeftButton);
    QCOMPARE(prompts.SaveDialogs.size(), 1);
    QCOMPARE(prompts.SaveDialogs[0].DefaultExt, QStringLiteral("txt"));
    QFile saved(prompts.SaveAnswer);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The saved file ends each line with a newline; the clipboard text has no trailing newline.
    QCOMPARE(saved.readAll(), QByteArray("one\ndetail\ntwo & three\n"));

    // A cancelled dialog writes nothing.
    prompts.SaveAnswer.clear();
    TfrmNvTextViewer viewer;
    viewer.SetText(QStringLiteral("text"));
    // With an empty answer the dialog counts as cancelled: it is still shown, and no file is
    // named.
    viewer.frame->SaveToFile();
    QCOMPARE(prompts.SaveDialogs.size(), 2);
}

namespace {

// The trace on channel 0, online, for the life of the object.
struct TTraceOn {
    // Turns channel 0 on and the trace online, so Trace(0, ...) reaches an open trace window.
    TTraceOn() {
        TraceSetChannel(0, true);
        TraceSetOffline(false);
    }
    // Turns channel 0 off and the trace offline again, so later tests start with tracing off.
    ~TTraceOn() {
        TraceSetChannel(0, false);
        TraceSetOnline(false);
    }
};

// The prefix is 21 characters: "hh:nn:ss " is 9, "TTTTTTTT " is 9 and "00 " is 3.
QString LineText(const QPlainTextEdit* memo, int block) {
    // "hh:nn:ss TTTTTTTT 00 " comes before the text.
    return memo->document()->findBlockByNumber(block).text().mid(21);
}

}  // namespace

void TTextViewerTraceTest::pendingLinesArriveInOrderLastInView() {
    TTraceOn on;
    TfrmRlTrace trace;
    trace.resize(400, 200);
    trace.show();
    // Trace only queues a line; the window shows it later, which is why the next line waits with
    // QTRY.
    for (int i = 0; i < 10; ++i)
        Trace(0, "line " + std::to_string(i));
    QTRY_COMPARE(trace.Memo->document()->blockCount(), 10);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(LineText(trace.Memo, i), QStringLiteral("line %1").arg(i));
    // The cursor ends on the last line, and the scroll bar at its maximum keeps that line in view.
    QCOMPARE(trace.Memo->textCursor().block().blockNumber(), 9);
    QScrollBar* bar = trace.Memo->verticalScrollBar();
    QCOMPARE(bar->value(), bar->maximum());
}

void TTextViewerTraceTest::batchDropsOldestLinesDownToThousand() {
    TTraceOn on;
    TfrmRlTrace trace;
    // These lines are added straight to the memo without the trace prefix, so they are compared
    // whole.
    for (int i = 0; i < 1005; ++i)
        trace.Memo->appendPlainText(QStringLiteral("old %1").arg(i));
    Trace(0, "new 1");
    Trace(0, "new 2");
    Trace(0, "new 3");
    // HandlePending is called directly, so the window never needs to be shown here.
    trace.HandlePending();
    // 1005 old lines are cut to the last 1000, old 5 to old 1004; the 3 new lines then make 1003,
    // and new 3 is at position 1002.
    QCOMPARE(trace.Memo->document()->blockCount(), 1003);
    QCOMPARE(trace.Memo->document()->firstBlock().text(), QStringLiteral("old 5"));
    QCOMPARE(LineText(trace.Memo, 1002), QStringLiteral("new 3"));
}

void TTextViewerTraceTest::traceSwitchesFollowTheMenu() {
    TTraceOn on;
    TfrmRlTrace trace;
    // TTraceOn has put the trace online, so the menu item starts unchecked.
    QVERIFY(!trace.miOffline->isChecked());
    // Triggering this item stops lines going to the window, so the pending line adds nothing.
    trace.miLogInWindow->trigger();
    Trace(0, "not shown");
    trace.HandlePending();
    QVERIFY(trace.Memo->toPlainText().isEmpty());
    // The Offline item changes the trace state itself: it goes offline, and channel 0 is disabled.
    trace.miOffline->trigger();
    QVERIFY(!TraceIsOnline());
    QVERIFY(!TraceEnabled(0));
}

// main adds up the failure counts that qExec returns.
int RunTextViewerTraceTests(int argc, char** argv) {
    TTextViewerTraceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "text_viewer_trace_test.moc"

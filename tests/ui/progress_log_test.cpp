// The progress log frame and its contexts.

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "ui/fr_progress_log.h"
#include "ui/frm_text_viewer.h"
#include "ui_suites.h"

// Each private slot below is run by QTest as its own test case, in declaration order, and each one
// builds a fresh frame of its own.
class TProgressLogTest : public QObject {
    Q_OBJECT
  private slots:
    void normalizesBareLineFeedsOnly();
    void entryHeightShowsAtMostTenLines();
    void detailExpandsAndCollapsesUnderItsEntry();
    void insertedDetailOpensViewerCaptionedWithEntryAbove();
    void multiRunKeepsLogUntilClearLog();
    void cancelIsResetByStartAndOnlyEnabledDuringRun();
    void listAndTextViewsSwitch();
};

void TProgressLogTest::normalizesBareLineFeedsOnly() {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Each pair is an input and its expected result: bare LFs become CR LF, while text that
    // already holds a CR LF anywhere comes back unchanged.
    const Case cases[] = {
        {"one line", "one line"},
        {"a\nb\nc", "a\r\nb\r\nc"},
        {"a\r\nb", "a\r\nb"},
        {"a\r\nb\nc", "a\r\nb\nc"},  // already holds CR LF: left alone
    };
    for (const Case& c : cases)
        QCOMPARE(NormalizeLineBreaks(c.text), std::string(c.expected));

    // AddLog fills both views; the text view must hold exactly two blocks, with no extra empty one
    // for the carriage return, and gives the text back with plain LFs.
    TfrProgressLog frame;
    frame.AddLog("first\nsecond", {});
    QCOMPARE(frame.memoLog->document()->blockCount(), 2);
    QCOMPARE(frame.memoLog->toPlainText(), QStringLiteral("first\nsecond"));
}

void TProgressLogTest::entryHeightShowsAtMostTenLines() {
    const int h = 16;
    QCOMPARE(LogEntryHeight(QStringLiteral("single"), h), h);
    // "a\nb" has one break, so the expected height is 1 * 13 + 15 = 28 whatever the row height h
    // is; only a single line takes h itself.
    QCOMPARE(LogEntryHeight(QStringLiteral("a\nb"), h), 1 * 13 + 15);
    QString ten, twelve;
    for (int i = 0; i < 10; ++i)
        ten += QStringLiteral("line\n");
    ten.chop(1);
    for (int i = 0; i < 12; ++i)
        twelve += QStringLiteral("line\r\n");
    twelve.chop(2);
    // Ten lines have nine breaks, giving 9 * 13 + 15 = 132; twelve lines, even with CR LF breaks,
    // are capped at that same height.
    QCOMPARE(LogEntryHeight(ten, h), 9 * 13 + 15);
    QCOMPARE(LogEntryHeight(twelve, h), LogEntryHeight(ten, h));

    // The list asks the delegate: a twelve-line detail gets the height of ten lines.
    TfrProgressLog frame;
    frame.resize(400, 300);
    frame.show();
    frame.AddLog("value", twelve.toStdString());
    frame.ToggleEntry(0);
    // The height of the unexpanded entry row serves as the single-line height passed as h.
    const int single = frame.lbLog->visualItemRect(frame.lbLog->item(0)).height();
    const int detail = frame.lbLog->visualItemRect(frame.lbLog->item(1)).height();
    QCOMPARE(detail, LogEntryHeight(ten, single));
}

void TProgressLogTest::detailExpandsAndCollapsesUnderItsEntry() {
    TfrProgressLog frame;
    TContextFrProgress ctx(frame);
    ctx.Log("Found Prompt", "line one\nline two");
    ctx.Log("next");
    QCOMPARE(frame.lbLog->count(), 2);
    // The text view holds the entry, both detail lines and the second entry, four blocks, while
    // the list shows just the two entries until one is expanded.
    QCOMPARE(frame.memoLog->document()->blockCount(), 4);

    // Toggling inserts the detail as its own row directly below the entry, in CR LF form, and
    // toggling again removes it.
    frame.ToggleEntry(0);
    QCOMPARE(frame.lbLog->count(), 3);
    QCOMPARE(frame.lbLog->item(1)->text(), QStringLiteral("line one\r\nline two"));
    QCOMPARE(frame.lbLog->item(2)->text(), QStringLiteral("next"));
    frame.ToggleEntry(0);
    QCOMPARE(frame.lbLog->count(), 2);
    QCOMPARE(frame.lbLog->item(1)->text(), QStringLiteral("next"));

    // An entry without a detail does nothing.
    frame.ToggleEntry(1);
    QCOMPARE(frame.lbLog->count(), 2);
}

void TProgressLogTest::insertedDetailOpensViewerCaptionedWithEntryAbove() {
    TfrProgressLog frame;
    frame.AddLog("Trigger Text of WHEN-BUTTON-PRESSED", "begin\n  null;\nend;");
    frame.ToggleEntry(0);
    // Through the real double-click on the inserted row.
    frame.resize(400, 300);
    frame.show();
    // After the toggle, row 1 is the detail row; the viewer must take its caption from the entry
    // row above and keep the original LF breaks in its text.
    QListWidgetItem* inserted = frame.lbLog->item(1);
    const QPoint at = frame.lbLog->visualItemRect(inserted).center();
    // The view acts on a double-click only where the button went down first.
    QTest::mouseClick(frame.lbLog->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(frame.lbLog->viewport(), Qt::LeftButton, {}, at);

    // The viewer opens as a separate top-level window, so it is looked for among the application's
    // top-level widgets; the last match wins.
    TfrmNvTextViewer* viewer = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* candidate = qobject_cast<TfrmNvTextViewer*>(widget))
            viewer = candidate;
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Trigger Text of WHEN-BUTTON-PRESSED"));
    QCOMPARE(viewer->frame->Text(), QStringLiteral("begin\n  null;\nend;"));
    // Deleting it keeps the window out of the top-level widgets seen by later slots.
    delete viewer;
}

void TProgressLogTest::multiRunKeepsLogUntilClearLog() {
    TfrProgressLog frame;
    TContextFrProgressMulti multi(frame);
    multi.Start();
    multi.Log("first run");
    multi.Finish();
    multi.Start();
    // After a second Start, Clear still leaves the first run's entry: a multi-run context keeps
    // its log across runs.
    multi.Clear();
    QCOMPARE(frame.lbLog->count(), 1);
    // Only ClearLog empties both the list and the text view.
    multi.ClearLog();
    QCOMPARE(frame.lbLog->count(), 0);
    QVERIFY(frame.memoLog->toPlainText().isEmpty());

    TContextFrProgress single(frame);
    single.Log("old");
    // A single-run context, by contrast, drops what was logged before as soon as it starts.
    single.Start();
    QCOMPARE(frame.lbLog->count(), 0);
}

void TProgressLogTest::cancelIsResetByStartAndOnlyEnabledDuringRun() {
    TfrProgressLog frame;
    TContextFrProgress ctx(frame);
    // Cancel stays disabled until a run starts.
    QVERIFY(!frame.btnCancel->isEnabled());
    frame.CancelRequested = true;  // as if pressed before the run
    ctx.SetProgressMax(5);
    // Start clears a cancel request made earlier, enables Cancel and shows the progress bar.
    ctx.Start();
    QVERIFY(!ctx.Cancelled());
    QVERIFY(frame.btnCancel->isEnabled());
    QVERIFY(!frame.pbProgress->isHidden());
    ctx.SetProgressPos(2);
    // The bar reads position of maximum, here 2 of 5.
    QCOMPARE(frame.pbProgress->text(), QStringLiteral("2 of 5"));
    QTest::mouseClick(frame.btnCancel, Qt::LeftButton);
    QVERIFY(ctx.Cancelled());
    // Finish disables Cancel again and hides the bar.
    ctx.Finish();
    QVERIFY(!frame.btnCancel->isEnabled());
    QVERIFY(frame.pbProgress->isHidden());
}

void TProgressLogTest::listAndTextViewsSwitch() {
    TfrProgressLog frame;
    frame.show();
    // The list view shows by default; the two radio buttons swap which of the two views is
    // visible.
    QVERIFY(frame.lbLog->isVisible() && !frame.memoLog->isVisible());
    QTest::mouseClick(frame.rbText, Qt::LeftButton);
    QVERIFY(!frame.lbLog->isVisible() && frame.memoLog->isVisible());
    QTest::mouseClick(frame.rbList, Qt::LeftButton);
    QVERIFY(frame.lbLog->isVisible() && !frame.memoLog->isVisible());
}

// Runs the slots with the given command line and returns QTest's result, zero when every slot
// passes.
int RunProgressLogTests(int argc, char** argv) {
    TProgressLogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "progress_log_test.moc"

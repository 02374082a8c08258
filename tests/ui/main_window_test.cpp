// The main window: documents, recent files, placement, the close question, options and help.

#include <QAction>
#include <QComboBox>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <clocale>
#include <fstream>
#include <memory>

#include "client/notifier.h"
#include "client/qlt_open_api.h"
#include "core/document_header.h"
#include "core/trace.h"
#include "fake_prompts.h"
#include "platform/com_server.h"
#include "platform/guid.h"
#include "platform/registry.h"
#include "support/temp_dir.h"
#include "typelib/qlt_interfaces.h"
#include "ui/dlg_options.h"
#include "ui/frm_main.h"
#include "ui/frm_operation.h"
#include "ui/frm_rl_trace.h"
#include "ui/frm_text_viewer.h"
#include "ui/window_mode.h"
#include "ui_suites.h"

namespace {

// A document file with the given header lines.
QString WriteDocument(const TTempDir& dir, const std::string& name, const std::string& header) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // window reads it.
    std::ofstream(dir.File(name)) << "[Header]\n" << header;
    return QString::fromStdString(dir.File(name));
}

// The smallest header that the document checks accept.
const std::string kValidHeader = "Signature=" + std::to_string(kDocumentSignature) + "\n";

// A main window shown as at start-up, with no document window of its own.
std::unique_ptr<TfrmMain> ShownMain(const QStringList& params = {QStringLiteral("none.qlo")}) {
    // The default start parameter names a file that does not exist, so start-up opens no New
    // Operation window and, as the missing-file case shows, reports nothing.
    auto main = std::make_unique<TfrmMain>(params);
    main->show();
    return main;
}

int OperationWindows(const TfrmMain& main) {
    int count = 0;
    for (TfrmChild* child : main.Children())
        count += qobject_cast<TfrmOperation*>(child) != nullptr;
    return count;
}

void Drop(TfrmMain& main, const QString& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    // The drag-enter event goes first so that the window accepts the drag; only then is the drop
    // delivered.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&main, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&main, &drop);
}

}  // namespace

class TMainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // cleanup runs after each test and removes the program's user registry key, so recent files,
    // placement and the stored adapter never carry over into the next test.
    void cleanup();
    void startsWithNewOperationOrTheNamedDocuments();
    void openCommandActivatesShownFileRecentAndDropOpenAgain();
    void documentChecks();
    void recentFilesKeepEightLatestLast();
    void placementAndRecentFilesSurviveRestart();
    void saveOfNewDocumentCancelledWritesNothing();
    void closeQuestion();
    void childMenuStandsBetweenFileAndWindows();
    void optionsDialogLists();
    void optionsCommand();
    void helpContexts();
    void engineLocaleStaysC();
    void startShowsHeldMessagesAndTheTrace();
};

void TMainWindowTest::cleanup() { RegDeleteKey(THive::CurrentUser, "Software\\Norvane\\Quillet"); }

void TMainWindowTest::startsWithNewOperationOrTheNamedDocuments() {
    TFakePrompts prompts;
    TTempDir dir;
    {
        // With no parameters the window starts with one New Operation child; the inner scope
        // destroys it before the second window is built.
        TfrmMain main;
        main.show();
        QCOMPARE(main.Children().size(), 1);
        QCOMPARE(main.ActiveChild()->windowTitle(), QStringLiteral("New Operation"));
        QCOMPARE(main.windowTitle(), QStringLiteral("Quillet"));
    }
    const QString doc = WriteDocument(dir, "find.qlo", kValidHeader);
    TfrmMain main({doc});
    main.show();
    QCOMPARE(main.Children().size(), 1);
    // A named document opens instead of New Operation, titled "Operation " plus the full path.
    QCOMPARE(main.ActiveChild()->windowTitle(), QStringLiteral("Operation ") + doc);
}

void TMainWindowTest::openCommandActivatesShownFileRecentAndDropOpenAgain() {
    TFakePrompts prompts;
    TTempDir dir;
    const QString a = WriteDocument(dir, "a.qlo", kValidHeader);
    const QString b = WriteDocument(dir, "b.qlo", kValidHeader);
    auto main = ShownMain();
    prompts.OpenAnswer = {a, b};
    main->OpenCommand();
    QCOMPARE(OperationWindows(*main), 2);
    // Opening a file that is already shown activates its window instead of opening a second copy.
    prompts.OpenAnswer = {a};
    main->OpenCommand();
    QCOMPARE(OperationWindows(*main), 2);
    QCOMPARE(qobject_cast<TfrmDocument*>(main->ActiveChild())->FileName(), a);

    // The recent-file action and a drop both open the file again even though it is shown, so the
    // count grows to 3 and then 4.
    main->findChild<QAction*>(QStringLiteral("miRecent0"))->trigger();
    QCOMPARE(OperationWindows(*main), 3);
    Drop(*main, b);
    QCOMPARE(OperationWindows(*main), 4);
    QVERIFY(prompts.Messages.isEmpty());
}

void TMainWindowTest::documentChecks() {
    struct Case {
        const char* name;
        const char* file;
        std::string header;
        bool opens;
        const char* message;  // after the file name
    };
    // Each row opens one file in a fresh window. Files with another extension and files that do
    // not exist are refused without a message. A wrong or missing signature and a Library key
    // naming another adapter are refused with a message that starts with "File " and the path. A
    // file goes into the recent list only when it opens.
    const Case cases[] = {
        {"no Library key", "plain.qlo", kValidHeader, true, nullptr},
        {"this adapter's library", "same.qlo", kValidHeader + "Library=qltdefault\n", true, nullptr},
        {"other kind of file", "valid.txt", kValidHeader, false, nullptr},
        {"missing file", "missing.qlo", {}, false, nullptr},
        {"wrong signature", "bad.qlo", "Signature=12\n", false, " is not a valid QLT document"},
        {"no signature", "none.qlo", "Library=qltdefault\n", false, " is not a valid QLT document"},
        {"other adapter", "other.qlo", kValidHeader + "Library=ifd2f10\n", false,
         " has been created with a different OpenApi library"},
    };
    for (const Case& c : cases) {
        TFakePrompts prompts;
        TTempDir dir;
        // An empty header means no file is written, which gives the missing-file case.
        const QString file = c.header.empty() ? QString::fromStdString(dir.File(c.file))
                                              : WriteDocument(dir, c.file, c.header);
        auto main = ShownMain();
        main->OpenDocument(file);
        QVERIFY2(main->Children().size() == (c.opens ? 1 : 0), c.name);
        QVERIFY2(main->RecentFiles().size() == (c.opens ? 1 : 0), c.name);
        const QStringList expected =
            c.message ? QStringList{QStringLiteral("File ") + file + QString::fromLatin1(c.message)}
                      : QStringList{};
        QVERIFY2(prompts.Messages == expected, c.name);
    }
}

void TMainWindowTest::recentFilesKeepEightLatestLast() {
    TFakePrompts prompts;
    TTempDir dir;
    auto main = ShownMain();
    QStringList files;
    // Nine files are opened; the list keeps the latest eight with the newest last, so the first
    // file falls out.
    for (int i = 0; i < 9; ++i)
        files << WriteDocument(dir, "op" + std::to_string(i) + ".qlo", kValidHeader);
    for (const QString& file : files)
        main->OpenDocument(file);
    QCOMPARE(main->RecentFiles(), files.mid(1));
    // Reopening a listed file moves it to the end, and the last menu entry, miRecent7, shows it
    // with the accelerator "&7".
    main->OpenDocument(files[3]);
    QStringList expected = files.mid(1);
    expected.removeAll(files[3]);
    expected << files[3];
    QCOMPARE(main->RecentFiles(), expected);
    QCOMPARE(main->findChild<QAction*>(QStringLiteral("miRecent7"))->text(),
             QStringLiteral("&7 ") + files[3]);
}

void TMainWindowTest::placementAndRecentFilesSurviveRestart() {
    TFakePrompts prompts;
    TTempDir dir;
    const QString kept = WriteDocument(dir, "kept.qlo", kValidHeader);
    const QString gone = WriteDocument(dir, "gone.qlo", kValidHeader);
    {
        auto main = ShownMain();
        main->OpenDocument(gone);
        main->OpenDocument(kept);
        main->setGeometry(40, 50, 700, 500);
        // Closing the window writes placement and recent files to the registry; File1 holds kept,
        // the second of the two files opened.
        QVERIFY(main->close());
    }
    QCOMPARE(RegReadString(THive::CurrentUser, "Software\\Norvane\\Quillet\\RecentFiles", "File1"),
             std::optional<std::string>(kept.toStdString()));
    // A recent file that no longer exists is dropped on the next start, so only one recent menu
    // entry remains.
    QFile::remove(gone);
    auto main = ShownMain();
    QCOMPARE(main->RecentFiles(), QStringList{kept});
    // Only the size is compared, not the position.
    QCOMPARE(main->geometry().size(), QSize(700, 500));
    QVERIFY(main->findChild<QAction*>(QStringLiteral("miRecent0")));
    QVERIFY(!main->findChild<QAction*>(QStringLiteral("miRecent1")));
}

void TMainWindowTest::saveOfNewDocumentCancelledWritesNothing() {
    TFakePrompts prompts;
    auto main = ShownMain();
    main->NewOperation();
    auto* document = main->ActiveDocument();
    document->SetModified();
    // Emitting aboutToShow by hand runs the code that enables the File menu items, as opening the
    // menu would.
    main->mnFile->aboutToShow();
    QVERIFY(main->miSave->isEnabled() && main->miSaveAs->isEnabled());
    // A document with no file name asks for one; the fake answers an empty name, which cancels, so
    // the document stays modified, unnamed and out of the recent list.
    main->miSave->trigger();
    QCOMPARE(prompts.SaveDialogs.size(), 1);
    QCOMPARE(prompts.SaveDialogs[0].DefaultExt, QStringLiteral("qlo"));
    QCOMPARE(prompts.SaveDialogs[0].Filter, QStringLiteral("Quillet Operations (*.qlo)|*.qlo"));
    QVERIFY(document->FileName().isEmpty());
    QVERIFY(document->IsModified());
    QVERIFY(main->RecentFiles().isEmpty());

    // An unmodified document disables Save again.
    document->ClearModified();
    main->mnFile->aboutToShow();
    QVERIFY(!main->miSave->isEnabled());
}

void TMainWindowTest::closeQuestion() {
    TFakePrompts prompts;
    auto main = ShownMain();
    main->NewOperation();
    QMdiSubWindow* sub = main->mdiArea->currentSubWindow();
    // An unmodified new document closes without a question.
    QVERIFY(sub->close());
    QVERIFY(prompts.Questions.isEmpty());

    main->NewOperation();
    main->ActiveDocument()->SetModified();
    // Yes leads to the save dialog; its empty answer cancels the save, so the window refuses to
    // close.
    prompts.YesNoCancelAnswer = TAnswer::Yes;
    QVERIFY(!main->mdiArea->currentSubWindow()->close());
    QCOMPARE(prompts.Questions, QStringList{QStringLiteral("Save changes of New Operation ?")});
    QCOMPARE(prompts.SaveDialogs.size(), 1);
    QCOMPARE(prompts.SaveDialogs[0].DefaultExt, QStringLiteral("qlo"));

    // Closing the main window asks the same; Cancel keeps the program running.
    prompts.YesNoCancelAnswer = TAnswer::Cancel;
    QVERIFY(!main->close());
    QCOMPARE(main->Children().size(), 1);
    prompts.YesNoCancelAnswer = TAnswer::No;
    QVERIFY(main->close());
}

void TMainWindowTest::childMenuStandsBetweenFileAndWindows() {
    auto main = ShownMain();
    // A text viewer brings its own menu, which is placed between File and Windows.
    main->AddChild(new TfrmNvTextViewer);
    QStringList titles;
    for (QAction* action : main->menuBar()->actions())
        if (action->isVisible())
            titles << action->text();
    QCOMPARE(titles, (QStringList{QStringLiteral("&File"), QStringLiteral("&Viewer"),
                                  QStringLiteral("&Windows"), QStringLiteral("&Help")}));
    main->mnWindows->aboutToShow();
    // The Windows menu lists the child windows; the newest, the viewer, comes last.
    QVERIFY(main->mnWindows->actions().last()->text().endsWith(QStringLiteral("Text Viewer")));
    main->CloseAll();
    // QTRY_VERIFY polls, because the windows close through events after CloseAll returns.
    QTRY_VERIFY(main->Children().isEmpty());
    QCOMPARE(main->menuBar()->actions().size(), 4);  // File, Windows, Debug (hidden), Help
}

void TMainWindowTest::optionsDialogLists() {
    const std::string first = "{11111111-2222-3333-4444-555555555555}";
    const std::string second = "{66666666-7777-8888-9999-AAAAAAAAAAAA}";
    {
        // With no adapter class registered, only "(Demo)" is offered, and accepting keeps the
        // current selection.
        TdlgOptions dialog;
        QCOMPARE(dialog.cbQltOpenApi->count(), 1);
        QCOMPARE(dialog.cbQltOpenApi->itemText(0), QStringLiteral("(Demo)"));
        dialog.accept();
        QCOMPARE(dialog.ChosenAdapter(), SelectedAdapter());
    }
    RegWriteString(THive::ClassesRoot, "CLSID\\" + first, "", "Forms 10g adapter");
    // A class without a description is listed by its GUID text. The stored selection is
    // preselected in the list.
    RegCreateKey(THive::ClassesRoot, "CLSID\\" + second);  // no description
    RegisterClassImplCategory(*ParseGuid(first), CATID_QltOpenApi);
    RegisterClassImplCategory(*ParseGuid(second), CATID_QltOpenApi);
    const std::string before = SelectedAdapter();
    SetSelectedAdapter(second);
    TdlgOptions dialog;
    QCOMPARE(dialog.cbQltOpenApi->count(), 3);
    QCOMPARE(dialog.cbQltOpenApi->itemText(1), QStringLiteral("Forms 10g adapter"));
    QCOMPARE(dialog.cbQltOpenApi->itemText(2), QString::fromStdString(second));
    QCOMPARE(dialog.cbQltOpenApi->currentIndex(), 2);
    // Choosing "(Demo)" keeps the previous selection instead of clearing it.
    dialog.cbQltOpenApi->setCurrentIndex(0);  // "(Demo)" keeps the selection
    dialog.accept();
    QCOMPARE(dialog.ChosenAdapter(), second);
    // The selection and the class registry entries are put back here because cleanup removes only
    // the user key.
    SetSelectedAdapter(before);
    RegDeleteKey(THive::ClassesRoot, "CLSID");
}

void TMainWindowTest::optionsCommand() {
    TFakePrompts prompts;
    const std::string other = "{11111111-2222-3333-4444-555555555555}";
    RegWriteString(THive::ClassesRoot, "CLSID\\" + other, "", "Other adapter");
    RegisterClassImplCategory(*ParseGuid(other), CATID_QltOpenApi);
    auto main = ShownMain();
    main->NewOperation();
    main->AddChild(new TfrmNvTextViewer);

    // The current adapter again: written, nothing closed.
    prompts.OnDialog = [](QDialog& dialog) {
        dialog.accept();
        return int(QDialog::Accepted);
    };
    main->OptionsCommand();
    QCOMPARE(main->Children().size(), 2);
    QVERIFY(prompts.Questions.isEmpty());
    QVERIFY(RegReadString(THive::CurrentUser, "Software\\Norvane\\Quillet", "QltGuid"));

    // Another adapter: asked first; Cancel changes nothing.
    prompts.OnDialog = [](QDialog& dialog) {
        // Index 1 is the only registered adapter, which differs from the empty current selection.
        static_cast<TdlgOptions&>(dialog).cbQltOpenApi->setCurrentIndex(1);
        dialog.accept();
        return int(QDialog::Accepted);
    };
    // Declining the question keeps the operation window and leaves the selection empty.
    prompts.ConfirmAnswer = false;
    main->OptionsCommand();
    QCOMPARE(prompts.Questions, QStringList{QStringLiteral(
                                    "You selected a different Oracle Forms Version\n\n"
                                    "Close all open Operations?")});
    QCOMPARE(OperationWindows(*main), 1);
    QCOMPARE(SelectedAdapter(), std::string());

    // OK: the operation windows go, the viewer stays, the choice is stored.
    prompts.ConfirmAnswer = true;
    // Confirming closes only the operation windows; the viewer stays and the new GUID is stored.
    main->OptionsCommand();
    QCOMPARE(OperationWindows(*main), 0);
    QCOMPARE(main->Children().size(), 1);
    QCOMPARE(SelectedAdapter(), other);
    QCOMPARE(RegReadString(THive::CurrentUser, "Software\\Norvane\\Quillet", "QltGuid"),
             std::optional<std::string>(other));
    // The global adapter state is reset so later tests start in demo mode.
    SetSelectedAdapter({});
    DestroyQltOpenApi();
    RegDeleteKey(THive::ClassesRoot, "CLSID");
}

void TMainWindowTest::helpContexts() {
    TFakePrompts prompts;
    auto main = ShownMain();
    // Help without a child window uses the context "main"; with an operation window active the
    // context is "frmOperation". In both cases the adapter version is the first query item.
    main->findChild<QAction*>(QStringLiteral("miOnlineHelp"))->trigger();
    main->NewOperation();
    main->findChild<QAction*>(QStringLiteral("miOnlineHelp"))->trigger();
    QCOMPARE(prompts.Urls.size(), 2);
    const QUrlQuery query(prompts.Urls[0]);
    QCOMPARE(query.queryItemValue(QStringLiteral("ctx")), QStringLiteral("main"));
    QVERIFY(prompts.Urls[0].path().endsWith(QStringLiteral("/help/main.html")));
    QCOMPARE(query.queryItemValue(QStringLiteral("openver")),
             QString::fromStdString(OpenApiVersionText()));
    QVERIFY(prompts.Urls[0].query().startsWith(QStringLiteral("openver=")));
    QCOMPARE(QUrlQuery(prompts.Urls[1]).queryItemValue(QStringLiteral("ctx")),
             QStringLiteral("frmOperation"));
}

void TMainWindowTest::engineLocaleStaysC() {
    // Setting C.UTF-8 first proves that KeepEngineLocale sets the character, number and collation
    // categories back to plain "C".
    std::setlocale(LC_ALL, "C.UTF-8");
    KeepEngineLocale();
    QCOMPARE(QByteArray(std::setlocale(LC_CTYPE, nullptr)), QByteArray("C"));
    QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), QByteArray("C"));
    QCOMPARE(QByteArray(std::setlocale(LC_COLLATE, nullptr)), QByteArray("C"));
}

void TMainWindowTest::startShowsHeldMessagesAndTheTrace() {
    TFakePrompts prompts;
    TWindowStart start;
    start.Trace = true;  // qlt -trace
    // A message held from before the window existed must be shown once the window runs, and the
    // -trace option must open the trace window.
    start.Messages = {
        "Error loading class {0}\r\n\r\nnot registered\r\n\r\nReverting to demo mode"};
    QStringList shown;
    QString traced;
    // The single-shot lambda runs inside the event loop of RunMainWindow. The processEvents calls
    // let the held messages and the trace output appear, and closing the window and quitting makes
    // RunMainWindow return.
    QTimer::singleShot(0, [&] {
        Trace(0, "a traced line");
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        shown = prompts.Messages;
        if (TfrmRlTrace* trace = TfrmRlTrace::Instance(); trace && trace->isVisible())
            traced = trace->Memo->toPlainText();
        MainWindow()->close();
        QCoreApplication::quit();
    });
    QCOMPARE(RunMainWindow({}, start), 0);
    QCOMPARE(shown, QStringList{QString::fromStdString(start.Messages[0])});
    QVERIFY2(traced.endsWith(QStringLiteral(" 00 a traced line")), qPrintable(traced));
    // Tracing is switched off again once the window has gone.
    QVERIFY(!TraceEnabled(0));
    // Once the window is gone, messages go to standard error again, not into a message box.
    ShowMessage("after the window");
    QCOMPARE(prompts.Messages.size(), 1);
}

// Entry point that the UI suite runner calls for this test class.
int RunMainWindowTests(int argc, char** argv) {
    TMainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"

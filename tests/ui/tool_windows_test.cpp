// The tool windows (batch compile progress, browse, text extraction, the display-texts
// script) on copies of the samples, through the qltf10 adapter registered for the suite.

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "client/qlt_open_api.h"
#include "fake_prompts.h"
#include "operations/database_display_texts.h"
#include "operations/file_source.h"
#include "operations/operation_extract.h"
#include "support/temp_dir.h"
#include "ui/dlg_database_display_text_options.h"
#include "ui/fr_progress_log.h"
#include "ui/frm_browse.h"
#include "ui/frm_extract_text.h"
#include "ui/frm_progress.h"
#include "ui/frm_text_viewer.h"
#include "ui/tool_windows.h"
#include "ui_suites.h"

namespace fs = std::filesystem;

namespace {

// The class identifier of the qltf10 adapter, which initTestCase selects after registering it.
constexpr const char* kQltf10ClassId = "{CE37E8AB-B185-4569-9395-663747E1DB6D}";

// Collects the lines of a progress log's list, top to bottom.
QStringList LogLines(const TfrProgressLog& log) {
    QStringList lines;
    for (int i = 0; i < log.lbLog->count(); ++i)
        lines << log.lbLog->item(i)->text();
    return lines;
}

// Collects one column of a tree's top-level rows, in row order.
QStringList Column(const QTreeWidget& list, int column) {
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts << list.topLevelItem(i)->text(column);
    return texts;
}

// Closes the windows a test left open and lets Qt delete them.
void DeleteClosedWindows() {
    // Only TfrmChild windows are closed; other top-level widgets are left alone.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmChild*>(w))
            w->close();
    // Sending the DeferredDelete events now frees the closed windows before the next test starts,
    // without waiting for an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Records the status column that a file list shows.
class TStatusList : public TFileListControl {
  public:
    // Rows holds the captions in the order they were added. Statuses gets one "caption: status"
    // entry per status change and never overwrites one, so a test can check every status a row
    // went through, such as "Compiled" and then "Done".
    int RowCount() override { return static_cast<int>(Rows.size()); }
    std::string RowCaption(int row) override { return Rows[static_cast<size_t>(row)]; }
    void SetRowStatus(int row, const std::string& text) override {
        Statuses.push_back(Rows[static_cast<size_t>(row)] + ": " + text);
    }
    void AddRow(const std::string& caption) override { Rows.push_back(caption); }

    std::vector<std::string> Rows;
    std::vector<std::string> Statuses;
};

}  // namespace

// cleanup runs after each test, so no window a test opened stays open for the next test.
class TToolWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup() { DeleteClosedWindows(); }

    void browseShowsTreeAndFilteredProperties();
    void browseOfMissingFileIsEmptyWithoutMessage();
    void extractListsAllFilesInOneWindow();
    void extractDisplayTextsNamesPropertyColumn();
    void displayTextsDialogEnablesOkAndTrims();
    void displayTextsScriptRemembersSettings();
    void batchCompileReportsEachFileAndGoesOn();
    void batchCompileRefusedConnectCompilesNothing();
    void closingDuringRunCancelsThenCloses();

  private:
    // The path of a file in the temporary copy of the samples.
    std::string File(const char* name) const { return (dir_->Path() / name).string(); }

    std::unique_ptr<TTempDir> dir_;
};

// Runs once before all tests: it prepares the files, then registers, selects and creates the
// adapter the windows use.
void TToolWindowsTest::initTestCase() {
    dir_ = std::make_unique<TTempDir>();
    // The samples compile only beside their libraries: all of them are copied.
    for (const auto& entry : fs::directory_iterator(QLT_SAMPLES))
        fs::copy_file(entry.path(), dir_->Path() / entry.path().filename());
    // A module with compile errors, and a file that is no module.
    fs::copy_file(fs::path(QLT_ENGINE_DATA) / "batch_compile_without_database/input/orders.fmb",
                  dir_->Path() / "broken.fmb");
    fs::copy_file(fs::path(QLT_ENGINE_DATA) / "batch_compile_without_database/input/notes.fmb",
                  dir_->Path() / "notes.fmb");
    // The paths are single-quoted for the shell, and all output is discarded. A status of 0 means
    // the registration succeeded.
    const std::string command = "'" QLT_QLTREGSVR "' '" QLT_QLTF10 "' >/dev/null 2>&1";
    QCOMPARE(std::system(command.c_str()), 0);
    // The adapter is selected before the API object is created; HasAdapter confirms that the
    // creation found it.
    SetSelectedAdapter(kQltf10ClassId);
    CreateQltOpenApi();
    QVERIFY(QltOpenApi().HasAdapter());
}

// Undoes initTestCase in reverse order: the API object first, then the adapter selection, then the
// temporary files.
void TToolWindowsTest::cleanupTestCase() {
    DestroyQltOpenApi();
    SetSelectedAdapter({});
    dir_.reset();
}

void TToolWindowsTest::browseShowsTreeAndFilteredProperties() {
    TFakePrompts prompts;
    // An empty file name opens no window.
    QVERIFY(ShowBrowse({}) == nullptr);
    const std::string file = File("orders.fmb");
    TfrmBrowse* browse = ShowBrowse(file);
    QVERIFY(browse);
    QCOMPARE(browse->windowTitle(), QStringLiteral("Browse ") + QString::fromStdString(file));
    QCOMPARE(browse->width(), 608);

    // The root is the file, expanded and selected: the module's own properties, by name.
    QCOMPARE(browse->tvFile->topLevelItemCount(), 1);
    QTreeWidgetItem* root = browse->tvFile->topLevelItem(0);
    QCOMPARE(root->text(0), QString::fromStdString(file));
    QVERIFY(root->isExpanded());
    QVERIFY(root->childCount() > 0);
    QCOMPARE(browse->tvFile->currentItem(), root);
    const QStringList names = Column(*browse->lvBrowse, 0);
    QVERIFY(names.contains(QStringLiteral("Name")));
    // The names are sorted case-sensitively by QString::compare; equality with the shown list
    // means the rows already come ordered by name.
    QStringList sorted = names;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    QCOMPARE(names, sorted);

    // "Numeric" shows numeric rows only: named values as "Name (n)", others as the number.
    browse->cbBrowseObjectType->setCurrentIndex(bfNumeric);
    QVERIFY(browse->lvBrowse->topLevelItemCount() > 0);
    // Matches a named value such as "X (-1)"; bare matches a plain number. Every Numeric row must
    // be one of the two.
    const QRegularExpression named(QStringLiteral("^.+ \\(-?\\d+\\)$"));
    const QRegularExpression bare(QStringLiteral("^-?\\d+$"));
    bool sawNamed = false;
    for (int i = 0; i < browse->lvBrowse->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = browse->lvBrowse->topLevelItem(i);
        QCOMPARE(row->text(1), QStringLiteral("Numeric"));
        QVERIFY2(named.match(row->text(2)).hasMatch() || bare.match(row->text(2)).hasMatch(),
                 qPrintable(row->text(2)));
        sawNamed = sawNamed || named.match(row->text(2)).hasMatch();
    }
    // At least one numeric value must show with its name.
    QVERIFY(sawNamed);

    // A child object lists its own properties; no selection and a new filter: empty.
    browse->cbBrowseObjectType->setCurrentIndex(bfAll);
    browse->tvFile->setCurrentItem(root->child(0));
    QVERIFY(browse->lvBrowse->topLevelItemCount() > 0);
    QVERIFY(Column(*browse->lvBrowse, 2) != QStringList());
    // With no current item, a new filter leaves the list empty instead of keeping the old rows.
    browse->tvFile->setCurrentItem(nullptr);
    browse->cbBrowseObjectType->setCurrentIndex(bfText);
    QCOMPARE(browse->lvBrowse->topLevelItemCount(), 0);

    // A value of several lines shows on one row and opens in a text viewer.
    QTreeWidgetItem* trigger = nullptr;
    // The search is recursive. The loop keeps only the first item whose text starts with
    // "Trigger".
    for (auto* item : browse->tvFile->findItems(QStringLiteral("Trigger"),
                                                Qt::MatchStartsWith | Qt::MatchRecursive))
        if (!trigger)
            trigger = item;
    QVERIFY(trigger);
    browse->tvFile->setCurrentItem(trigger);
    const QList<QTreeWidgetItem*> code =
        browse->lvBrowse->findItems(QStringLiteral("Trigger Text"), Qt::MatchExactly);
    QCOMPARE(code.size(), 1);
    // The multi-line code shows flattened on one row; ShowValue opens the full text without any
    // message.
    QVERIFY(!code[0]->text(2).contains(QLatin1Char('\n')));
    browse->ShowValue(code[0]);
    QVERIFY(prompts.Messages.isEmpty());
}

void TToolWindowsTest::browseOfMissingFileIsEmptyWithoutMessage() {
    TFakePrompts prompts;
    const std::string file = File("no-such-module.fmb");
    TfrmBrowse* browse = ShowBrowse(file);
    QCOMPARE(browse->windowTitle(), QStringLiteral("Browse ") + QString::fromStdString(file));
    // A file that cannot be read still opens a titled window, with an empty tree and list, and no
    // message is shown.
    QCOMPARE(browse->tvFile->topLevelItemCount(), 0);
    QCOMPARE(browse->lvBrowse->topLevelItemCount(), 0);
    QVERIFY(prompts.Messages.isEmpty());
}

void TToolWindowsTest::extractListsAllFilesInOneWindow() {
    // An empty file list opens no window.
    QVERIFY(ShowExtractText({}, emQuotedTexts) == nullptr);
    const std::vector<std::string> files = {File("products.fmb"), File("orders.fmb"),
                                            File("customers.fmb")};
    TfrmExtractText* window = ShowExtractText(files, emQuotedTexts);
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Extract Text"));
    QCOMPARE(window->width(), 608);
    QTreeWidgetItem* header = window->lvTexts->headerItem();
    QCOMPARE(header->text(2), QStringLiteral("Line"));
    // In this mode column 2 holds line numbers, so its header is right-aligned.
    QVERIFY(header->textAlignment(2) & Qt::AlignRight);

    // The rows come file by file, in list order; each line number is a positive number.
    QStringList order;
    // Consecutive repeats collapse, so products, products, orders becomes products, orders. Three
    // entries in list order mean each file's rows are contiguous and in the given order.
    for (const QString& name : Column(*window->lvTexts, 0))
        if (order.isEmpty() || order.last() != name)
            order << name;
    QCOMPARE(order, (QStringList{QStringLiteral("products.fmb"), QStringLiteral("orders.fmb"),
                                 QStringLiteral("customers.fmb")}));
    for (const QString& line : Column(*window->lvTexts, 2))
        QVERIFY(line.toInt() > 0);
    // The log keeps the lines of every file.
    const QString log = LogLines(*window->frProgressLog).join(QLatin1Char('\n'));
    for (const char* name : {"products.fmb", "orders.fmb", "customers.fmb"})
        QVERIFY2(log.contains(QLatin1String(name)), name);
}

void TToolWindowsTest::extractDisplayTextsNamesPropertyColumn() {
    TfrmExtractText* window =
        ShowExtractText({File("notes.fmb"), File("customers.fmb")}, emDisplayTexts);
    QTreeWidgetItem* header = window->lvTexts->headerItem();
    // In display-text mode column 2 names the property, left-aligned, instead of a line number.
    QCOMPARE(header->text(2), QStringLiteral("Property"));
    QVERIFY(header->textAlignment(2) & Qt::AlignLeft);
    QVERIFY(window->lvTexts->topLevelItemCount() > 0);
    QVERIFY(Column(*window->lvTexts, 2).contains(QStringLiteral("Prompt")));
    // notes.fmb is no module, so it gives no rows, and customers.fmb is still read after it.
    QVERIFY(!Column(*window->lvTexts, 0).contains(QStringLiteral("notes.fmb")));
    // The file that is no module is logged, and the next one is read.
    QVERIFY(LogLines(*window->frProgressLog)
                .filter(QRegularExpression(
                    QStringLiteral("^Error \\d+ .*loading form file .*notes\\.fmb$")))
                .size() == 1);
}

void TToolWindowsTest::displayTextsDialogEnablesOkAndTrims() {
    TdlgDatabaseDisplayTextOptions dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Database Display Texts Options"));
    QCOMPARE(dialog.cbFormName->currentText(), QStringLiteral("Module Name"));
    QCOMPARE(dialog.edTableName->maxLength(), 32);
    QCOMPARE(dialog.edLanguageCode->maxLength(), 32);
    struct Case {
        const char* name;
        bool ok;
    };
    // Names are trimmed, so " APP.TEXTS " is accepted. A semicolon, inner text after a space, or a
    // leading digit is refused, as is a blank name.
    const Case cases[] = {
        {"", false},           {"   ", false},         {"FORM_TEXTS", true},
        {" APP.TEXTS ", true}, {"TEXTS; DROP", false}, {"1TEXTS", false},
    };
    for (const Case& c : cases) {
        dialog.edTableName->setText(QString::fromLatin1(c.name));
        QVERIFY2(dialog.btnOk->isEnabled() == c.ok, c.name);
        // A refused name says why; a blank one says nothing.
        QCOMPARE(dialog.lblTableNameError->text().isEmpty(),
                 c.ok || QString::fromLatin1(c.name).trimmed().isEmpty());
    }
    // The spaces around the values test the trimming when the dialog is accepted.
    dialog.edTableName->setText(QStringLiteral("  FORM_TEXTS "));
    dialog.edLanguageCode->setText(QStringLiteral(" de "));
    dialog.cbFormName->setCurrentIndex(1);
    dialog.cbGenDelete->setChecked(true);
    dialog.show();
    // Return in the language code field accepts the dialog.
    QTest::keyClick(dialog.edLanguageCode, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Options.TableName, std::string("FORM_TEXTS"));
    QCOMPARE(dialog.Options.LanguageCode, std::string("de"));
    QCOMPARE(dialog.Options.FormNameSource, 1);
    // GenerateCreate was never checked in this dialog, so it stays false.
    QVERIFY(!dialog.Options.GenerateCreate);
    QVERIFY(dialog.Options.GenerateDelete);
}

void TToolWindowsTest::displayTextsScriptRemembersSettings() {
    TFakePrompts prompts;
    TfrProgressLog log;
    const std::vector<std::string> files = {File("customers.fmb"), File("orders.fmb")};

    // Cancelled: no viewer, nothing remembered.
    QVERIFY(ShowDatabaseDisplayTexts(nullptr, files, log) == nullptr);
    QCOMPARE(prompts.Dialogs, 1);
    QVERIFY(ReadDisplayTextOptions().TableName.empty());

    QString listed;
    // The handler fills the dialog like a user and clicks OK. Its return value stands for the
    // dialog's result.
    prompts.OnDialog = [&](QDialog& d) -> int {
        auto& dialog = static_cast<TdlgDatabaseDisplayTextOptions&>(d);
        listed = dialog.memoFiles->toPlainText();
        dialog.edTableName->setText(QStringLiteral("FORM_TEXTS"));
        dialog.cbFormName->setCurrentIndex(1);
        dialog.cbGenCreate->setChecked(true);
        dialog.btnOk->click();
        return dialog.result();
    };
    TfrmNvTextViewer* viewer = ShowDatabaseDisplayTexts(nullptr, files, log);
    QVERIFY(viewer);
    // The dialog lists the chosen files one per line, in the given order.
    QCOMPARE(listed, QString::fromStdString(files[0] + "\n" + files[1]));
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Database Display Texts"));
    const QString script = viewer->frame->Text();
    QVERIFY(script.contains(QStringLiteral("\n-- QLT Database Display Texts ")));
    QVERIFY(script.contains(QStringLiteral("CREATE TABLE FORM_TEXTS (")));
    // Each module's insert starts with its name without the extension.
    QVERIFY(script.contains(QStringLiteral("VALUES ('customers', ")));
    QVERIFY(script.contains(QStringLiteral("VALUES ('orders', ")));
    // GenerateDelete was left unchecked, so the script deletes nothing.
    QVERIFY(!script.contains(QStringLiteral("DELETE FROM")));
    QVERIFY(LogLines(log).size() > 2);

    // The next dialog starts from the settings of the last run.
    QStringList offered;
    // This handler only records what the dialog offers, then rejects it.
    prompts.OnDialog = [&](QDialog& d) -> int {
        auto& dialog = static_cast<TdlgDatabaseDisplayTextOptions&>(d);
        offered = QStringList{
            dialog.edTableName->text(), QString::number(dialog.cbFormName->currentIndex()),
            dialog.edLanguageCode->text(), QString::number(dialog.cbGenCreate->isChecked()),
            QString::number(dialog.cbGenDelete->isChecked())};
        return QDialog::Rejected;
    };
    QVERIFY(ShowDatabaseDisplayTexts(nullptr, files, log) == nullptr);
    // The table name, form name index and Create choice come back from the last run; the language
    // code was empty and Delete was unchecked.
    QCOMPARE(offered, (QStringList{QStringLiteral("FORM_TEXTS"), QStringLiteral("1"), QString(),
                                   QStringLiteral("1"), QStringLiteral("0")}));
    // One dialog from each of the three calls.
    QCOMPARE(prompts.Dialogs, 3);
}

void TToolWindowsTest::batchCompileReportsEachFileAndGoesOn() {
    TStatusList list;
    auto source = std::make_unique<TListViewFileSource>(&list);
    for (const char* name : {"broken.fmb", "notes.fmb", "customers.fmb"})
        source->AddFile(File(name));
    // A blank connect string compiles without a database.
    TfrmProgress* window = ShowBatchCompile(std::move(source), "   ");
    QCOMPARE(window->windowTitle(), QStringLiteral("Progress"));
    QCOMPARE(window->width(), 608);
    const QStringList log = LogLines(*window->frProgressLog);
    QVERIFY(log.filter(QStringLiteral("Cannot connect")).isEmpty());
    QCOMPARE(log.filter(QRegularExpression(
                            QStringLiteral("^Error \\d+ .*compiling form file .*broken\\.fmb$")))
                 .size(),
             1);
    QCOMPARE(log.filter(QRegularExpression(
                            QStringLiteral("^Error \\d+ .*loading form file .*notes\\.fmb$")))
                 .size(),
             1);
    // Each file's status while it is processed, then "Done".
    const auto has = [&](const std::string& status) {
        return std::find(list.Statuses.begin(), list.Statuses.end(), status) != list.Statuses.end();
    };
    QVERIFY(has(File("broken.fmb") + ": Compilation Error"));
    QVERIFY(has(File("notes.fmb") + ": Load Error"));
    QVERIFY(has(File("customers.fmb") + ": Compiled"));
    QVERIFY(has(File("customers.fmb") + ": Done"));
    // Compiling broken.fmb leaves its error file beside it.
    QVERIFY(fs::exists(dir_->Path() / "broken.err"));
    // ShowBatchCompile returns only after the run has ended, when Cancel is disabled again.
    QVERIFY(!window->frProgressLog->btnCancel->isEnabled());
}

void TToolWindowsTest::batchCompileRefusedConnectCompilesNothing() {
    TStatusList list;
    auto source = std::make_unique<TListViewFileSource>(&list);
    source->AddFile(File("customers.fmb"));
    const std::string missing = (dir_->Path() / "nothere.db").string();
    TfrmProgress* window = ShowBatchCompile(std::move(source), "  scott/tiger@" + missing + " ");
    const QStringList log = LogLines(*window->frProgressLog);
    QVERIFY2(!log.isEmpty() &&
                 log.first() == QString::fromStdString("Cannot connect to Oracle (scott/****@" +
                                                       missing + ")"),
             qPrintable(log.join(QLatin1Char('\n'))));
    QVERIFY(log.join(QLatin1Char('\n')).contains(QStringLiteral("tiger")) == false);
    // After the refused connect, no file is compiled.
    QVERIFY(std::find(list.Statuses.begin(), list.Statuses.end(),
                      File("customers.fmb") + ": Compiled") == list.Statuses.end());
}

void TToolWindowsTest::closingDuringRunCancelsThenCloses() {
    struct Case {
        const char* name;
        std::function<QWidget*(const std::vector<std::string>&)> run;
        std::function<TfrProgressLog*(QWidget*)> log;
    };
    const Case cases[] = {
        {"batch compile",
         [](const std::vector<std::string>& files) -> QWidget* {
             // No list control is passed here; the source only holds the file names.
             auto source = std::make_unique<TListViewFileSource>();
             for (const auto& f : files)
                 source->AddFile(f);
             auto* window = new TfrmProgress;
             window->show();
             // The zero-delay close fires from the event loop while the run is going, and the
             // window treats it as a user break.
             QTimer::singleShot(0, window, &QWidget::close);
             window->RunBatchCompile(std::move(source), {});
             return window;
         },
         [](QWidget* w) { return static_cast<TfrmProgress*>(w)->frProgressLog; }},
        {"extraction",
         [](const std::vector<std::string>& files) -> QWidget* {
             auto* window = new TfrmExtractText;
             window->show();
             QTimer::singleShot(0, window, &QWidget::close);
             window->ExtractFiles(files, emDisplayTexts);
             return window;
         },
         [](QWidget* w) { return static_cast<TfrmExtractText*>(w)->frProgressLog; }},
    };
    for (const Case& c : cases) {
        QPointer<QWidget> window =
            c.run({File("customers.fmb"), File("orders.fmb"), File("products.fmb")});
        QVERIFY2(window, c.name);
        // The close is held back while the run ends, so the window is still open when the run
        // returns.
        QVERIFY2(window->isVisible(), c.name);  // still open while the run ends
        const QStringList log = LogLines(*c.log(window));
        QVERIFY2(log.contains(QStringLiteral("Execution cancelled after User Break")), c.name);
        // products.fmb comes last, and the break stops the run before it is reached.
        QVERIFY2(log.filter(QStringLiteral("products.fmb")).isEmpty(), c.name);
        // Once the run has ended, the held-back close goes through. The QPointer is null if the
        // window has already been deleted.
        QTRY_VERIFY2(!window || !window->isVisible(), c.name);
    }
}

// main adds up the failure counts that qExec returns.
int RunToolWindowsTests(int argc, char** argv) {
    TToolWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tool_windows_test.moc"

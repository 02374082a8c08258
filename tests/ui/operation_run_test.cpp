// A real run in an operation window: the sample replace over copies of the sample modules
// through the registered qltf10 adapter, cancelled from the progress log between two files.

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "client/qlt_open_api.h"
#include "fake_prompts.h"
#include "support/temp_dir.h"
#include "ui/fr_progress_log.h"
#include "ui/frm_main.h"
#include "ui_suites.h"

namespace fs = std::filesystem;

namespace {

// Registers the qltf10 adapter with an external tool, selects it and opens the API, then drives a
// main window that loads a replace document over fresh copies of the samples. A slot on the
// progress log's list model reads each inserted line and clicks Cancel the first time a line
// starting with File " appears, so the cancel lands while the run is still in progress. The test
// then checks the log and compares every module's text before and after: only the first file may
// differ. The class id below is what SetSelectedAdapter takes to pick that adapter.
constexpr const char* kQltf10ClassId = "{CE37E8AB-B185-4569-9395-663747E1DB6D}";

// Maps each .fmb file name in dir (not recursively) to its whole text, so two snapshots compare
// per key with ==; other files such as the .qlo document are skipped.
std::map<std::string, std::string> Modules(const fs::path& dir) {
    std::map<std::string, std::string> modules;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".fmb")
            modules[entry.path().filename().string()] = ReadFileText(entry.path().string());
    return modules;
}

}  // namespace

class TOperationRunTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    void cancelBetweenFilesStopsAfterTheCurrentFile();
};

void TOperationRunTest::initTestCase() {
    const std::string command =
        std::string("'") + QLT_QLTREGSVR + "' '" + QLT_QLTF10 + "' >/dev/null 2>&1";
    // Both paths are single-quoted for the shell and all output is discarded; a nonzero exit fails
    // initTestCase, which stops the suite before the API is created.
    QCOMPARE(std::system(command.c_str()), 0);
    // The adapter must be selected before CreateQltOpenApi so that the created API finds it, which
    // HasAdapter then confirms.
    SetSelectedAdapter(kQltf10ClassId);
    CreateQltOpenApi();
    QVERIFY(QltOpenApi().HasAdapter());
}

void TOperationRunTest::cleanupTestCase() {
    // Tears down in the reverse order of initTestCase and leaves no adapter selected.
    DestroyQltOpenApi();
    SetSelectedAdapter("");
}

void TOperationRunTest::cancelBetweenFilesStopsAfterTheCurrentFile() {
    TFakePrompts prompts;  // confirms the modifying run
    TTempDir dir;
    // The copy also brings replace-customer.qlo into the temp folder, so the document's file names
    // resolve there and the sample originals are never written.
    for (const auto& entry : fs::directory_iterator(QLT_SAMPLES))
        fs::copy_file(entry.path(), dir.Path() / entry.path().filename());
    const auto before = Modules(dir.Path());

    // The document replaces "Customer" in customers.fmb, orders.fmb and products.fmb, in
    // that order.
    TfrmMain main({QString::fromStdString(dir.File("replace-customer.qlo"))});
    main.show();
    auto* log = main.findChild<TfrProgressLog*>();
    QVERIFY(log);
    // "Cancel" is pressed as soon as the first file's last line is shown.
    QStringList cancelledAfter;
    // rowsInserted fires synchronously as the run adds each line, so the click happens inside the
    // run; only the first inserted row is read, and a non-empty cancelledAfter stops any second
    // click.
    connect(log->lbLog->model(), &QAbstractItemModel::rowsInserted, log, [&](auto, int first, int) {
        const QString line = log->lbLog->item(first)->text();
        if (cancelledAfter.isEmpty() && line.startsWith(QStringLiteral("File \""))) {
            cancelledAfter << line;
            QVERIFY(log->btnCancel->isEnabled());
            log->btnCancel->click();
        }
    });
    // trigger returns only after the run has ended, so the checks below see its final state.
    main.findChild<QAction*>(QStringLiteral("miExecute"))->trigger();

    QCOMPARE(cancelledAfter.size(), 1);
    QVERIFY2(cancelledAfter[0].contains(QStringLiteral("customers.fmb\": saved")),
             qPrintable(cancelledAfter[0]));
    QStringList lines;
    for (int i = 0; i < log->lbLog->count(); ++i)
        lines << log->lbLog->item(i)->text();
    // Exactly one Processing file line shows the run stopped between files, before orders.fmb was
    // started.
    QCOMPARE(lines.filter(QStringLiteral("Processing file")).size(), 1);
    QVERIFY2(lines.contains(QStringLiteral("Execution cancelled after User Break")),
             qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(!log->btnCancel->isEnabled());

    const auto after = Modules(dir.Path());
    // Only customers.fmb was saved before Cancel; orders.fmb and products.fmb must match their
    // snapshot byte for byte.
    QVERIFY(after.at("customers.fmb") != before.at("customers.fmb"));
    QVERIFY(after.at("orders.fmb") == before.at("orders.fmb"));
    QVERIFY(after.at("products.fmb") == before.at("products.fmb"));
}

// Returns QTest's result, 0 when every test passed.
int RunOperationRunTests(int argc, char** argv) {
    TOperationRunTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "operation_run_test.moc"

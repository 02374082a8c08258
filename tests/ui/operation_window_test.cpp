// The operation editor through its widgets: the document round trip, the Action page's and the
// filter editor's rules, Check and Execute with their question, an edit-and-run over copies of
// the samples, and the Operation menu.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "client/qlt_open_api.h"
#include "core/nv_storage.h"
#include "fake_prompts.h"
#include "operations/project_document.h"
#include "operations/value_operators.h"
#include "qltf10_session.h"
#include "ui/dlg_make_project.h"
#include "ui/fr_element_selection.h"
#include "ui/fr_progress_log.h"
#include "ui/fr_select_files.h"
#include "ui/frm_main.h"
#include "ui/frm_operation.h"
#include "ui/hx_int_edit.h"
#include "ui_suites.h"

namespace {

// The number of the first property of `type` whose name is `name`.
int32_t PropNo(const std::string& name) {
    // Exercises the operation editor window by driving its widgets directly and inspecting both
    // the controls and the TOperationFindReplace that ControlsToOperation builds from them. One
    // TQltf10Session, created in initTestCase and reset in cleanupTestCase, keeps the adapter
    // registered for every test, and property and type numbers are looked up by name through the
    // open API. Tests that run operations work on TSampleCopies or TTempDir folders, and
    // TFakePrompts answers questions, dialogs and save requests in place of a user. The loop
    // covers indices 0 through GetFPMax inclusive and returns -1 when no name matches.
    for (int32_t p = 0; p <= QltOpenApi().GetFPMax(); ++p)
        if (QltOpenApi().GetFPName(p) == name)
            return p;
    return -1;
}

// Same search over object types, 0 through GetFFOMax inclusive; -1 means the name was not found.
int32_t TypeNo(const std::string& name) {
    for (int32_t t = 0; t <= QltOpenApi().GetFFOMax(); ++t)
        if (QltOpenApi().GetFFOName(t) == name)
            return t;
    return -1;
}

// Copies every row of the progress log, in order, so tests can use contains, filter and last on
// plain strings.
QStringList LogLines(const TfrmOperation& window) {
    QStringList lines;
    for (int i = 0; i < window.frProgressLog->lbLog->count(); ++i)
        lines << window.frProgressLog->lbLog->item(i)->text();
    return lines;
}

// Writes through the engine's own SaveTo, so the result is the reference file that the window's
// save must match byte for byte.
void WriteEngineDocument(const std::string& file, TOperationFindReplace& op) {
    TNvIniStorage storage(file);
    op.SaveTo(storage);
}

void ChooseText(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    // On a missing entry this records a failure naming the text and returns before
    // setCurrentIndex, so index -1 is never set.
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
}

// Ticks `prop` in the check list of the frame's chosen type.
void Tick(TfrElementSelection& frame, const QString& prop) {
    // Exact match only; a missing property records a failure naming it, otherwise the first
    // matching item is ticked.
    const auto items = frame.liObjEls->findItems(prop, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(prop));
    items.first()->setCheckState(Qt::Checked);
}

}  // namespace

class TOperationWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    void documentRoundTripKeepsEverySetting();
    void loadingAppliesTheReaderDefaultsAndWordExclusion();
    void actionPageLayoutAndEnabling();
    void multiLineSwitchesBetweenEditAndMemo();
    void filterEditor();
    void executeAsksOnlyBeforeChangingModules();
    void editAndReplaceOverSampleCopies();
    void operationMenuEnablingAndMakeProject();
    void valueLookupFillsItsTarget();
    void fileToolsOpenTheirWindows();
    void closingDuringARunStopsItThenCloses();

  private:
    // Holds the adapter registration for the whole suite; resetting it in cleanupTestCase ends it
    // after the last test.
    std::unique_ptr<TQltf10Session> session_;
};

void TOperationWindowTest::initTestCase() {
    session_ = std::make_unique<TQltf10Session>();
    // Registered is checked first so that a failed registration is reported as such rather than as
    // a missing adapter.
    QVERIFY(session_->Registered);
    QVERIFY(QltOpenApi().HasAdapter());
}

void TOperationWindowTest::cleanupTestCase() {
    session_.reset();
}

void TOperationWindowTest::documentRoundTripKeepsEverySetting() {
    const int32_t prompt = PropNo("Prompt");
    const int32_t width = PropNo("Width");
    const int32_t item = TypeNo("Item");
    const int32_t block = TypeNo("Block");
    // Every case below uses these numbers, so the test stops here if the adapter lacks any of the
    // names.
    QVERIFY(prompt >= 0 && width >= 0 && item > 0 && block > 0);
    struct Case {
        const char* name;
        std::function<void(TOperationFindReplace&)> fill;
    };
    // Together the cases cover text, numeric and boolean data, add object, and an operation with
    // no radio on the Action page; each is written by the engine, then loaded and resaved by the
    // window.
    const Case cases[] = {
        {"text replace, multi-line, filter, selection, listed files",
         [&](TOperationFindReplace& op) {
             op.Operation = opReplace;
             op.ListOnly = true;
             op.Description = "Customers become clients";
             op.Find = " Cust%";
             op.FindTCmp = ftLike;
             op.ReplMode = rmReplaceAll;
             op.TextReplMultiline = true;
             // CRLF here is the form ControlsToOperation produces from a multi-line memo, so the
             // window's save can reproduce it.
             op.Replace = "first\r\nsecond";
             op.BeginOfWord = true;
             op.Filter.ObjectType = item;
             op.Filter.ParentObjectType = block;
             TOpFilterRecord text;
             text.ParentProperty = true;
             text.Property = prompt;
             text.Type = qptText;
             text.OTC = otNotContains;
             text.Text = "X";
             text.IgnoreCase = true;
             // Add receives a heap copy of the record, so the local value is not shared with the
             // filter.
             op.Filter.Add(std::make_unique<TOpFilterRecord>(text));
             TOpFilterRecord number;
             number.Property = width;
             number.Type = qptNumeric;
             number.ONC1 = nc1Greater;
             number.Find = -5;
             number.ONC2 = nc2LessEqual;
             number.Find2 = 90;
             op.Filter.Add(std::make_unique<TOpFilterRecord>(number));
             op.Selection->SetSelected(0, prompt, true);
             op.Selection->SetSelected(item, PropNo("Hint"), true);
             auto files = std::make_unique<TListViewFileSource>();
             files->AddFile("customers.fmb");
             files->AddFile("/abs/orders.fmb");
             files->CurrentDir = "modules";
             op.Source = std::move(files);
         }},
        {"numeric set with compile and the extremes",
         [&](TOperationFindReplace& op) {
             op.Operation = opSet;
             op.DataType = qptNumeric;
             op.Compile = true;
             op.Connect = "scott/tiger@orders";
             op.ONC1 = nc1GreaterEqual;
             // The int32 extremes check that neither end is clamped by the window's numeric edits;
             // the minimum is written as a subtraction because 2147483648 does not fit in int.
             op.FindN = -2147483647 - 1;
             op.ONC2 = nc2Less;
             op.FindN2 = 2147483647;
             op.ONR = nrMultiply;
             op.ReplaceN = 7;
             op.Selection->SetSelected(0, width, true);
             op.Source = std::make_unique<TProjectFileSource>("all.qlp");
         }},
        {"boolean replace",
         [&](TOperationFindReplace& op) {
             op.Operation = opReplace;
             op.DataType = qptBoolean;
             op.FindB = false;
             op.ReplaceB = true;
             op.Source = std::make_unique<TListViewFileSource>();
         }},
        {"add object",
         [&](TOperationFindReplace& op) {
             op.Operation = opAddObject;
             op.AddObjCmd = acSubclassOlb;
             op.AddObjMode = amAddAlways;
             op.AddObjType = TypeNo("Alert");
             op.AddObjName = "ALERT_STOP";
             op.AddObjFilename = "stdlib.olb";
             op.AddObjFullPath = true;
             op.Source = std::make_unique<TListViewFileSource>();
         }},
        {"an operation that no radio shows",
         [&](TOperationFindReplace& op) {
             // With no radio for this operation, the window must carry these fields through
             // untouched to reproduce the engine's bytes.
             op.Operation = opSetCoordSys;
             op.CoordSys = 0;
             op.RealUnit = 2;
             op.DefaultFontScaling = false;
             op.CellWidth = 9;
             op.CellHeight = 18;
             op.Source = std::make_unique<TListViewFileSource>();
         }},
    };
    for (const Case& c : cases) {
        TTempDir dir;
        TFakePrompts prompts;
        // The document as the engine (and the command line's -save) writes it.
        TOperationFindReplace engine;
        TElementSelection selection;
        // Selection must point at a live object before fill calls op.Selection->SetSelected; the
        // local lasts for this iteration.
        engine.Selection = &selection;
        c.fill(engine);
        WriteEngineDocument(dir.File("engine.qlo"), engine);

        TfrmOperation first;
        first.LoadDocument(QString::fromStdString(dir.File("engine.qlo")));
        // Loading alone must not mark the window modified.
        QVERIFY2(!first.IsModified(), c.name);
        first.SetFileName(QString::fromStdString(dir.File("window.qlo")));
        first.SaveDocument();
        QVERIFY2(prompts.Messages.isEmpty(), c.name);
        const std::string written = ReadFileText(dir.File("window.qlo"));
        // Byte equality with the engine's file is the first half of the round trip; the second
        // compares the engine's reading of that file with what the reloaded window's controls
        // produce.
        QVERIFY2(written == ReadFileText(dir.File("engine.qlo")),
                 qPrintable(QString::fromLatin1(c.name) + ":\n" + QString::fromStdString(written)));

        TOperationFindReplace read;
        {
            TNvIniStorage storage(dir.File("engine.qlo"));
            QVERIFY(read.LoadFrom(storage));
        }
        TfrmOperation second;
        second.LoadDocument(QString::fromStdString(dir.File("window.qlo")));
        TOperationFindReplace shown;
        second.ControlsToOperation(shown);
        QVERIFY2(shown.Settings() == read.Settings(), c.name);
        // The title follows the file name of the last document loaded.
        QCOMPARE(second.windowTitle(),
                 QStringLiteral("Operation ") + QString::fromStdString(dir.File("window.qlo")));
    }
}

void TOperationWindowTest::loadingAppliesTheReaderDefaultsAndWordExclusion() {
    TTempDir dir;
    // A hand-written document holding only the fields under test, so every other parameter takes
    // the reader's default; the Header lines are those LoadDocument expects.
    const std::string head =
        "[Header]\nSignature=1363956804\nLibrary=" + QltOpenApi().GetLibName() +
        "\n[Parameters]\nOperation=1\n";
    // WholeWord and BeginOfWord are both set: the checks show the window keeps BeginOfWord, clears
    // WholeWord and keeps IgnoreCase.
    WriteFileText(dir.File("words.qlo"), head +
                                             "DataType=3\nWholeWord=1\nBeginOfWord=1\n"
                                             "IgnoreCase=1\n");
    // IgnoreCase is absent here, and the checks show this document loads as numeric with > as the
    // first comparison, which also enables the second one.
    WriteFileText(dir.File("numeric.qlo"), head + "DataType=2\nONC1=3\nFindN=4\n");
    TfrmOperation words;
    words.LoadDocument(QString::fromStdString(dir.File("words.qlo")));
    QVERIFY(words.cbBeginOfWord->isChecked());
    QVERIFY(!words.cbWholeWord->isChecked());
    QVERIFY(words.cbIgnoreCase->isChecked());

    TfrmOperation numeric;
    numeric.LoadDocument(QString::fromStdString(dir.File("numeric.qlo")));
    QVERIFY(!numeric.cbIgnoreCase->isChecked());
    QVERIFY(numeric.frElementSelection->rbNumeric->isChecked());
    QCOMPARE(numeric.cbONC1->currentText(), QStringLiteral(">"));
    QVERIFY(numeric.cbONC2->isEnabled());
    QVERIFY(!numeric.pnFindN->isHidden());
    QVERIFY(numeric.pnFindT->isHidden());
}

void TOperationWindowTest::actionPageLayoutAndEnabling() {
    TfrmOperation w;
    // A fresh window opens on the Files page with Find chosen, so ListOnly, Compile and Connect
    // start disabled, and no second numeric bound is available.
    QCOMPARE(w.pcMain->currentWidget(), w.tsFiles);
    QVERIFY(w.rbFind->isChecked());
    QVERIFY(!w.cbListOnly->isEnabled());
    QVERIFY(!w.cbCompile->isEnabled());
    QVERIFY(!w.edConnect->isEnabled());
    QVERIFY(w.cbIgnoreCase->isChecked());
    QVERIFY(w.rbLiteral->isChecked());
    QVERIFY(!w.cbReplFunc->isEnabled());
    QVERIFY(!w.cbONC2->isEnabled() && !w.edFindN2->isEnabled());
    QCOMPARE(w.edFindN->Min(), -2147483647 - 1);
    QVERIFY(!w.IsModified());

    // Choosing Set marks the window modified, hides the find text and fixes the replace mode to
    // Whole String.
    w.rbSet->click();
    QVERIFY(w.IsModified());
    QVERIFY(w.pnFindT->isHidden());
    QVERIFY(!w.pnReplaceT->isHidden());
    QCOMPARE(w.cbReplMode->currentText(), QStringLiteral("Whole String"));
    QVERIFY(!w.cbReplMode->isEnabled());
    QVERIFY(w.cbListOnly->isEnabled() && w.cbCompile->isEnabled());
    w.cbCompile->click();
    QVERIFY(w.edConnect->isEnabled());
    // Ticking ListOnly disables both Compile and Connect even though Compile is ticked.
    w.cbListOnly->click();
    QVERIFY(!w.cbCompile->isEnabled() && !w.edConnect->isEnabled());

    // The data type chosen on the properties page decides the value panels.
    w.frElementSelection->rbNumeric->click();
    w.pcMain->setCurrentWidget(w.tsAction);
    QVERIFY(w.pnFindN->isHidden() && !w.pnReplaceN->isHidden() && w.pnReplaceT->isHidden());
    w.rbReplace->click();
    QVERIFY(!w.pnFindN->isHidden() && !w.pnReplaceN->isHidden());
    // The second comparison opens only once a first bound is chosen, and its value edit only once
    // a second comparison is chosen.
    w.cbONC1->setCurrentIndex(nc1Greater);
    QVERIFY(w.cbONC2->isEnabled() && !w.edFindN2->isEnabled());
    w.cbONC2->setCurrentIndex(nc2Less);
    QVERIFY(w.edFindN2->isEnabled());

    w.frElementSelection->rbBoolean->click();
    // The boolean find and replace radios stay opposite: choosing a find value selects the other
    // replace value.
    w.rbFindFalse->click();
    QVERIFY(w.rbReplaceTrue->isChecked());
    w.rbFindTrue->click();
    QVERIFY(w.rbReplaceFalse->isChecked());

    w.frElementSelection->rbText->click();
    // Whole word and begin of word exclude each other: the later click wins and unticks the other.
    w.cbWholeWord->click();
    w.cbBeginOfWord->click();
    QVERIFY(w.cbBeginOfWord->isChecked() && !w.cbWholeWord->isChecked());
    w.cbWholeWord->click();
    QVERIFY(!w.cbBeginOfWord->isChecked());
    // An equality test disables the word options; the empty test also disables the find text and
    // the case option.
    w.cbFindTCmp->setCurrentIndex(ftEqual);
    QVERIFY(w.edFind->isEnabled() && !w.cbWholeWord->isEnabled());
    w.cbFindTCmp->setCurrentIndex(ftIsEmpty);
    QVERIFY(!w.edFind->isEnabled() && !w.cbIgnoreCase->isEnabled());
    // Calculate replaces the literal replace text and mode with a function choice.
    w.rbCalculate->click();
    QVERIFY(w.cbReplFunc->isEnabled() && !w.edReplace->isEnabled() && !w.cbReplMode->isEnabled());

    w.rbAddObject->click();
    QVERIFY(!w.pnAddObject->isHidden());
    w.edAddObjName->setText(QStringLiteral("X"));
    // Switching command clears the object name; for attaching a library the full path option stays
    // enabled while replicate and mode are disabled.
    w.cbAddObjCmd->setCurrentIndex(acAttachLibrary);
    QVERIFY(w.edAddObjName->text().isEmpty());
    QVERIFY(w.cbAddObjFullPath->isEnabled() && !w.cbAddObjReplicate->isEnabled());
    QVERIFY(!w.cbAddObjMode->isEnabled());
}

void TOperationWindowTest::multiLineSwitchesBetweenEditAndMemo() {
    TfrmOperation w;
    w.edReplace->setText(QStringLiteral("one"));
    // Turning multi-line on copies the one-line text into the memo; turning it off keeps only the
    // memo's first line in the edit.
    w.cbMultiline->click();
    QVERIFY(w.edReplace->isHidden() && !w.memoReplace->isHidden());
    QCOMPARE(w.memoReplace->toPlainText(), QStringLiteral("one"));
    w.memoReplace->setPlainText(QStringLiteral("one\ntwo"));
    w.cbMultiline->click();
    QCOMPARE(w.edReplace->text(), QStringLiteral("one"));
    // The memo keeps its full text when the edit still equals its first line; once the edit
    // differs, the memo is replaced by the edit's text.
    w.cbMultiline->click();
    QCOMPARE(w.memoReplace->toPlainText(), QStringLiteral("one\ntwo"));  // first line equal
    w.cbMultiline->click();
    w.edReplace->setText(QStringLiteral("other"));
    w.cbMultiline->click();
    QCOMPARE(w.memoReplace->toPlainText(), QStringLiteral("other"));

    TOperationFindReplace op;
    w.ControlsToOperation(op);
    QVERIFY(op.TextReplMultiline);
    w.memoReplace->setPlainText(QStringLiteral("a\nb"));
    TOperationFindReplace two;
    w.ControlsToOperation(two);
    // Memo lines are joined with CRLF in the operation, the form the engine stores.
    QCOMPARE(two.Replace, std::string("a\r\nb"));
}

void TOperationWindowTest::filterEditor() {
    TfrmOperation w;
    QVERIFY(!w.btnFilterAdd->isEnabled() && !w.btnFilterUpdate->isEnabled());
    // The type filter's first entry is the empty string, not an all-types label.
    QCOMPARE(w.cbFilterObjectType->itemText(0), QString());
    QVERIFY(w.cbFilterObjectType->findText(QStringLiteral("(all types)")) < 0);

    ChooseText(w.cbFilterProperty, QStringLiteral("Width"));
    QCOMPARE(w.stFilterCondition->currentWidget(), w.pnFilterNum);
    w.cbFilterONC1->setCurrentIndex(nc1Greater);
    w.edFilterFind->SetValue(5);
    // With > chosen the filter needs both bounds; = needs only the first, so the button stays
    // enabled after switching back.
    QVERIFY(!w.btnFilterAdd->isEnabled());  // no upper bound yet
    w.cbFilterONC2->setCurrentIndex(nc2LessEqual);
    w.edFilterFind2->SetValue(9);
    QVERIFY(w.btnFilterAdd->isEnabled());
    w.cbFilterONC1->setCurrentIndex(nc1Equal);
    QVERIFY(w.btnFilterAdd->isEnabled());
    w.btnFilterAdd->click();
    QVERIFY(w.IsModified());
    QCOMPARE(w.lvFilter->topLevelItemCount(), 1);
    // Column 1 shows whether the property is read on the object or on its parent.
    QCOMPARE(w.lvFilter->topLevelItem(0)->text(1), QStringLiteral("Object"));

    ChooseText(w.cbFilterProperty, QStringLiteral("Prompt"));
    QCOMPARE(w.stFilterCondition->currentWidget(), w.pnFilterText);
    QVERIFY(!w.btnFilterAdd->isEnabled());  // no comparison chosen
    w.edFilterText->setText(QStringLiteral("abc"));
    w.cbFilterIgnoreCase->setChecked(true);
    // With the empty test the typed text and case option are dropped: the record below keeps an
    // empty Text and IgnoreCase false.
    w.cbFilterOTC->setCurrentIndex(otIsEmpty);
    w.rbFilterParent->click();
    w.btnFilterAdd->click();
    QCOMPARE(w.lvFilter->topLevelItem(1)->text(1), QStringLiteral("Parent"));
    QCOMPARE(w.lvFilter->topLevelItem(1)->text(2),
             QString::fromStdString(FilterTextCmpName(otIsEmpty)));
    TOperationFindReplace op;
    w.ControlsToOperation(op);
    QCOMPARE(op.Filter.Count(), 2);
    QCOMPARE(op.Filter.Records(1).Text, std::string());
    QVERIFY(!op.Filter.Records(1).IgnoreCase);
    QVERIFY(op.Filter.Records(1).ParentProperty);

    // A row loads into the editor; Update writes it back, Delete removes it.
    w.lvFilter->topLevelItem(0)->setSelected(true);
    // Selecting a row loads it into the editor and enables Update and Delete; Update rewrites the
    // row's condition, shown as = 12 since the comparison was left at equal.
    QVERIFY(w.btnFilterUpdate->isEnabled() && w.btnFilterDelete->isEnabled());
    QCOMPARE(w.cbFilterProperty->currentText(), QStringLiteral("Width"));
    w.edFilterFind->SetValue(12);
    w.btnFilterUpdate->click();
    QCOMPARE(w.lvFilter->topLevelItem(0)->text(2), QStringLiteral("= 12"));
    // Delete removes the selected Width row, leaving the Prompt record, and both buttons are
    // disabled again.
    w.btnFilterDelete->click();
    QCOMPARE(w.lvFilter->topLevelItemCount(), 1);
    QVERIFY(!w.btnFilterUpdate->isEnabled() && !w.btnFilterDelete->isEnabled());
    TOperationFindReplace after;
    w.ControlsToOperation(after);
    QCOMPARE(after.Filter.Count(), 1);
    QCOMPARE(after.Filter.Records(0).Property, PropNo("Prompt"));
}

void TOperationWindowTest::executeAsksOnlyBeforeChangingModules() {
    struct Case {
        const char* name;
        const char* document;
        QRadioButton* TfrmOperation::*radio;  // null: as loaded
        bool listOnly;
        bool asks;
    };
    // asks is true only for the modifying operations; find and list only run at once.
    // ConfirmAnswer is false, so every asking case stops at the question and no sample changes.
    const Case cases[] = {
        {"find", "replace-customer.qlo", &TfrmOperation::rbFind, false, false},
        {"list only", "replace-customer.qlo", nullptr, true, false},
        {"replace", "replace-customer.qlo", nullptr, false, true},
        {"set", "replace-customer.qlo", &TfrmOperation::rbSet, false, true},
        {"add object", "add-alert.qlo", nullptr, false, true},
        {"delete object", "delete-key-exit.qlo", nullptr, false, true},
    };
    const QString startDir = QDir::currentPath();
    for (const Case& c : cases) {
        TSampleCopies samples;
        TFakePrompts prompts;
        prompts.ConfirmAnswer = false;
        const std::string before = samples.Text("customers.fmb");
        TfrmOperation w;
        w.LoadDocument(samples.File(c.document));
        if (c.radio)
            (w.*c.radio)->click();
        if (c.listOnly)
            w.cbListOnly->click();
        w.btnGo->click();
        // Go moves to the progress page even when the question is declined.
        QCOMPARE(w.pcMain->currentWidget(), w.tsProgress);
        QVERIFY2(prompts.Messages.isEmpty(), qPrintable(prompts.Messages.join('\n')));
        QCOMPARE(prompts.Questions.size(), c.asks ? 1 : 0);
        if (c.asks) {
            QCOMPARE(prompts.Questions[0],
                     QStringLiteral("This action will modify the selected forms.\n"
                                    "Click OK to proceed."));
            // A declined question must not be logged as a failed check.
            QVERIFY2(!LogLines(w).contains(QStringLiteral("Check failed")), c.name);
        } else {
            // Run from the document's folder, as the command line is: names as written.
            QVERIFY2(LogLines(w).contains(QStringLiteral("Processing file \"customers.fmb\"")),
                     qPrintable(LogLines(w).join('\n')));
        }
        // The run may work from the document's folder, but the working directory must be restored
        // in every case.
        QCOMPARE(QDir::currentPath(), startDir);
        QVERIFY2(samples.Text("customers.fmb") == before, c.name);
    }
}

void TOperationWindowTest::editAndReplaceOverSampleCopies() {
    TSampleCopies samples;
    TFakePrompts prompts;
    TfrmOperation w;
    // The .pll file is dropped with two modules, yet only the two .fmb files become rows.
    w.DropFiles(
        {samples.File("customers.fmb"), samples.File("ordlib.pll"), samples.File("orders.fmb")});
    QCOMPARE(w.frSelectFiles->RowCount(), 2);
    QCOMPARE(w.frSelectFiles->StatusAt(0), QStringLiteral("To Do"));
    Tick(*w.frElementSelection, QStringLiteral("Prompt"));
    w.pcMain->setCurrentWidget(w.tsAction);
    w.rbReplace->click();
    QTest::keyClicks(w.edFind, QStringLiteral("Customer"));
    // Ignore case starts ticked, so this click turns it off and the find for Customer is
    // case-sensitive.
    w.cbIgnoreCase->click();
    QTest::keyClicks(w.edReplace, QStringLiteral("Client"));

    // Check neither asks nor writes: orders.fmb still has its Customer prompt afterwards.
    w.btnCheck->click();
    QCOMPARE(LogLines(w).last(), QStringLiteral("Check successful"));
    QVERIFY(prompts.Questions.isEmpty());
    const std::string customers = samples.Text("customers.fmb");
    QVERIFY(samples.Text("orders.fmb").find("Prompt=\"Customer\"") != std::string::npos);

    // Execute asks once and the fake prompts confirm; orders.fmb is rewritten while customers.fmb
    // stays identical under the case-sensitive find.
    w.miExecute->trigger();
    QCOMPARE(prompts.Questions.size(), 1);
    const QString log = LogLines(w).join('\n');
    QVERIFY2(log.contains(QStringLiteral("Client")), qPrintable(log));
    QVERIFY(samples.Text("orders.fmb").find("Prompt=\"Client\"") != std::string::npos);
    QVERIFY(samples.Text("orders.fmb").find("Prompt=\"Customer\"") == std::string::npos);
    QCOMPARE(samples.Text("customers.fmb"), customers);
    QCOMPARE(w.frSelectFiles->StatusAt(1), QStringLiteral("Done"));
    // The progress bar is hidden again once the run ends.
    QVERIFY(!w.frProgressLog->pbProgress->isVisible());

    // Saved and loaded again, the window runs the same operation: nothing is left to replace.
    w.SetFileName(samples.File("edited.qlo"));
    w.SaveDocument();
    TfrmOperation again;
    again.LoadDocument(samples.File("edited.qlo"));
    QCOMPARE(again.edReplace->text(), QStringLiteral("Client"));
    QCOMPARE(again.frElementSelection->lvProps->topLevelItemCount(), 1);
}

void TOperationWindowTest::operationMenuEnablingAndMakeProject() {
    TSampleCopies samples;
    TFakePrompts prompts;
    TfrmOperation w;
    // Enabling is computed in aboutToShow, so the signal is emitted by hand before each check.
    emit w.mnOperation->aboutToShow();
    QVERIFY(w.miCheck->isEnabled() && w.miExecute->isEnabled());
    // With no files listed, every file tool is disabled while Check and Execute stay enabled.
    for (QAction* a : {w.miBrowse, w.miExtractQuoted, w.miExtractDisplay, w.miDatabaseDisplayTexts,
                       w.miBatchCompile, w.miMakeProject})
        QVERIFY(!a->isEnabled());

    w.LoadDocument(samples.File("find-customer.qlo"));
    emit w.frSelectFiles->pmFiles->aboutToShow();
    // The popup's browse needs a selected row; the extractions and Make Project need only listed
    // rows.
    QVERIFY(!w.miPopupBrowse->isEnabled() && w.miPopupExtractQuoted->isEnabled());
    QVERIFY(w.miMakeProject->isEnabled() && !w.miBrowse->isEnabled());
    w.frSelectFiles->lvFiles->topLevelItem(0)->setSelected(true);
    emit w.mnOperation->aboutToShow();
    QVERIFY(w.miBrowse->isEnabled() && w.miPopupBrowse->isEnabled());

    // A project keeps the rows but disables the list.
    w.edProjectFile->setText(QStringLiteral("some.qlp"));
    // A project name disables the list and its buttons while keeping the rows; clearing it enables
    // them again.
    QVERIFY(!w.frSelectFiles->lvFiles->isEnabled() && !w.frSelectFiles->btnClear->isEnabled());
    QVERIFY(!w.frSelectFiles->btnDelete->isEnabled());
    w.edProjectFile->clear();
    QVERIFY(w.frSelectFiles->btnDelete->isEnabled());

    // Make Project: the files that match the find, written as a project.
    const std::string before = samples.Text("customers.fmb");
    // OK must start disabled (otherwise the handler rejects); choosing the not-matching files must
    // enable it, and only then is the dialog accepted.
    prompts.OnDialog = [](QDialog& dialog) {
        auto& make = dynamic_cast<TdlgMakeProject&>(dialog);
        if (make.btnOK->isEnabled())
            return int(QDialog::Rejected);
        make.rbNotMatching->click();
        return make.btnOK->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    // SaveAnswer is the file name the save prompt returns.
    prompts.SaveAnswer = samples.File("rest.qlp");
    w.miMakeProject->trigger();
    QCOMPARE(prompts.Dialogs, 1);
    const TProjectDocument project = LoadProjectDocument(samples.File("rest.qlp").toStdString());
    // Writing the project logs a written with line and leaves the modules untouched.
    QVERIFY(!LogLines(w).filter(QStringLiteral("written with")).isEmpty());
    QCOMPARE(samples.Text("customers.fmb"), before);
    // The customers and orders forms mention customers; the products form does not.
    QStringList names;
    // Paths are stripped so the check does not depend on how the project stores its file names.
    for (const std::string& file : project.Files)
        names << QFileInfo(QString::fromStdString(file)).fileName();
    QVERIFY2(names.contains(QStringLiteral("products.fmb")), qPrintable(names.join(' ')));
    QVERIFY(!names.contains(QStringLiteral("customers.fmb")));
    QVERIFY(!names.contains(QStringLiteral("orders.fmb")));
}

void TOperationWindowTest::valueLookupFillsItsTarget() {
    TFakePrompts prompts;
    TfrmOperation w;
    w.frElementSelection->rbNumeric->click();
    int offered = 0;
    // The lookup dialog is found by its list's object name; the handler picks the second offered
    // value and rejects if fewer than two are shown.
    prompts.OnDialog = [&](QDialog& dialog) {
        auto* values = dialog.findChild<QTreeWidget*>(QStringLiteral("lvValues"));
        offered = values->topLevelItemCount();
        if (offered < 2)
            return int(QDialog::Rejected);
        values->setCurrentItem(values->topLevelItem(1));
        return int(QDialog::Accepted);
    };
    w.cbONC1->setCurrentIndex(nc1Greater);
    w.cbONC2->setCurrentIndex(nc2Less);  // the second value becomes the target
    w.btnLookupFind->click();
    QVERIFY(offered >= 2);
    // The picked value, 1, lands in the second bound while the first stays 0, and FLookupTarget
    // records the edit that was filled.
    QCOMPARE(w.edFindN2->Value(), 1);
    QCOMPARE(w.edFindN->Value(), 0);
    QCOMPARE(w.FLookupTarget, w.edFindN2);
    QVERIFY(w.IsModified());

    // Cancel changes nothing.
    prompts.OnDialog = [](QDialog&) { return int(QDialog::Rejected); };
    w.edReplaceN->SetValue(3);
    w.btnLookupReplace->click();
    // A rejected lookup leaves the target's value as it was.
    QCOMPARE(w.edReplaceN->Value(), 3);
}

void TOperationWindowTest::fileToolsOpenTheirWindows() {
    TSampleCopies samples;
    TFakePrompts prompts;
    TfrmMain main({samples.File("replace-customer.qlo")});
    main.show();
    // The main window opens the document from its argument list, and the operation window becomes
    // the active child.
    auto* w = qobject_cast<TfrmOperation*>(main.ActiveChild());
    QVERIFY(w);
    // Counts children by exact class name from Qt's meta-object, so subclasses of a class are not
    // counted.
    const auto windows = [&main](const char* className) {
        int n = 0;
        for (TfrmChild* child : main.Children())
            n += QByteArray(child->metaObject()->className()) == className;
        return n;
    };
    w->frSelectFiles->lvFiles->topLevelItem(1)->setSelected(true);
    w->miBrowse->trigger();
    QCOMPARE(windows("TfrmBrowse"), 1);
    // Row 1 is orders.fmb, so the browse window's title ends with it.
    QVERIFY(main.ActiveChild()->windowTitle().endsWith(QStringLiteral("orders.fmb")));
    // With a project named, the extractions still take the listed rows.
    w->edProjectFile->setText(QStringLiteral("missing.qlp"));
    w->miExtractQuoted->trigger();
    w->miPopupExtractDisplay->trigger();
    QCOMPARE(windows("TfrmExtractText"), 2);
    w->edProjectFile->clear();
    w->miBatchCompile->trigger();
    QCOMPARE(windows("TfrmProgress"), 1);
    w->miDatabaseDisplayTexts->trigger();  // the dialog is cancelled
    QCOMPARE(prompts.Dialogs, 1);
    QCOMPARE(windows("TfrmNvTextViewer"), 0);
    // A cancelled dialog opens no viewer and shows no message.
    QVERIFY2(prompts.Messages.isEmpty(), qPrintable(prompts.Messages.join('\n')));
}

void TOperationWindowTest::closingDuringARunStopsItThenCloses() {
    TSampleCopies samples;
    TFakePrompts prompts;
    // The yes/no/cancel question raised on close is answered No.
    prompts.YesNoCancelAnswer = TAnswer::No;
    const std::string orders = samples.Text("orders.fmb");
    TfrmMain main({samples.File("replace-customer.qlo")});
    main.show();
    auto* w = qobject_cast<TfrmOperation*>(main.ActiveChild());
    QVERIFY(w);
    bool closed = false;
    // Closes the subwindow from inside the run as soon as a line starting with File " is logged;
    // closed limits this to one close.
    connect(w->frProgressLog->lbLog->model(), &QAbstractItemModel::rowsInserted, w, [&] {
        if (!closed && LogLines(*w).last().startsWith(QStringLiteral("File \""))) {
            closed = true;
            main.mdiArea->currentSubWindow()->close();
        }
    });
    w->Execute(false);
    // Execute returns only after the run, so closed must already be set.
    QVERIFY(closed);
    QCOMPARE(main.Children().size(), 1);  // not while the run is on the stack
    // QTRY_COMPARE processes events while it retries, which lets the deferred close finish and
    // remove the child.
    QTRY_COMPARE(main.Children().size(), 0);
    // The run stopped before orders.fmb, so its text is unchanged.
    QCOMPARE(samples.Text("orders.fmb"), orders);
}

// Returns QTest's result, 0 when every test passed.
int RunOperationWindowTests(int argc, char** argv) {
    TOperationWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "operation_window_test.moc"

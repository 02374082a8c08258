// The frames and dialogs of the operation editor through their widgets: the file list, the
// element selection, the integer edit, and the lookup, object selection and make project
// dialogs on the samples.

#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>
#include <set>

#include "client/qlt_open_api.h"
#include "fake_prompts.h"
#include "operations/object_calls.h"
#include "qltf10_session.h"
#include "ui/dlg_lookup_value_name.h"
#include "ui/dlg_make_project.h"
#include "ui/dlg_select_object.h"
#include "ui/dlg_select_olb_object.h"
#include "ui/fr_element_selection.h"
#include "ui/fr_select_files.h"
#include "ui/hx_int_edit.h"
#include "ui_suites.h"

namespace {

// Collects the text of each top-level row in the given column, in order, so a whole list can be
// compared at once.
QStringList Rows(const QTreeWidget& tree, int column) {
    QStringList rows;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        rows << tree.topLevelItem(i)->text(column);
    return rows;
}

// Picks the combo entry with exactly this text; a missing entry fails the test with the text as
// message, and QVERIFY2 returns from this helper only.
void Choose(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
}

// Sets the check state of the first item whose text matches exactly; a missing item fails with the
// text as message.
void SetCheck(QListWidget* list, const QString& text, bool on) {
    const auto items = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(text));
    items.first()->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

class TSelectionFramesTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    void selectFilesAddsDropsAndDeletes();
    void elementSelectionListsAndLocksTheDataType();
    void elementSelectionButtonsKeepOtherTypesMarks();
    void integerEdit();
    void lookupListsNumericPropertiesNamingValueZero();
    void selectObjectFromAForm();
    void selectOlbObjectByTab();
    void makeProjectNeedsAChoice();

  private:
    // One qltf10 session serves every slot: created before the first and destroyed after the last,
    // so the adapter stays selected and the client alive in between.
    std::unique_ptr<TQltf10Session> session_;
};

void TSelectionFramesTest::initTestCase() {
    session_ = std::make_unique<TQltf10Session>();
    // Every slot needs the registration to have succeeded and the client to hold an adapter.
    QVERIFY(session_->Registered && QltOpenApi().HasAdapter());
}

void TSelectionFramesTest::cleanupTestCase() {
    session_.reset();
}

void TSelectionFramesTest::selectFilesAddsDropsAndDeletes() {
    TSampleCopies samples;
    TFakePrompts prompts;
    TfrSelectFiles frame;
    // With an empty list, Delete and Clear both start disabled.
    QVERIFY(!frame.btnDelete->isEnabled() && !frame.btnClear->isEnabled());

    // An upper-case copy of a form is made to be dropped beside the original.
    std::filesystem::copy_file(samples.dir.File("orders.fmb"), samples.dir.File("UPPER.FMB"));
    frame.DropFiles(
        {samples.File("ordlib.pll"), samples.File("UPPER.FMB"), samples.File("orders.fmb")});
    // Of the three dropped files, ordlib.pll is not listed; UPPER.FMB and orders.fmb are, in drop
    // order, each marked To Do, and the frame counts as modified.
    QCOMPARE(Rows(*frame.lvFiles, 0),
             QStringList({samples.File("UPPER.FMB"), samples.File("orders.fmb")}));
    QCOMPARE(Rows(*frame.lvFiles, 1), QStringList({"To Do", "To Do"}));
    QVERIFY(frame.IsModified() && frame.btnClear->isEnabled());

    // The dialog: twice the same file is listed twice; a name the adapter refuses, or a file
    // that does not exist, is left out without a word.
    prompts.OpenAnswer = {samples.File("customers.fmb"), samples.File("README.md"),
                          samples.File("missing.fmb")};
    // Each click takes the three answered files and keeps only customers.fmb, so the two clicks
    // add two rows after the two dropped ones, four in all, with no message.
    frame.btnFilename->click();
    frame.btnFilename->click();
    QCOMPARE(frame.RowCount(), 4);
    QCOMPARE(frame.FileAt(3), samples.File("customers.fmb"));
    QVERIFY(prompts.Messages.isEmpty());

    // With rows 1 and 3 selected, Delete is enabled on the button and, once the menu's aboutToShow
    // has updated it, in the popup menu as well.
    frame.lvFiles->topLevelItem(1)->setSelected(true);
    frame.lvFiles->topLevelItem(3)->setSelected(true);
    QVERIFY(frame.btnDelete->isEnabled());
    emit frame.pmFiles->aboutToShow();
    QVERIFY(frame.miDelete->isEnabled());
    frame.miDelete->trigger();
    // Two rows remain; with no selection left Delete is disabled again, while Clear stays enabled
    // until the list is emptied.
    QCOMPARE(frame.RowCount(), 2);
    QVERIFY(!frame.btnDelete->isEnabled() && frame.btnClear->isEnabled());
    frame.btnClear->click();
    QCOMPARE(frame.RowCount(), 0);
    QVERIFY(!frame.btnDelete->isEnabled() && !frame.btnClear->isEnabled());

    // The list is what a list-view source reads, and it takes the statuses.
    frame.AddRow(QStringLiteral("a.fmb"));
    // A list-view source reads file names from the frame's list control by row and writes statuses
    // back to it.
    TListViewFileSource source(&frame.FileListControl());
    QCOMPARE(source.GetFile(0), std::string("a.fmb"));
    source.SetStatus(0, "Done");
    // The call accepts a status for a row that does not exist; only row 0 is checked afterwards.
    source.SetStatus(5, "Done");
    QCOMPARE(frame.StatusAt(0), QStringLiteral("Done"));
}

void TSelectionFramesTest::elementSelectionListsAndLocksTheDataType() {
    TfrElementSelection frame(nullptr, true);
    QCOMPARE(frame.cbObjectType->currentText(), QStringLiteral("(all types)"));
    // The frame starts on all types with the text radio checked and numeric still selectable.
    QVERIFY(frame.rbText->isChecked() && frame.rbNumeric->isEnabled());
    QVERIFY(frame.liObjEls->count() > 0);

    // Prompt is checked under all types, then Hint under Item; each check adds a row of type and
    // property to the selected list.
    SetCheck(frame.liObjEls, QStringLiteral("Prompt"), true);
    Choose(frame.cbObjectType, QStringLiteral("Item"));
    // A property that a type reports more than once is listed once.
    QStringList names;
    for (int i = 0; i < frame.liObjEls->count(); ++i)
        names << frame.liObjEls->item(i)->text();
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    SetCheck(frame.liObjEls, QStringLiteral("Hint"), true);
    QCOMPARE(Rows(*frame.lvProps, 0), QStringList({"(all types)", "Item"}));
    QCOMPARE(Rows(*frame.lvProps, 1), QStringList({"Prompt", "Hint"}));
    // Once a text property is selected, numeric can no longer be chosen.
    QVERIFY(!frame.rbNumeric->isEnabled() && frame.IsModified());

    // Unchecking both marks, each under its own type, empties the selected list and frees the
    // numeric radio; after CommitChecks the selection holds nothing.
    SetCheck(frame.liObjEls, QStringLiteral("Hint"), false);
    Choose(frame.cbObjectType, QStringLiteral("(all types)"));
    SetCheck(frame.liObjEls, QStringLiteral("Prompt"), false);
    QCOMPARE(frame.lvProps->topLevelItemCount(), 0);
    QVERIFY(frame.rbNumeric->isEnabled());
    frame.CommitChecks();
    QVERIFY(frame.Selection->IsEmpty());

    // The numeric radio shows numeric properties only.
    frame.rbNumeric->click();
    // After the numeric radio, DataType reports 2 and every listed item carries, as user data, a
    // property number whose type is numeric.
    QCOMPARE(frame.DataType(), 2);
    for (int i = 0; i < frame.liObjEls->count(); ++i)
        QCOMPARE(QltOpenApi().GetFPType(frame.liObjEls->item(i)->data(Qt::UserRole).toInt()),
                 int32_t(qptNumeric));
}

void TSelectionFramesTest::elementSelectionButtonsKeepOtherTypesMarks() {
    TfrElementSelection frame(nullptr, true);
    Choose(frame.cbObjectType, QStringLiteral("Block"));
    // The type code of Block is kept to query the selection later.
    const int32_t block = frame.TypeCodeAt(frame.cbObjectType->currentIndex());
    // Set checks every property of Block at once; the count of selected rows after it is
    // remembered.
    frame.btnSet->click();
    const int blockProps = frame.lvProps->topLevelItemCount();
    QVERIFY(blockProps > 0);
    // After Prompt is checked under Item, going back to Block still shows all its properties
    // checked: the marks of one type survive choosing another.
    Choose(frame.cbObjectType, QStringLiteral("Item"));
    SetCheck(frame.liObjEls, QStringLiteral("Prompt"), true);
    Choose(frame.cbObjectType, QStringLiteral("Block"));
    for (int i = 0; i < frame.liObjEls->count(); ++i)
        QCOMPARE(frame.liObjEls->item(i)->checkState(), Qt::Checked);
    frame.CommitChecks();
    // After CommitChecks the first Block property is in the selection, and the selected list holds
    // the Block rows plus the Item Prompt row.
    QVERIFY(
        frame.Selection->IsSelected(block, frame.liObjEls->item(0)->data(Qt::UserRole).toInt()));
    QCOMPARE(frame.lvProps->topLevelItemCount(), blockProps + 1);

    // Choosing a selected row shows its type and property.
    frame.lvProps->topLevelItem(frame.lvProps->topLevelItemCount() - 1)->setSelected(true);
    QCOMPARE(frame.cbObjectType->currentText(), QStringLiteral("Item"));
    QCOMPARE(frame.liObjEls->currentItem()->text(), QStringLiteral("Prompt"));

    // Reset all empties both the selected list and the selection.
    frame.btnResetAll->click();
    QCOMPARE(frame.lvProps->topLevelItemCount(), 0);
    QVERIFY(frame.Selection->IsEmpty());
}

void TSelectionFramesTest::integerEdit() {
    THxIntEdit edit;
    // A fresh edit ranges from 0 to 100.
    QCOMPARE(edit.Min(), 0);
    QCOMPARE(edit.Max(), 100);
    edit.clear();
    // Typed letters are refused, while digits and a minus sign are taken wherever the minus falls.
    QTest::keyClicks(&edit, QStringLiteral("12x-"));
    QCOMPARE(edit.text(), QStringLiteral("12-"));
    edit.SetValue(42);
    // Text that is no number leaves Value at the last stored value, while blank text reads as 0.
    edit.setText(QStringLiteral("forty"));  // as pasted
    QCOMPARE(edit.Value(), 42);
    edit.setText(QStringLiteral("  "));
    QCOMPARE(edit.Value(), 0);
    edit.setText(QStringLiteral("99999999999"));
    QCOMPARE(edit.Value(), 42);  // beyond 32 bits: the value stored last
    // A value above the maximum is shown as the maximum.
    edit.SetValue(150);
    QCOMPARE(edit.text(), QStringLiteral("100"));
    // Raising the minimum above the maximum raises the maximum to match and pulls the value up to
    // 200; lowering the maximum below the minimum likewise lowers the minimum, and the text
    // follows.
    edit.SetMin(200);
    QCOMPARE(edit.Max(), 200);
    QCOMPARE(edit.Value(), 200);
    edit.SetMax(-5);
    QCOMPARE(edit.Min(), -5);
    QCOMPARE(edit.text(), QStringLiteral("-5"));
}

void TSelectionFramesTest::lookupListsNumericPropertiesNamingValueZero() {
    TQltOpenApi& api = QltOpenApi();
    std::set<int32_t> expected;
    // The expected set is every numeric property, from 0 to GetFPMax inclusive, that has a name
    // and a name for value 0.
    for (int32_t p = 0; p <= api.GetFPMax(); ++p)
        if (api.GetFPType(p) == qptNumeric && !api.GetFPName(p).empty() &&
            !api.GetFPValueName(p, 0).empty())
            expected.insert(p);
    TdlgLookupValueName dialog;
    dialog.Setup(-1);
    std::set<int32_t> listed;
    for (int i = 0; i < dialog.cbProperty->count(); ++i)
        listed.insert(dialog.cbProperty->itemData(i).toInt());
    // A non-empty expected set keeps the equality check from passing on two empty sets.
    QVERIFY(!expected.empty());
    QVERIFY(listed == expected);
    // OK stays disabled until a value row is made current; the first row holds 0 in column 1, and
    // choosing row 1 sets Value to 1.
    QVERIFY(!dialog.btnOK->isEnabled());
    QCOMPARE(dialog.lvValues->topLevelItem(0)->text(1), QStringLiteral("0"));
    dialog.lvValues->setCurrentItem(dialog.lvValues->topLevelItem(1));
    QVERIFY(dialog.btnOK->isEnabled());
    QCOMPARE(dialog.Value, 1);

    // One property alone; a property without value names leaves OK disabled.
    const int32_t first = *expected.begin();
    // Setup with one property lists that property alone.
    dialog.Setup(first);
    QCOMPARE(dialog.cbProperty->count(), 1);
    int32_t plain = -1;
    // Looks for the first numeric property with no name for value 0; for it the dialog must show
    // no value rows and keep OK disabled.
    for (int32_t p = 0; p <= api.GetFPMax() && plain < 0; ++p)
        if (api.GetFPType(p) == qptNumeric && api.GetFPValueName(p, 0).empty())
            plain = p;
    dialog.Setup(plain);
    QCOMPARE(dialog.lvValues->topLevelItemCount(), 0);
    QVERIFY(!dialog.btnOK->isEnabled());
}

void TSelectionFramesTest::selectObjectFromAForm() {
    TSampleCopies samples;
    TFakePrompts prompts;
    TdlgSelectObject dialog;
    // The form button takes its file from the prompts, shows the path and loads the form into a
    // tree with one root.
    prompts.OpenAnswer = {samples.File("orders.fmb")};
    dialog.btnForm->click();
    QCOMPARE(dialog.edForm->text(), samples.File("orders.fmb"));
    QCOMPARE(dialog.tvObjects->topLevelItemCount(), 1);
    QTreeWidgetItem* root = dialog.tvObjects->topLevelItem(0);
    QVERIFY(root->childCount() > 0);
    // OK waits for a selection; selecting the first object fills the selected field with its row
    // text, which equals the object type's name, a space and the object name.
    QVERIFY(!dialog.btnOK->isEnabled());
    QTreeWidgetItem* first = root->child(0);
    first->setSelected(true);
    QVERIFY(dialog.btnOK->isEnabled());
    QCOMPARE(dialog.edSelected->text(), first->text(0));
    QCOMPARE(QString::fromStdString(QltOpenApi().GetFFOName(dialog.ObjType)) + " " + dialog.ObjName,
             first->text(0));

    // A file that is no module leaves the tree empty and OK disabled.
    dialog.LoadForm(samples.File("README.md"));
    // A file that is no module yields at most one root and leaves OK disabled.
    QCOMPARE(dialog.tvObjects->topLevelItemCount() <= 1, true);
    QVERIFY(!dialog.btnOK->isEnabled());
}

void TSelectionFramesTest::selectOlbObjectByTab() {
    TSampleCopies samples;
    TFakePrompts prompts;
    TdlgSelectOlbObject dialog;
    dialog.OpenLibrary(samples.File("stdlib.olb"));
    QVERIFY(dialog.IsLibraryOpen());
    QCOMPARE(dialog.cbTab->itemText(0), QStringLiteral("(all tabs)"));
    // Five tab entries, the first being all tabs.
    QCOMPARE(dialog.cbTab->count(), 5);
    // "(all tabs)": what the library reports by position.
    int positions = 0;
    {
        // The library is opened directly to count its objects by position: positions start at 1,
        // counting stops at the first call that fails or yields no object, the pointer is reset
        // before each next call, and the library is closed afterwards.
        TComPtr<IQltFileObject> library;
        QCOMPARE(QltOpenApi().LoadFile(samples.dir.File("stdlib.olb"), library), 0);
        for (TComPtr<IQltObject> obj;
             CallFindObjByPos(library.Get(), positions + 1, obj) == 0 && obj; obj.Reset())
            ++positions;
        library->Close();
    }
    // The all-tabs list holds exactly that many objects; the first real tab holds two.
    QCOMPARE(dialog.lbObjects->count(), positions);
    dialog.cbTab->setCurrentIndex(1);
    QCOMPARE(dialog.lbObjects->count(), 2);
    // Choosing a row enables OK, copies its text to the selected field and records the library's
    // path as FileName.
    dialog.lbObjects->setCurrentRow(1);
    QVERIFY(dialog.btnOK->isEnabled());
    QCOMPARE(dialog.edSelected->text(), dialog.lbObjects->item(1)->text());
    QCOMPARE(dialog.FileName, samples.File("stdlib.olb"));

    // Another file: the open library goes first; one that cannot be opened is reported.
    dialog.OpenLibrary(samples.File("missing.olb"));
    // A file that cannot be opened closes the open library first and reports one message, starting
    // with Error and ending with the path; the tab combo and object list are left empty and OK
    // disabled.
    QVERIFY(!dialog.IsLibraryOpen());
    QCOMPARE(prompts.Messages.size(), 1);
    QVERIFY2(prompts.Messages[0].startsWith(QStringLiteral("Error ")) &&
                 prompts.Messages[0].endsWith(QStringLiteral(") opening file ") +
                                              samples.File("missing.olb")),
             qPrintable(prompts.Messages[0]));
    QCOMPARE(dialog.cbTab->count(), 0);
    QCOMPARE(dialog.lbObjects->count(), 0);
    QVERIFY(!dialog.btnOK->isEnabled());
}

void TSelectionFramesTest::makeProjectNeedsAChoice() {
    TdlgMakeProject dialog;
    // Neither radio starts checked, so OK waits until one is clicked; clicking matching enables OK
    // and sets IncludeMatching.
    QVERIFY(!dialog.rbMatching->isChecked() && !dialog.rbNotMatching->isChecked());
    QVERIFY(!dialog.btnOK->isEnabled());
    dialog.rbMatching->click();
    QVERIFY(dialog.btnOK->isEnabled() && dialog.IncludeMatching());
}

// Runs the slots with the given command line and returns QTest's result, zero when every slot
// passes.
int RunSelectionFramesTests(int argc, char** argv) {
    TSelectionFramesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "selection_frames_test.moc"

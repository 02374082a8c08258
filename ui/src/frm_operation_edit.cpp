// The operation window's editing rules: the Action page's layout and enabling, value lookups,
// the object to add, and the filter editor.

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

#include "client/qlt_open_api.h"
#include "operations/value_operators.h"
#include "ui/dlg_lookup_value_name.h"
#include "ui/dlg_select_object.h"
#include "ui/dlg_select_olb_object.h"
#include "ui/fr_element_selection.h"
#include "ui/frm_operation.h"
#include "ui/hx_int_edit.h"
#include "ui/prompts.h"

namespace {

// Condition pages of the filter editor, by property type.
enum { kNoCondition = 0, kBoolCondition = 1, kNumCondition = 2, kTextCondition = 3 };

// True only for the two "greater" first comparisons. UpdateSecondCompare enables the second
// comparison only for these, and UpdateFilterAdd then also needs a second comparison above nc2None
// before a numeric filter can be added.
bool HasUpperBound(int onc1) {
    return onc1 == nc1Greater || onc1 == nc1GreaterEqual;
}

}  // namespace

// Returns the 1-based position of the first checked button in this array order (rbFind gives 1,
// rbDeleteObject 5). It returns opNone when none is checked, as after OperationToControls loads an
// operation beyond these five.
int TfrmOperation::CheckedOperation() const {
    const QRadioButton* radios[] = {rbFind, rbReplace, rbSet, rbAddObject, rbDeleteObject};
    for (int i = 0; i < 5; ++i)
        if (radios[i]->isChecked())
            return i + 1;
    return opNone;
}

void TfrmOperation::OperationClicked() {
    // Choosing one of the five buttons drops the settings kept from a loaded document, so
    // ControlsToOperation no longer falls back to them.
    otherOperation_.reset();
    lblOtherOperation->hide();
    if (CheckedOperation() == opAddObject)
        UpdateAddObjEnabling();
    LayoutAction();
    MarkModified();
}

// Panels are chosen by both the operation and the element data type. Find panels show for every
// operation but Set, and Replace panels for Replace and Set, only for the matching type. For
// example, Set on a numeric element shows pnReplaceN alone.
void TfrmOperation::LayoutAction() {
    ++quiet_;
    const int dataType = frElementSelection->DataType();
    const int op = CheckedOperation();
    const bool showFind = op != opSet;
    const bool showReplace = op == opReplace || op == opSet;
    pnFindB->setVisible(showFind && dataType == qptBoolean);
    pnFindN->setVisible(showFind && dataType == qptNumeric);
    pnFindT->setVisible(showFind && dataType == qptText);
    pnReplaceB->setVisible(showReplace && dataType == qptBoolean);
    pnReplaceN->setVisible(showReplace && dataType == qptNumeric);
    pnReplaceT->setVisible(showReplace && dataType == qptText);
    pnAddObject->setVisible(op == opAddObject);
    if (op == opSet)
        cbReplMode->setCurrentIndex(rmReplaceAll);
    cbReplMode->setEnabled(rbLiteral->isChecked() && op != opSet);
    cbListOnly->setEnabled(op != opFind);
    // Order matters: cbCompile's enabled state is set before edConnect reads it, so the connect
    // string is editable only when compiling is both possible and ticked.
    cbCompile->setEnabled(op != opFind && !cbListOnly->isChecked());
    edConnect->setEnabled(cbCompile->isEnabled() && cbCompile->isChecked());
    --quiet_;
}

void TfrmOperation::UpdateTextCompare() {
    const int cmp = cbFindTCmp->currentIndex();
    // The value and case options matter only for contains, equal and like; the word options only
    // for contains.
    const bool withValue = cmp == ftContains || cmp == ftEqual || cmp == ftLike;
    cbIgnoreCase->setEnabled(withValue);
    edFind->setEnabled(withValue);
    cbBeginOfWord->setEnabled(cmp == ftContains);
    cbWholeWord->setEnabled(cmp == ftContains);
}

void TfrmOperation::UpdateReplaceMode() {
    // Calculate takes the new text from the chosen function instead of the typed text.
    // LayoutAction runs again because cbReplMode's enabling depends on rbLiteral.
    const bool calculate = rbCalculate->isChecked();
    cbReplFunc->setEnabled(calculate);
    cbMultiline->setEnabled(!calculate);
    edReplace->setEnabled(!calculate);
    memoReplace->setEnabled(!calculate);
    LayoutAction();
}

void TfrmOperation::MultilineChanged() {
    ++quiet_;
    // Turning multiline on copies the single line into the memo, unless the memo's first line
    // already equals it; that keeps extra lines typed earlier. Turning it off takes the memo's
    // first line, so "a\nb" leaves "a" in the edit. An empty memo leaves the edit as it is.
    if (cbMultiline->isChecked()) {
        const QString first = memoReplace->toPlainText().section(QLatin1Char('\n'), 0, 0);
        if (first != edReplace->text())
            memoReplace->setPlainText(edReplace->text());
    } else if (!memoReplace->toPlainText().isEmpty()) {
        edReplace->setText(memoReplace->toPlainText().section(QLatin1Char('\n'), 0, 0));
    }
    memoReplace->setVisible(cbMultiline->isChecked());
    edReplace->setVisible(!cbMultiline->isChecked());
    --quiet_;
}

void TfrmOperation::UpdateSecondCompare(QComboBox* first, QComboBox* second,
                                        THxIntEdit* secondValue) {
    // The second comparison is usable only after a greater-type first one, and its value only once
    // a second comparison above nc2None is picked.
    second->setEnabled(HasUpperBound(first->currentIndex()));
    secondValue->setEnabled(second->isEnabled() && second->currentIndex() > nc2None);
}

void TfrmOperation::AddObjCmdChanged() {
    // The picked file, type and name belong to the previous command's browser, so they are cleared
    // when the command changes.
    edAddObjFile->clear();
    edAddObjType->clear();
    edAddObjName->clear();
    addObjTypeCode_ = 0;
    UpdateAddObjEnabling();
    MarkModified();
}

void TfrmOperation::UpdateAddObjEnabling() {
    const int action = cbAddObjCmd->currentIndex();
    // The mode combo is enabled for every command whose index is at most acSubclassOlb, so this
    // depends on the order of the combo's entries.
    cbAddObjFullPath->setEnabled(action == acSubclassOlb || action == acAttachLibrary);
    cbAddObjReplicate->setEnabled(action == acCopyFmb || action == acCopyOlb);
    cbAddObjMode->setEnabled(action <= acSubclassOlb);
}

void TfrmOperation::AddObjBrowse() {
    const int action = cbAddObjCmd->currentIndex();
    QString file, typeName, name;
    int32_t typeCode = 0;
    // The form-object dialog serves acCopyFmb, and the library-object dialog serves the OLB copy
    // and subclass. Any other command gets a plain file picker. Cancelling any of them returns
    // without touching the fields.
    if (action == acCopyFmb) {
        TdlgSelectObject dialog(this);
        if (Prompts().RunDialog(dialog) != QDialog::Accepted)
            return;
        file = dialog.FileName;
        typeCode = dialog.ObjType;
        name = dialog.ObjName;
    } else if (action == acCopyOlb || action == acSubclassOlb) {
        TdlgSelectOlbObject dialog(this);
        if (Prompts().RunDialog(dialog) != QDialog::Accepted)
            return;
        file = dialog.FileName;
        typeCode = dialog.ObjType;
        name = dialog.ObjName;
    } else {
        const QStringList files = Prompts().OpenFileNames(
            this, {QStringLiteral("Select Library"),
                   QStringLiteral("pll"),
                   QStringLiteral("PLL Files (*.pll)|*.pll|All files (*.*)|*.*"),
                   {}});
        if (files.isEmpty())
            return;
        file = files.first();
        typeName = QStringLiteral("Library");
        // The type code stays 0 for a picked library file. completeBaseName drops only the last
        // suffix, so "util.v2.pll" gives "util.v2".
        name = QFileInfo(file).completeBaseName();
    }
    // Objects from the two dialogs get their type name from the API's name for the code; a library
    // keeps the fixed "Library".
    if (action != acAttachLibrary)
        typeName = QString::fromStdString(QltOpenApi().GetFFOName(typeCode));
    edAddObjFile->setText(file);
    addObjTypeCode_ = typeCode;
    edAddObjType->setText(typeName);
    edAddObjName->setText(name);
    MarkModified();
}

// `which`: 0 the filter's value, 1 the find value, 2 the replace value.
void TfrmOperation::LookupValue(int which) {
    // Find and replace lookups are set up with -1, and the filter lookup with the chosen
    // property's number.
    TdlgLookupValueName dialog(this);
    THxIntEdit* target = nullptr;
    if (which == 0) {
        if (cbFilterProperty->currentIndex() < 0)
            return;
        dialog.Setup(cbFilterProperty->currentData().toInt());
        // The second value edit is filled only when FLookupTarget already points at it; otherwise
        // the first edit is. The edit filled here then becomes FLookupTarget.
        target = FLookupTarget == edFilterFind2 ? edFilterFind2 : edFilterFind;
    } else if (which == 1) {
        dialog.Setup(-1);
        target = FLookupTarget == edFindN2 ? edFindN2 : edFindN;
    } else {
        dialog.Setup(-1);
        target = edReplaceN;
    }
    if (Prompts().RunDialog(dialog) != QDialog::Accepted)
        return;
    target->SetValue(dialog.Value);
    FLookupTarget = target;
    MarkModified();
}

void TfrmOperation::FillFilterLists() {
    // Both type lists copy the element selection's types, skipping its entry 0. They start with an
    // empty entry of code 0, which CodeOf reads as no type restriction. Signals are blocked so the
    // refill fires no change handlers.
    for (QComboBox* box : {cbFilterObjectType, cbFilterParentType}) {
        const QSignalBlocker block(box);
        box->clear();
        box->addItem(QString(), 0);
        for (int i = 1; i < frElementSelection->cbObjectType->count(); ++i)
            box->addItem(frElementSelection->cbObjectType->itemText(i),
                         frElementSelection->TypeCodeAt(i));
        box->setCurrentIndex(0);
    }
    struct TProp {
        QString name;
        int32_t number;
    };
    std::vector<TProp> props;
    TQltOpenApi& api = QltOpenApi();
    const int32_t max = api.GetFPMax();
    // Every property number from 0 up to GetFPMax inclusive is tried. Only named properties of the
    // three editable types are kept.
    for (int32_t prop = 0; prop <= max; ++prop) {
        const int32_t type = api.GetFPType(prop);
        const std::string name = api.GetFPName(prop);
        if (!name.empty() && (type == qptBoolean || type == qptNumeric || type == qptText))
            props.push_back({QString::fromStdString(name), prop});
    }
    // Names sort without regard to case. The stable sort keeps equal names in property-number
    // order.
    std::stable_sort(props.begin(), props.end(), [](const TProp& a, const TProp& b) {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    const QSignalBlocker block(cbFilterProperty);
    cbFilterProperty->clear();
    for (const TProp& p : props)
        cbFilterProperty->addItem(p.name, p.number);
    // No property is chosen after a refill, so FilterAdd and FilterUpdate do nothing until the
    // user picks one.
    cbFilterProperty->setCurrentIndex(-1);
}

void TfrmOperation::FilterPropertyChosen() {
    const int index = cbFilterProperty->currentIndex();
    // The property type is used directly as the page index when it is 1 to 3. Anything else,
    // including no property, shows the empty page, which UpdateFilterAdd never allows to be added.
    const int type =
        index < 0 ? 0 : QltOpenApi().GetFPType(cbFilterProperty->currentData().toInt());
    stFilterCondition->setCurrentIndex(
        type >= kBoolCondition && type <= kTextCondition ? type : kNoCondition);
    FLookupTarget = edFilterFind;
    UpdateFilterAdd();
}

// Add is enabled for a text filter with a chosen comparison that is an emptiness test or has text,
// and for a numeric filter with equal, less or less-equal. A greater comparison also needs a
// second one, so Greater with second none stays disabled. A boolean filter needs a true or false
// choice.
void TfrmOperation::UpdateFilterAdd() {
    UpdateSecondCompare(cbFilterONC1, cbFilterONC2, edFilterFind2);
    bool ok = false;
    switch (stFilterCondition->currentIndex()) {
        case kTextCondition: {
            const int cmp = cbFilterOTC->currentIndex();
            ok = cmp >= 0 &&
                 (cmp == otIsEmpty || cmp == otIsNotEmpty || !edFilterText->text().isEmpty());
            break;
        }
        case kNumCondition: {
            const int cmp = cbFilterONC1->currentIndex();
            ok = cmp == nc1Equal || cmp == nc1Less || cmp == nc1LessEqual ||
                 (HasUpperBound(cmp) && cbFilterONC2->currentIndex() > nc2None);
            break;
        }
        case kBoolCondition:
            ok = rbFilterTrue->isChecked() || rbFilterFalse->isChecked();
            break;
        default:
            break;
    }
    btnFilterAdd->setEnabled(ok);
}

TOpFilterRecord TfrmOperation::FilterEditorRecord() const {
    // Only the fields of the property's type are filled; the rest keep the record's defaults. For
    // emptiness tests the text and case flag are not read at all.
    TOpFilterRecord r;
    r.ParentProperty = rbFilterParent->isChecked();
    r.Property = cbFilterProperty->currentData().toInt();
    r.Type = QltOpenApi().GetFPType(r.Property);
    if (r.Type == qptBoolean) {
        r.BoolValue = rbFilterTrue->isChecked();
    } else if (r.Type == qptNumeric) {
        r.ONC1 = static_cast<uint8_t>(cbFilterONC1->currentIndex());
        r.Find = edFilterFind->Value();
        // An unchosen second comparison is index -1, which is stored as 0.
        r.ONC2 = static_cast<uint8_t>(std::max(0, cbFilterONC2->currentIndex()));
        r.Find2 = edFilterFind2->Value();
    } else if (r.Type == qptText) {
        r.OTC = static_cast<uint8_t>(cbFilterOTC->currentIndex());
        if (r.OTC != otIsEmpty && r.OTC != otIsNotEmpty) {
            r.Text = edFilterText->text().toStdString();
            r.IgnoreCase = cbFilterIgnoreCase->isChecked();
        }
    }
    return r;
}

void TfrmOperation::ShowFilterRecord(const TOpFilterRecord& r) {
    // findData gives -1 for a property not in the list, which leaves no property chosen.
    cbFilterProperty->setCurrentIndex(cbFilterProperty->findData(r.Property));
    (r.ParentProperty ? rbFilterParent : rbFilterObject)->setChecked(true);
    if (r.Type == qptBoolean) {
        (r.BoolValue ? rbFilterTrue : rbFilterFalse)->setChecked(true);
    } else if (r.Type == qptNumeric) {
        cbFilterONC1->setCurrentIndex(r.ONC1);
        edFilterFind->SetValue(r.Find);
        cbFilterONC2->setCurrentIndex(r.ONC2);
        edFilterFind2->SetValue(r.Find2);
    } else if (r.Type == qptText) {
        cbFilterOTC->setCurrentIndex(r.OTC);
        edFilterText->setText(QString::fromStdString(r.Text));
        cbFilterIgnoreCase->setChecked(r.IgnoreCase);
    }
    // Runs last so the Add button matches the record just shown.
    UpdateFilterAdd();
}

// filterRecords_ and lvFilter's top-level items are kept parallel by index. A negative row appends
// to both, while any other row rewrites the record and the item's three columns in place.
void TfrmOperation::AddFilterRow(const TOpFilterRecord& r, int row) {
    const QStringList texts = {
        QString::fromStdString(QltOpenApi().GetFPName(r.Property)),
        r.ParentProperty ? QStringLiteral("Parent") : QStringLiteral("Object"),
        QString::fromStdString(ConditionText(r))};
    if (row < 0) {
        filterRecords_.push_back(r);
        new QTreeWidgetItem(lvFilter, texts);
        return;
    }
    filterRecords_[row] = r;
    QTreeWidgetItem* item = lvFilter->topLevelItem(row);
    for (int column = 0; column < texts.size(); ++column)
        item->setText(column, texts[column]);
}

void TfrmOperation::FilterRowChosen() {
    const QList<QTreeWidgetItem*> chosen = lvFilter->selectedItems();
    const bool any = !chosen.isEmpty();
    // The first selected row's index selects its record in the parallel vector to load into the
    // editor.
    if (any)
        ShowFilterRecord(filterRecords_.at(lvFilter->indexOfTopLevelItem(chosen.first())));
    btnFilterUpdate->setEnabled(any);
    btnFilterDelete->setEnabled(any);
}

void TfrmOperation::FilterAdd() {
    // Without a chosen property the editor has no record to build.
    if (cbFilterProperty->currentIndex() < 0)
        return;
    AddFilterRow(FilterEditorRecord());
    MarkModified();
}

void TfrmOperation::FilterUpdate() {
    const QList<QTreeWidgetItem*> chosen = lvFilter->selectedItems();
    if (chosen.isEmpty() || cbFilterProperty->currentIndex() < 0)
        return;
    AddFilterRow(FilterEditorRecord(), lvFilter->indexOfTopLevelItem(chosen.first()));
    MarkModified();
}

void TfrmOperation::FilterDelete() {
    const QList<QTreeWidgetItem*> chosen = lvFilter->selectedItems();
    if (chosen.isEmpty())
        return;
    const int row = lvFilter->indexOfTopLevelItem(chosen.first());
    // The record and the tree item go at the same index, keeping the two parallel. The cleared
    // selection is why Update and Delete are then disabled.
    filterRecords_.erase(filterRecords_.begin() + row);
    delete lvFilter->takeTopLevelItem(row);
    lvFilter->clearSelection();
    btnFilterUpdate->setEnabled(false);
    btnFilterDelete->setEnabled(false);
    MarkModified();
}

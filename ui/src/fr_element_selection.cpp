/*
 * Edits a per-object-type selection of properties through three views: a combo of selectable
 * object types (code 0 standing for all types), a check list of the shown type's properties of the
 * chosen data type, and a sorted list of every selected type and property pair. The check list is
 * only a view: its states are written back into Selection for the type in fShownType_ when the
 * type or data type changes or CommitChecks runs, and -1 there skips that write-back. filling_
 * mutes the combo and check-list signals while code refills them. The buttons change Selection
 * directly, then reload the check list and rebuild the selected list.
 */
#include "ui/fr_element_selection.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <vector>

#include "client/qlt_open_api.h"

namespace {

// Item data role holding a type code in the combo and a property code in the check list.
constexpr int kCodeRole = Qt::UserRole;
// Used for type code 0 both in the combo and as the type column of selected rows, so CheckToggled
// and RebuildSelectedList produce matching names.
const QString kAllTypes = QStringLiteral("(all types)");

struct TEntry {
    QString name;
    int code;
};

// Stable and case-insensitive, so names equal apart from case keep the order the API returned them
// in.
void SortByName(std::vector<TEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
}

}  // namespace

TfrElementSelection::TfrElementSelection(QWidget* parent, bool sorted)
    : TfrDocumentBase(parent), Selection(std::make_unique<TElementSelection>()), sorted_(sorted) {
    setObjectName(QStringLiteral("frElementSelection"));
    lblDataType = new QLabel(QStringLiteral("Object Data Type"), this);
    rbText = new QRadioButton(QStringLiteral("&Text"), this);
    rbText->setObjectName(QStringLiteral("rbText"));
    rbNumeric = new QRadioButton(QStringLiteral("&Numeric"), this);
    rbNumeric->setObjectName(QStringLiteral("rbNumeric"));
    rbBoolean = new QRadioButton(QStringLiteral("&Boolean"), this);
    rbBoolean->setObjectName(QStringLiteral("rbBoolean"));
    rbText->setChecked(true);
    auto* group = new QButtonGroup(this);
    for (QRadioButton* rb : {rbText, rbNumeric, rbBoolean}) {
        group->addButton(rb);
        connect(rb, &QRadioButton::clicked, this, &TfrElementSelection::DataTypeClicked);
    }

    auto* left = new QWidget(this);
    lblObjectType = new QLabel(QStringLiteral("Object T&ype"), left);
    cbObjectType = new QComboBox(left);
    cbObjectType->setObjectName(QStringLiteral("cbObjectType"));
    cbObjectType->setMaxVisibleItems(20);
    lblObjectType->setBuddy(cbObjectType);
    liObjEls = new QListWidget(left);
    liObjEls->setObjectName(QStringLiteral("liObjEls"));
    btnReset = new QPushButton(QStringLiteral("R&eset"), left);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    btnSet = new QPushButton(QStringLiteral("&Set"), left);
    btnSet->setObjectName(QStringLiteral("btnSet"));
    btnResetAll = new QPushButton(QStringLiteral("Reset &All"), left);
    btnResetAll->setObjectName(QStringLiteral("btnResetAll"));
    btnSetAll = new QPushButton(QStringLiteral("Set A&ll"), left);
    btnSetAll->setObjectName(QStringLiteral("btnSetAll"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnReset, btnSet, btnResetAll, btnSetAll})
        buttons->addWidget(b);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(lblObjectType);
    leftLayout->addWidget(cbObjectType);
    leftLayout->addWidget(liObjEls, 1);
    leftLayout->addLayout(buttons);

    auto* right = new QWidget(this);
    lblSelected = new QLabel(QStringLiteral("Selected &Properties"), right);
    lvProps = new QTreeWidget(right);
    lvProps->setObjectName(QStringLiteral("lvProps"));
    lvProps->setHeaderLabels({QStringLiteral("Object Type"), QStringLiteral("Property")});
    lvProps->setColumnWidth(0, 100);
    lvProps->setRootIsDecorated(false);
    lvProps->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvProps->setSelectionBehavior(QAbstractItemView::SelectRows);
    lblSelected->setBuddy(lvProps);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(lblSelected);
    rightLayout->addWidget(lvProps, 1);

    splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setChildrenCollapsible(false);

    auto* top = new QHBoxLayout;
    top->addWidget(lblDataType);
    top->addSpacing(12);
    top->addWidget(rbText);
    top->addWidget(rbNumeric);
    top->addWidget(rbBoolean);
    top->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);

    // FillTypes clears and refills the combo, and the index changes this causes must not reload
    // the check list.
    connect(cbObjectType, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            TypeChanged();
    });
    connect(liObjEls, &QListWidget::itemChanged, this, &TfrElementSelection::CheckToggled);
    connect(btnReset, &QPushButton::clicked, this,
            [this] { RunButton(&TfrElementSelection::ResetType); });
    connect(btnSet, &QPushButton::clicked, this,
            [this] { RunButton(&TfrElementSelection::SetType); });
    connect(btnResetAll, &QPushButton::clicked, this,
            [this] { RunButton(&TfrElementSelection::ResetAll); });
    connect(btnSetAll, &QPushButton::clicked, this,
            [this] { RunButton(&TfrElementSelection::SetAll); });
    connect(lvProps, &QTreeWidget::itemSelectionChanged, this,
            &TfrElementSelection::PropsRowChosen);

    FillTypes();
    // The index-change signal was muted during the fill, and setting the index the combo already
    // has emits nothing, so the first load is done by calling TypeChanged directly.
    cbObjectType->setCurrentIndex(0);
    TypeChanged();
}

TfrElementSelection::~TfrElementSelection() = default;

void TfrElementSelection::FillTypes() {
    std::vector<TEntry> types;
    // Asks for selectable type codes slot by slot from 1 to 255 and stops at the first -1.
    for (int32_t i = 1; i <= 255; ++i) {
        const int32_t code = QltOpenApi().GetSelectableFFO(i);
        if (code == -1)
            break;
        types.push_back({QString::fromStdString(QltOpenApi().GetFFOName(code)), code});
    }
    if (sorted_)
        SortByName(types);
    filling_ = true;
    cbObjectType->clear();
    // The all-types entry always comes first with code 0, even when the rest is sorted.
    cbObjectType->addItem(kAllTypes, 0);
    for (const TEntry& t : types)
        cbObjectType->addItem(t.name, t.code);
    filling_ = false;
}

int TfrElementSelection::TypeCodeAt(int index) const {
    return cbObjectType->itemData(index, kCodeRole).toInt();
}

void TfrElementSelection::TypeChanged() {
    const int index = cbObjectType->currentIndex();
    // With no current type, Reset and Set are disabled and both lists keep what they show.
    btnReset->setEnabled(index >= 0);
    btnSet->setEnabled(index >= 0);
    if (index < 0)
        return;
    // The checks still on screen belong to the previous type, so they are saved into Selection
    // before the list is reloaded for the new one.
    if (fShownType_ != -1)
        for (int i = 0; i < liObjEls->count(); ++i) {
            const QListWidgetItem* item = liObjEls->item(i);
            Selection->SetSelected(fShownType_, item->data(kCodeRole).toInt(),
                                   item->checkState() == Qt::Checked);
        }
    fShownType_ = TypeCodeAt(index);

    std::vector<TEntry> props;
    TQltOpenApi& api = QltOpenApi();
    auto consider = [&](int32_t prop) {
        const std::string name = api.GetFPName(prop);
        // Properties without a name or of another data type are left out.
        if (!name.empty() && api.GetFPType(prop) == fDataType_)
            props.push_back({QString::fromStdString(name), prop});
    };
    // Type 0 offers every property code up to GetFPMax; a specific type enumerates its properties
    // by index until GetFFONextFP returns false, and the set drops any property reported twice.
    if (fShownType_ == 0) {
        const int32_t max = api.GetFPMax();
        for (int32_t prop = 0; prop <= max; ++prop)
            consider(prop);
    } else {
        std::set<int32_t> seen;
        int32_t prop = 0;
        for (int32_t i = 0; api.GetFFONextFP(fShownType_, i, prop); ++i)
            if (seen.insert(prop).second)
                consider(prop);
    }
    if (sorted_)
        SortByName(props);
    filling_ = true;
    liObjEls->clear();
    for (const TEntry& p : props) {
        auto* item = new QListWidgetItem(p.name, liObjEls);
        item->setData(kCodeRole, p.code);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Selection->IsSelected(fShownType_, p.code) ? Qt::Checked
                                                                       : Qt::Unchecked);
    }
    filling_ = false;
}

// Keeps the selected list in step with a single check without a rebuild; the check itself reaches
// Selection only later, when the check list is committed.
void TfrElementSelection::CheckToggled(QListWidgetItem* item) {
    if (filling_)
        return;
    Selection->Modified = true;
    const QString typeName = cbObjectType->currentText();
    if (item->checkState() == Qt::Checked) {
        AddSelectedRow(typeName, item->text());
    } else {
        // Removes only the first row whose type and property names equal the current combo text
        // and the item text.
        for (int row = 0; row < lvProps->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* r = lvProps->topLevelItem(row);
            if (r->text(0) == typeName && r->text(1) == item->text()) {
                delete lvProps->takeTopLevelItem(row);
                break;
            }
        }
    }
    UpdateDataTypeRadios();
}

// Applies one of the four button actions to the current type code, or to 0 when no type is
// current.
void TfrElementSelection::RunButton(void (TfrElementSelection::*change)(int typeCode)) {
    const int index = cbObjectType->currentIndex();
    (this->*change)(index < 0 ? 0 : TypeCodeAt(index));
    // Setting -1 stops TypeChanged from writing the old checks back over the change just made; the
    // check list is then reloaded from Selection and the selected list rebuilt.
    fShownType_ = -1;
    TypeChanged();
    RebuildSelectedList();
}

void TfrElementSelection::ResetType(int typeCode) {
    if (typeCode == 0)
        Selection->ClearGeneral();
    else
        Selection->ClearType(typeCode);
}

void TfrElementSelection::SetType(int typeCode) {
    if (typeCode == 0)
        Selection->SelectGeneral();
    else
        Selection->SelectTypeProps(typeCode);
}

// The type code is ignored: both the general selection and every type's selection are cleared.
void TfrElementSelection::ResetAll(int) {
    Selection->ClearGeneral();
    Selection->ClearTypes();
}

void TfrElementSelection::SetAll(int) {
    Selection->SelectGeneral();
    Selection->SelectAllTypeProps();
}

void TfrElementSelection::CommitChecks() {
    if (fShownType_ != -1)
        for (int i = 0; i < liObjEls->count(); ++i) {
            const QListWidgetItem* item = liObjEls->item(i);
            Selection->SetSelected(fShownType_, item->data(kCodeRole).toInt(),
                                   item->checkState() == Qt::Checked);
        }
    UpdateDataTypeRadios();
}

// With -1, the next type or data-type change will not save the check list's states, so checks not
// yet committed are dropped.
void TfrElementSelection::RefreshSelectedList() {
    fShownType_ = -1;
    RebuildSelectedList();
}

void TfrElementSelection::RebuildSelectedList() {
    lvProps->clear();
    TQltOpenApi& api = QltOpenApi();
    const int32_t typeMax = api.GetFFOMax();
    const int32_t propMax = api.GetFPMax();
    // Scans every type and property code pair, (typeMax+1)*(propMax+1) IsSelected calls; a type's
    // name is looked up once, at its first listed property.
    for (int32_t type = 0; type <= typeMax; ++type) {
        QString typeName;
        for (int32_t prop = 0; prop <= propMax; ++prop) {
            if (!Selection->IsSelected(type, prop) || api.GetFPType(prop) != fDataType_)
                continue;
            const std::string name = api.GetFPName(prop);
            if (name.empty())
                continue;
            if (typeName.isEmpty())
                typeName = type == 0 ? kAllTypes : QString::fromStdString(api.GetFFOName(type));
            AddSelectedRow(typeName, QString::fromStdString(name));
        }
    }
    UpdateDataTypeRadios();
}

// The linear scan keeps the list sorted, and a row equal to an existing one goes after it. "(all
// types)" begins with '(' and so sorts before names starting with letters or digits.
void TfrElementSelection::AddSelectedRow(const QString& typeName, const QString& propName) {
    // Sorted by type name, then property name, both as exact character strings.
    int row = 0;
    const int count = lvProps->topLevelItemCount();
    while (row < count) {
        const QTreeWidgetItem* r = lvProps->topLevelItem(row);
        const int byType = QString::compare(r->text(0), typeName, Qt::CaseSensitive);
        if (byType > 0 ||
            (byType == 0 && QString::compare(r->text(1), propName, Qt::CaseSensitive) > 0))
            break;
        ++row;
    }
    lvProps->insertTopLevelItem(row, new QTreeWidgetItem({typeName, propName}));
}

// Shows the chosen row's type in the combo and its property in the check list; a type name not
// found in the combo leaves the combo as it is.
void TfrElementSelection::PropsRowChosen() {
    const QList<QTreeWidgetItem*> chosen = lvProps->selectedItems();
    if (chosen.isEmpty())
        return;
    const QString typeName = chosen.first()->text(0);
    const QString propName = chosen.first()->text(1);
    const int index = cbObjectType->findText(typeName, Qt::MatchExactly);
    // Changing the index fires TypeChanged through the signal, which saves the old checks and
    // reloads the list before the property is searched for.
    if (index >= 0 && TypeCodeAt(index) != fShownType_)
        cbObjectType->setCurrentIndex(index);  // reloads the check list
    const QList<QListWidgetItem*> items = liObjEls->findItems(propName, Qt::MatchExactly);
    if (!items.isEmpty())
        liObjEls->setCurrentItem(items.first());
}

// Maps 1 to Boolean, 2 to Numeric and any other value to Text, then handles it like a click.
void TfrElementSelection::SetDataType(int dataType) {
    (dataType == 1 ? rbBoolean : dataType == 2 ? rbNumeric : rbText)->setChecked(true);
    DataTypeClicked();
}

void TfrElementSelection::DataTypeClicked() {
    // Codes are 1 for Boolean, 2 for Numeric and 3 for Text, so SetDataType(3) and SetDataType(0)
    // both end as 3.
    const int dataType = rbBoolean->isChecked() ? 1 : rbNumeric->isChecked() ? 2 : 3;
    const bool changed = dataType != fDataType_;
    fDataType_ = dataType;
    // Every click marks the document modified and reloads the check list for the new data type,
    // saving the old checks first; the selected list is left as it is.
    SetModified();
    TypeChanged();
    UpdateDataTypeRadios();
    // The signal goes out only when the code actually changed.
    if (changed)
        emit DataTypeChanged(fDataType_);
}

void TfrElementSelection::SetLockDataType(bool lock) {
    fLockDataType_ = lock;
    UpdateDataTypeRadios();
}

void TfrElementSelection::UpdateDataTypeRadios() {
    // With the lock on, the data type can only be switched while no property is listed as
    // selected.
    const bool enabled = !fLockDataType_ || lvProps->topLevelItemCount() == 0;
    for (QRadioButton* rb : {rbText, rbNumeric, rbBoolean})
        rb->setEnabled(enabled);
}

// Modified when either the base document or the selection reports a change.
bool TfrElementSelection::IsModified() const {
    return TfrDocumentBase::IsModified() || Selection->Modified;
}

void TfrElementSelection::ClearModified() {
    TfrDocumentBase::ClearModified();
    Selection->Modified = false;
}

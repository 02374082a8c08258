/*
 * Builds a tabbed document window that defines a bulk operation: pick a project or single files,
 * filter objects, choose properties, set up the action, and watch progress. The constructor calls
 * one Build*Page helper per tab, then wires the menus, fills the filter lists and connects change
 * tracking. Widget pointers and FLookupTarget are shared across these builders and their signal
 * handlers. The document counts as modified when its own flag or either embedded frame is marked.
 * Files dropped on the window are sorted: module files go to the file list, and known document
 * kinds open through the main window.
 */
#include "ui/frm_operation.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "client/qlt_open_api.h"
#include "operations/value_operators.h"
#include "ui/dlg_lookup_value_name.h"
#include "ui/dlg_select_object.h"
#include "ui/dlg_select_olb_object.h"
#include "ui/fr_element_selection.h"
#include "ui/fr_progress_log.h"
#include "ui/fr_select_files.h"
#include "ui/frm_main.h"
#include "ui/hx_int_edit.h"
#include "ui/prompts.h"

namespace {

// Creates a combo box with an object name and fixed items in the given order; as in any QComboBox,
// adding the first item makes index 0 current, so callers that want no selection must reset it, as
// cbFilterOTC does.
QComboBox* NewList(QWidget* parent, const char* name, std::initializer_list<const char*> items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (const char* item : items)
        box->addItem(QString::fromUtf8(item));
    return box;
}

// Sets the object name and hands back the same pointer, so a widget can be created, named and
// stored in one expression.
template <class T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Integer edit with SetFullRange applied and its width capped at 110 pixels, so numeric rows stay
// compact.
THxIntEdit* NewIntEdit(QWidget* parent, const char* name) {
    auto* edit = Named(new THxIntEdit(parent), name);
    edit->SetFullRange();
    edit->setMaximumWidth(110);
    return edit;
}

// Makes the radios mutually exclusive; the group is parented to owner, so callers may drop the
// returned pointer and the group still lives as long as owner.
QButtonGroup* Group(QObject* owner, std::initializer_list<QRadioButton*> radios) {
    auto* group = new QButtonGroup(owner);
    for (QRadioButton* rb : radios)
        group->addButton(rb);
    return group;
}

// Lays widgets out left to right with no margins. Only the widget at index stretchAt gets stretch
// factor 1; with the default -1 none grows and a trailing stretch packs them to the left. Example:
// {label, edit, button} with stretchAt 1 lets the edit take the spare width.
QWidget* Row(QWidget* parent, std::initializer_list<QWidget*> widgets, int stretchAt = -1) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    int i = 0;
    for (QWidget* w : widgets)
        layout->addWidget(w, i++ == stretchAt ? 1 : 0);
    if (stretchAt < 0)
        layout->addStretch(1);
    return row;
}

// Case-insensitive test on the last suffix: "x.old.qlo" yields "qlo", which becomes "QLO" and
// matches; a name without a dot has an empty suffix and never matches.
bool IsDocumentName(const QString& file) {
    static const QStringList kinds = {QStringLiteral("QLO"), QStringLiteral("QLP"),
                                      QStringLiteral("QLB"), QStringLiteral("QLC")};
    return kinds.contains(QFileInfo(file).suffix().toUpper());
}

// A page: its title panel (when it has one) over its content.
QWidget* Page(QWidget* parent, const QString& title, const QString& text, QWidget* content) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    auto* panel = new TfrPanelTitle(page);
    panel->SetTitle(title);
    panel->SetText(text);
    layout->addWidget(panel);
    // The content gets stretch 1, so it takes any extra height while the title panel keeps its
    // preferred size.
    layout->addWidget(content, 1);
    return page;
}

}  // namespace

TfrmOperation::TfrmOperation(QWidget* parent) : TfrmDocument(parent) {
    setObjectName(QStringLiteral("frmOperation"));
    setWindowTitle(QStringLiteral("New Operation"));
    setAcceptDrops(true);

    // Tabs are built in one order but added in another: Filter comes before Properties. The
    // progress log is its own tab, with no title panel around it.
    pcMain = Named(new QTabWidget(this), "pcMain");
    tsFiles = BuildFilesPage();
    tsElements = BuildElementsPage();
    tsFilter = BuildFilterPage();
    tsAction = BuildActionPage();
    frProgressLog = Named(new TfrProgressLog(this), "frProgressLog");
    tsProgress = frProgressLog;
    pcMain->addTab(tsFiles, QStringLiteral("Select Files"));
    pcMain->addTab(tsFilter, QStringLiteral("Filter Objects"));
    pcMain->addTab(tsElements, QStringLiteral("Select Properties"));
    pcMain->addTab(tsAction, QStringLiteral("Action"));
    pcMain->addTab(tsProgress, QStringLiteral("Progress"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pcMain);
    pcMain->setCurrentWidget(tsFiles);
    // The Action page is laid out again each time it becomes the current tab, so it reflects
    // settings changed on other tabs.
    connect(pcMain, &QTabWidget::currentChanged, this, [this] {
        if (pcMain->currentWidget() == tsAction)
            LayoutAction();
    });

    // ConnectModified must run after every page exists, because it scans the child widgets as they
    // are at that moment. ClearModified comes last, so any mark raised by the setup calls before
    // it does not leave a fresh window looking changed.
    BuildMenus();
    FillFilterLists();
    ConnectModified();
    MultilineChanged();
    LayoutAction();
    resize(608, 520);
    ClearModified();
}

TfrmOperation::~TfrmOperation() = default;

QWidget* TfrmOperation::BuildFilesPage() {
    auto* content = new QWidget(this);
    auto* lblProject = new QLabel(QStringLiteral("&Project"), content);
    edProjectFile = Named(new QLineEdit(content), "edProjectFile");
    edProjectFile->setPlaceholderText(QStringLiteral("none: the files listed below"));
    lblProject->setBuddy(edProjectFile);
    btnProjectFile = Named(new QToolButton(content), "btnProjectFile");
    btnProjectFile->setText(QStringLiteral("..."));
    btnProjectFile->setToolTip(QStringLiteral("Choose a project"));
    frSelectFiles = new TfrSelectFiles(content);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Row(content, {lblProject, edProjectFile, btnProjectFile}, 1));
    layout->addWidget(frSelectFiles, 1);

    // Only the first chosen file is used; an empty result, as on cancel, leaves the project field
    // unchanged.
    connect(btnProjectFile, &QToolButton::clicked, this, [this] {
        const QStringList files = Prompts().OpenFileNames(
            this, {QStringLiteral("Select Project"),
                   QStringLiteral("qlp"),
                   QStringLiteral("Quillet Projects (*.qlp)|*.qlp|All Files (*.*)|*.*"),
                   {}});
        if (!files.isEmpty())
            edProjectFile->setText(files.first());
    });
    // Uses textChanged rather than textEdited, so a programmatic setText also applies the rule and
    // marks the document; that is why ConnectModified leaves this field out.
    connect(edProjectFile, &QLineEdit::textChanged, this, [this] {
        ApplyProjectRule();
        MarkModified();
    });
    // Selection changes in the file list also reapply the project rule.
    connect(frSelectFiles->lvFiles, &QTreeWidget::itemSelectionChanged, this,
            &TfrmOperation::ApplyProjectRule);
    return Page(this, QStringLiteral("Select Files"),
                QStringLiteral("Select a project, or single files"), content);
}

QWidget* TfrmOperation::BuildElementsPage() {
    frElementSelection = new TfrElementSelection(this, true);
    frElementSelection->lblDataType->setText(QStringLiteral("Property Data Type"));
    return Page(this, QStringLiteral("Select Properties"),
                QStringLiteral("Select the properties to be searched or matched"),
                frElementSelection);
}

QWidget* TfrmOperation::BuildFilterPage() {
    auto* content = new QWidget(this);
    cbFilterObjectType = Named(new QComboBox(content), "cbFilterObjectType");
    cbFilterParentType = Named(new QComboBox(content), "cbFilterParentType");
    for (QComboBox* box : {cbFilterObjectType, cbFilterParentType})
        box->setMaxVisibleItems(20);
    auto* types = new QFormLayout;
    types->addRow(QStringLiteral("&Object Type"), cbFilterObjectType);
    types->addRow(QStringLiteral("P&arent Object Type"), cbFilterParentType);

    auto* editor = new QGroupBox(QStringLiteral("Property Condition"), content);
    gbFilterEditor = editor;
    cbFilterProperty = Named(new QComboBox(editor), "cbFilterProperty");
    cbFilterProperty->setMaxVisibleItems(20);
    auto* lblProperty = new QLabel(QStringLiteral("P&roperty"), editor);
    lblProperty->setBuddy(cbFilterProperty);
    rbFilterObject = Named(new QRadioButton(QStringLiteral("O&bject"), editor), "rbFilterObject");
    rbFilterParent = Named(new QRadioButton(QStringLiteral("Paren&t"), editor), "rbFilterParent");
    rbFilterObject->setChecked(true);
    Group(this, {rbFilterObject, rbFilterParent});

    // Pages are added in a fixed order, giving indexes 0 blank, 1 boolean, 2 numeric, 3 text.
    auto* stack = stFilterCondition = new QStackedWidget(editor);
    stack->setObjectName(QStringLiteral("stFilterCondition"));
    stack->addWidget(new QWidget(stack));
    pnFilterBool = Named(new QWidget(stack), "pnFilterBool");
    rbFilterTrue = Named(new QRadioButton(QStringLiteral("True"), pnFilterBool), "rbFilterTrue");
    rbFilterFalse = Named(new QRadioButton(QStringLiteral("False"), pnFilterBool), "rbFilterFalse");
    Group(this, {rbFilterTrue, rbFilterFalse});
    auto* boolLayout = new QHBoxLayout(pnFilterBool);
    boolLayout->setContentsMargins(0, 0, 0, 0);
    boolLayout->addWidget(rbFilterTrue);
    boolLayout->addWidget(rbFilterFalse);
    boolLayout->addStretch(1);

    pnFilterNum = Named(new QWidget(stack), "pnFilterNum");
    cbFilterONC1 = NewList(pnFilterNum, "cbFilterONC1", {"=", "<", "<=", ">", ">="});
    edFilterFind = NewIntEdit(pnFilterNum, "edFilterFind");
    cbFilterONC2 = NewList(pnFilterNum, "cbFilterONC2", {"", "<", "<="});
    edFilterFind2 = NewIntEdit(pnFilterNum, "edFilterFind2");
    btnFilterLookup =
        Named(new QPushButton(QStringLiteral("Lookup &Value..."), pnFilterNum), "btnFilterLookup");
    auto* numLayout = new QHBoxLayout(pnFilterNum);
    numLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{cbFilterONC1, edFilterFind, cbFilterONC2,
                                                      edFilterFind2, btnFilterLookup})
        numLayout->addWidget(w);
    numLayout->addStretch(1);

    pnFilterText = Named(new QWidget(stack), "pnFilterText");
    cbFilterOTC = NewList(pnFilterText, "cbFilterOTC",
                          {"LIKE", "=", "Contains", "NOT LIKE", "<>", "Does not Contain",
                           "Is Empty", "Is Not Empty"});
    // Clears the default first-item selection, so no text comparison is chosen until the user
    // picks one.
    cbFilterOTC->setCurrentIndex(-1);
    edFilterText = Named(new QLineEdit(pnFilterText), "edFilterText");
    cbFilterIgnoreCase =
        Named(new QCheckBox(QStringLiteral("Ignore Case"), pnFilterText), "cbFilterIgnoreCase");
    auto* textLayout = new QHBoxLayout(pnFilterText);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->addWidget(cbFilterOTC);
    textLayout->addWidget(edFilterText, 1);
    textLayout->addWidget(cbFilterIgnoreCase);
    stack->addWidget(pnFilterBool);
    stack->addWidget(pnFilterNum);
    stack->addWidget(pnFilterText);
    stack->setCurrentIndex(0);
    // A stacked widget's size hint is the largest of its pages, so fixing the height to it keeps
    // the editor from changing size when pages switch.
    stack->setFixedHeight(stack->sizeHint().height());

    btnFilterAdd = Named(new QPushButton(QStringLiteral("A&dd"), editor), "btnFilterAdd");
    btnFilterUpdate = Named(new QPushButton(QStringLiteral("&Update"), editor), "btnFilterUpdate");
    btnFilterDelete = Named(new QPushButton(QStringLiteral("De&lete"), editor), "btnFilterDelete");
    // Add, Update and Delete all start disabled.
    for (QPushButton* b : {btnFilterAdd, btnFilterUpdate, btnFilterDelete})
        b->setEnabled(false);

    auto* editorLayout = new QVBoxLayout(editor);
    editorLayout->addWidget(
        Row(editor, {lblProperty, cbFilterProperty, rbFilterObject, rbFilterParent}, 1));
    editorLayout->addWidget(stack);
    editorLayout->addWidget(Row(editor, {btnFilterAdd, btnFilterUpdate, btnFilterDelete}));

    lvFilter = Named(new QTreeWidget(content), "lvFilter");
    lvFilter->setHeaderLabels(
        {QStringLiteral("Property"), QStringLiteral("Object"), QStringLiteral("Condition")});
    lvFilter->setRootIsDecorated(false);
    lvFilter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvFilter->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvFilter->setColumnWidth(0, 180);
    lvFilter->setColumnWidth(1, 70);

    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(types);
    layout->addWidget(editor);
    layout->addWidget(lvFilter, 1);

    connect(cbFilterProperty, &QComboBox::currentIndexChanged, this,
            &TfrmOperation::FilterPropertyChosen);
    // FLookupTarget records which numeric edit a value lookup should fill. Changing the first
    // comparator points it at the first edit, and changing the second points it at the second.
    connect(cbFilterONC1, &QComboBox::currentIndexChanged, this, [this] {
        UpdateSecondCompare(cbFilterONC1, cbFilterONC2, edFilterFind2);
        FLookupTarget = edFilterFind;
        UpdateFilterAdd();
    });
    connect(cbFilterONC2, &QComboBox::currentIndexChanged, this, [this] {
        UpdateSecondCompare(cbFilterONC1, cbFilterONC2, edFilterFind2);
        FLookupTarget = edFilterFind2;
        UpdateFilterAdd();
    });
    for (QRadioButton* rb : {rbFilterTrue, rbFilterFalse})
        connect(rb, &QRadioButton::toggled, this, &TfrmOperation::UpdateFilterAdd);
    connect(cbFilterOTC, &QComboBox::currentIndexChanged, this, &TfrmOperation::UpdateFilterAdd);
    connect(edFilterText, &QLineEdit::textChanged, this, &TfrmOperation::UpdateFilterAdd);
    // LookupValue gets 0 for the filter lookup; the Find and Replace lookups on the Action page
    // pass 1 and 2.
    connect(btnFilterLookup, &QPushButton::clicked, this, [this] { LookupValue(0); });
    connect(btnFilterAdd, &QPushButton::clicked, this, &TfrmOperation::FilterAdd);
    connect(btnFilterUpdate, &QPushButton::clicked, this, &TfrmOperation::FilterUpdate);
    connect(btnFilterDelete, &QPushButton::clicked, this, &TfrmOperation::FilterDelete);
    connect(lvFilter, &QTreeWidget::itemSelectionChanged, this, &TfrmOperation::FilterRowChosen);
    // Brings the second-comparison controls in line with the initial comparator choices before the
    // page is shown.
    UpdateSecondCompare(cbFilterONC1, cbFilterONC2, edFilterFind2);
    return Page(this, QStringLiteral("Filter Objects"),
                QStringLiteral("Optionally filter objects to be included in the operation, by "
                               "their type, the parent's type, or their properties"),
                content);
}

QWidget* TfrmOperation::BuildActionPage() {
    auto* content = new QWidget(this);
    auto* gbOperation = new QGroupBox(QStringLiteral("Operation"), content);
    rbFind = Named(new QRadioButton(QStringLiteral("&Find"), gbOperation), "rbFind");
    rbReplace = Named(new QRadioButton(QStringLiteral("&Replace"), gbOperation), "rbReplace");
    rbSet = Named(new QRadioButton(QStringLiteral("&Set"), gbOperation), "rbSet");
    rbAddObject =
        Named(new QRadioButton(QStringLiteral("&Add Object"), gbOperation), "rbAddObject");
    rbDeleteObject =
        Named(new QRadioButton(QStringLiteral("&Delete Object"), gbOperation), "rbDeleteObject");
    cbListOnly =
        Named(new QCheckBox(QStringLiteral("&List (Do not Save)"), gbOperation), "cbListOnly");
    lblOtherOperation = Named(new QLabel(gbOperation), "lblOtherOperation");
    lblOtherOperation->setWordWrap(true);
    lblOtherOperation->hide();
    // Unlike the other groups, the operation group is kept in a member.
    operationGroup_ = Group(this, {rbFind, rbReplace, rbSet, rbAddObject, rbDeleteObject});
    rbFind->setChecked(true);
    auto* opLayout = new QVBoxLayout(gbOperation);
    for (QWidget* w :
         std::initializer_list<QWidget*>{rbFind, rbReplace, rbSet, rbAddObject, rbDeleteObject})
        opLayout->addWidget(w);
    opLayout->addSpacing(6);
    opLayout->addWidget(cbListOnly);
    opLayout->addWidget(lblOtherOperation);
    opLayout->addStretch(1);

    pnFindB = Named(new QGroupBox(QStringLiteral("Find"), content), "pnFindB");
    rbFindTrue = Named(new QRadioButton(QStringLiteral("True"), pnFindB), "rbFindTrue");
    rbFindFalse = Named(new QRadioButton(QStringLiteral("False"), pnFindB), "rbFindFalse");
    Group(this, {rbFindTrue, rbFindFalse});
    rbFindTrue->setChecked(true);
    (new QHBoxLayout(pnFindB))->addWidget(Row(pnFindB, {rbFindTrue, rbFindFalse}));

    pnReplaceB = Named(new QGroupBox(QStringLiteral("Replace"), content), "pnReplaceB");
    rbReplaceTrue = Named(new QRadioButton(QStringLiteral("True"), pnReplaceB), "rbReplaceTrue");
    rbReplaceFalse = Named(new QRadioButton(QStringLiteral("False"), pnReplaceB), "rbReplaceFalse");
    Group(this, {rbReplaceTrue, rbReplaceFalse});
    // Replace defaults to False while Find defaults to True, the same pairing that the connections
    // on rbFindTrue and rbFindFalse keep up later.
    rbReplaceFalse->setChecked(true);
    (new QHBoxLayout(pnReplaceB))->addWidget(Row(pnReplaceB, {rbReplaceTrue, rbReplaceFalse}));

    pnFindN = Named(new QGroupBox(QStringLiteral("Find"), content), "pnFindN");
    cbONC1 = NewList(pnFindN, "cbONC1", {"=", "<", "<=", ">", ">="});
    edFindN = NewIntEdit(pnFindN, "edFindN");
    cbONC2 = NewList(pnFindN, "cbONC2", {"", "<", "<="});
    edFindN2 = NewIntEdit(pnFindN, "edFindN2");
    btnLookupFind =
        Named(new QPushButton(QStringLiteral("Lookup &Value..."), pnFindN), "btnLookupFind");
    (new QHBoxLayout(pnFindN))
        ->addWidget(Row(pnFindN, {cbONC1, edFindN, cbONC2, edFindN2, btnLookupFind}));

    pnReplaceN = Named(new QGroupBox(QStringLiteral("Replace"), content), "pnReplaceN");
    cbONR = NewList(pnReplaceN, "cbONR", {":=", "+=", "-=", "*=", "/="});
    edReplaceN = NewIntEdit(pnReplaceN, "edReplaceN");
    btnLookupReplace =
        Named(new QPushButton(QStringLiteral("Looku&p Value..."), pnReplaceN), "btnLookupReplace");
    (new QHBoxLayout(pnReplaceN))
        ->addWidget(Row(pnReplaceN, {cbONR, edReplaceN, btnLookupReplace}));

    pnFindT = Named(new QGroupBox(QStringLiteral("Find"), content), "pnFindT");
    cbFindTCmp =
        NewList(pnFindT, "cbFindTCmp", {"Contains", "Equal", "Like", "Is Empty", "Is Not Empty"});
    edFind = Named(new QLineEdit(pnFindT), "edFind");
    cbIgnoreCase = Named(new QCheckBox(QStringLiteral("Ignore Case"), pnFindT), "cbIgnoreCase");
    cbIgnoreCase->setChecked(true);
    cbWholeWord = Named(new QCheckBox(QStringLiteral("Whole Word"), pnFindT), "cbWholeWord");
    cbBeginOfWord = Named(new QCheckBox(QStringLiteral("Begin of Word"), pnFindT), "cbBeginOfWord");
    auto* findTLayout = new QVBoxLayout(pnFindT);
    findTLayout->addWidget(Row(pnFindT, {cbFindTCmp, edFind}, 1));
    findTLayout->addWidget(Row(pnFindT, {cbIgnoreCase, cbWholeWord, cbBeginOfWord}));

    pnReplaceT = Named(new QGroupBox(QStringLiteral("Replace"), content), "pnReplaceT");
    rbCalculate = Named(new QRadioButton(QStringLiteral("Calculate"), pnReplaceT), "rbCalculate");
    rbLiteral = Named(new QRadioButton(QStringLiteral("Literal"), pnReplaceT), "rbLiteral");
    Group(this, {rbCalculate, rbLiteral});
    rbLiteral->setChecked(true);
    cbReplFunc =
        NewList(pnReplaceT, "cbReplFunc",
                {"Upper Case", "Lower Case", "Init Capitals", "Left Trim", "Right Trim", "Trim"});
    cbReplMode = NewList(pnReplaceT, "cbReplMode",
                         {"Matching String", "Whole String", "Insert at Begin", "Append at End"});
    cbMultiline = Named(new QCheckBox(QStringLiteral("Multi-Line"), pnReplaceT), "cbMultiline");
    edReplace = Named(new QLineEdit(pnReplaceT), "edReplace");
    memoReplace = Named(new QPlainTextEdit(pnReplaceT), "memoReplace");
    memoReplace->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoReplace->setTabChangesFocus(true);
    memoReplace->setFixedHeight(90);
    auto* replTLayout = new QVBoxLayout(pnReplaceT);
    replTLayout->addWidget(Row(pnReplaceT, {rbCalculate, cbReplFunc}));
    replTLayout->addWidget(Row(pnReplaceT, {rbLiteral, cbReplMode, cbMultiline}));
    replTLayout->addWidget(edReplace);
    replTLayout->addWidget(memoReplace);

    pnAddObject = Named(new QGroupBox(QStringLiteral("Add Object"), content), "pnAddObject");
    cbAddObjCmd =
        NewList(pnAddObject, "cbAddObjCmd",
                {"Copy from .fmb", "Copy from .olb", "Subclass from .olb", "Attach library"});
    cbAddObjMode =
        NewList(pnAddObject, "cbAddObjMode", {"Create Only", "Replace Only", "Add Always"});
    edAddObjFile = Named(new QLineEdit(pnAddObject), "edAddObjFile");
    edAddObjType = Named(new QLineEdit(pnAddObject), "edAddObjType");
    edAddObjName = Named(new QLineEdit(pnAddObject), "edAddObjName");
    for (QLineEdit* e : {edAddObjFile, edAddObjType, edAddObjName})
        e->setReadOnly(true);
    btnAddObjBrowse =
        Named(new QPushButton(QStringLiteral("Bro&wse..."), pnAddObject), "btnAddObjBrowse");
    cbAddObjFullPath =
        Named(new QCheckBox(QStringLiteral("Store Full Path"), pnAddObject), "cbAddObjFullPath");
    cbAddObjReplicate = Named(new QCheckBox(QStringLiteral("Preserve Inheritance"), pnAddObject),
                              "cbAddObjReplicate");
    // Both options start disabled; the add-object handlers decide when they apply.
    cbAddObjFullPath->setEnabled(false);
    cbAddObjReplicate->setEnabled(false);
    auto* addLayout = new QFormLayout(pnAddObject);
    addLayout->addRow(QStringLiteral("Action"), Row(pnAddObject, {cbAddObjCmd, cbAddObjMode}));
    addLayout->addRow(QStringLiteral("Object File"),
                      Row(pnAddObject, {edAddObjFile, btnAddObjBrowse}, 0));
    addLayout->addRow(QStringLiteral("Object Type"), edAddObjType);
    addLayout->addRow(QStringLiteral("Object Name"), edAddObjName);
    addLayout->addRow(QString(), Row(pnAddObject, {cbAddObjFullPath, cbAddObjReplicate}));

    cbCompile =
        Named(new QCheckBox(QStringLiteral("&Compile after Replace"), content), "cbCompile");
    edConnect = Named(new QLineEdit(content), "edConnect");
    edConnect->setPlaceholderText(QStringLiteral("connect string"));
    // The connect string, compile option and list-only option all start disabled.
    edConnect->setEnabled(false);
    cbCompile->setEnabled(false);
    cbListOnly->setEnabled(false);
    edDescription = Named(new QLineEdit(content), "edDescription");
    auto* lblDescription = new QLabel(QStringLiteral("Descriptio&n"), content);
    lblDescription->setBuddy(edDescription);
    btnCheck = Named(new QPushButton(QStringLiteral("Chec&k"), content), "btnCheck");
    btnGo = Named(new QPushButton(QStringLiteral("&Execute"), content), "btnGo");

    auto* values = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{pnFindB, pnFindN, pnFindT, pnReplaceB,
                                                      pnReplaceN, pnReplaceT, pnAddObject})
        values->addWidget(w);
    values->addStretch(1);
    auto* bottom = new QGridLayout;
    bottom->addWidget(cbCompile, 0, 0);
    bottom->addWidget(edConnect, 0, 1);
    bottom->addWidget(lblDescription, 1, 0);
    bottom->addWidget(edDescription, 1, 1);
    bottom->addWidget(Row(content, {btnCheck, btnGo}), 2, 1, Qt::AlignRight);
    bottom->setColumnStretch(1, 1);
    auto* grid = new QGridLayout(content);
    grid->addWidget(gbOperation, 0, 0);
    grid->addLayout(values, 0, 1);
    grid->addLayout(bottom, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 1);

    // The Action content sits in a resizable scroll area, so the tab can shrink below the
    // content's full height and scroll instead of clipping.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);

    // clicked fires only on user action, so setting a radio in code does not run OperationClicked.
    for (QRadioButton* rb : {rbFind, rbReplace, rbSet, rbAddObject, rbDeleteObject})
        connect(rb, &QRadioButton::clicked, this, &TfrmOperation::OperationClicked);
    connect(cbListOnly, &QCheckBox::toggled, this, &TfrmOperation::LayoutAction);
    connect(cbCompile, &QCheckBox::toggled, this, &TfrmOperation::LayoutAction);
    // Keeps the boolean Find and Replace choices opposite. Clicking Find True passes checked=true,
    // which checks Replace False; clicking Find False checks Replace True.
    connect(rbFindTrue, &QRadioButton::clicked, rbReplaceFalse, &QRadioButton::setChecked);
    connect(rbFindFalse, &QRadioButton::clicked, rbReplaceTrue, &QRadioButton::setChecked);
    connect(cbONC1, &QComboBox::currentIndexChanged, this, [this] {
        UpdateSecondCompare(cbONC1, cbONC2, edFindN2);
        FLookupTarget = edFindN;
    });
    connect(cbONC2, &QComboBox::currentIndexChanged, this, [this] {
        UpdateSecondCompare(cbONC1, cbONC2, edFindN2);
        FLookupTarget = edFindN2;
    });
    connect(cbONR, &QComboBox::currentIndexChanged, this, [this] { FLookupTarget = edReplaceN; });
    // Leaving any integer edit makes it the lookup target, so a later lookup fills the edit the
    // user last left.
    for (THxIntEdit* e : {edFindN, edFindN2, edReplaceN, edFilterFind, edFilterFind2})
        connect(e, &THxIntEdit::Left, this, [this, e] { FLookupTarget = e; });
    connect(btnLookupFind, &QPushButton::clicked, this, [this] { LookupValue(1); });
    connect(btnLookupReplace, &QPushButton::clicked, this, [this] { LookupValue(2); });
    connect(cbFindTCmp, &QComboBox::currentIndexChanged, this, &TfrmOperation::UpdateTextCompare);
    // Whole Word and Begin of Word exclude each other. Handlers listen to clicked, which
    // setChecked does not emit, so clearing the other box cannot bounce back.
    connect(cbWholeWord, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            cbBeginOfWord->setChecked(false);
    });
    connect(cbBeginOfWord, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            cbWholeWord->setChecked(false);
    });
    connect(rbCalculate, &QRadioButton::toggled, this, &TfrmOperation::UpdateReplaceMode);
    connect(cbMultiline, &QCheckBox::toggled, this, &TfrmOperation::MultilineChanged);
    connect(cbAddObjCmd, &QComboBox::currentIndexChanged, this, &TfrmOperation::AddObjCmdChanged);
    connect(btnAddObjBrowse, &QPushButton::clicked, this, &TfrmOperation::AddObjBrowse);
    connect(btnCheck, &QPushButton::clicked, this, [this] { Execute(true); });
    connect(btnGo, &QPushButton::clicked, this, [this] { Execute(false); });
    // A new property data type re-lays the Action page.
    connect(frElementSelection, &TfrElementSelection::DataTypeChanged, this,
            &TfrmOperation::LayoutAction);
    // Syncs the dependent Action controls with their initial choices.
    UpdateSecondCompare(cbONC1, cbONC2, edFindN2);
    UpdateTextCompare();
    UpdateReplaceMode();
    return Page(this, QStringLiteral("Define Action: Search and Replace Values, Objects"),
                QStringLiteral("Define the type of action, the search and replace values, new "
                               "or deleted objects, and other options"),
                scroll);
}

// Each menu command is an action on mnOperation. Browse, both Extract commands and Database
// Display Texts are added a second time to the file frame's popup menu.
void TfrmOperation::BuildMenus() {
    mnOperation = Named(new QMenu(QStringLiteral("&Operation"), this), "mnOperation");
    miCheck = mnOperation->addAction(QStringLiteral("&Check"), this, [this] { Execute(true); });
    miCheck->setObjectName(QStringLiteral("miCheck"));
    miExecute =
        mnOperation->addAction(QStringLiteral("&Execute"), this, [this] { Execute(false); });
    miExecute->setObjectName(QStringLiteral("miExecute"));
    // F9 runs Execute without the check-only flag, the same as the Execute button.
    miExecute->setShortcut(QKeySequence(Qt::Key_F9));
    mnOperation->addSeparator();
    miBrowse =
        mnOperation->addAction(QStringLiteral("&Browse"), this, &TfrmOperation::BrowseCommand);
    miBrowse->setObjectName(QStringLiteral("miBrowse"));
    miExtractQuoted = mnOperation->addAction(QStringLiteral("Extract &Quoted Texts"), this,
                                             [this] { ExtractCommand(0); });
    miExtractQuoted->setObjectName(QStringLiteral("miExtractQuoted"));
    miExtractDisplay = mnOperation->addAction(QStringLiteral("Extract &Display Texts"), this,
                                              [this] { ExtractCommand(1); });
    miExtractDisplay->setObjectName(QStringLiteral("miExtractDisplay"));
    miDatabaseDisplayTexts =
        mnOperation->addAction(QStringLiteral("Database D&isplay Texts..."), this,
                               &TfrmOperation::DatabaseDisplayTextsCommand);
    miDatabaseDisplayTexts->setObjectName(QStringLiteral("miDatabaseDisplayTexts"));
    mnOperation->addSeparator();
    miBatchCompile = mnOperation->addAction(QStringLiteral("Batch C&ompile..."), this,
                                            &TfrmOperation::BatchCompileCommand);
    miBatchCompile->setObjectName(QStringLiteral("miBatchCompile"));
    miMakeProject = mnOperation->addAction(QStringLiteral("&Make Project..."), this,
                                           &TfrmOperation::MakeProject);
    miMakeProject->setObjectName(QStringLiteral("miMakeProject"));
    // Enabled states are recomputed just before the menu opens, not kept up to date continuously.
    connect(mnOperation, &QMenu::aboutToShow, this, &TfrmOperation::UpdateMenu);

    QMenu* popup = frSelectFiles->pmFiles;
    popup->addSeparator();
    miPopupBrowse = popup->addAction(QStringLiteral("Browse"), this, &TfrmOperation::BrowseCommand);
    miPopupExtractQuoted = popup->addAction(QStringLiteral("Extract Quoted Texts"), this,
                                            [this] { ExtractCommand(0); });
    miPopupExtractDisplay = popup->addAction(QStringLiteral("Extract Display Texts"), this,
                                             [this] { ExtractCommand(1); });
    miPopupDatabaseDisplayTexts =
        popup->addAction(QStringLiteral("Database D&isplay Texts..."), this,
                         &TfrmOperation::DatabaseDisplayTextsCommand);
    // The popup triggers the same update, so both menus show current states.
    connect(frSelectFiles, &TfrSelectFiles::PopupOpening, this, &TfrmOperation::UpdateMenu);
}

// Browse needs at least one selected file; Batch Compile, Make Project and the Extract and
// Database commands need at least one row. The popup entries copy the enabled states of their
// main-menu twins, so each rule is worked out only once.
void TfrmOperation::UpdateMenu() {
    const bool rows = frSelectFiles->RowCount() > 0;
    miBrowse->setEnabled(!frSelectFiles->lvFiles->selectedItems().isEmpty());
    for (QAction* a :
         {miBatchCompile, miMakeProject, miExtractQuoted, miExtractDisplay, miDatabaseDisplayTexts})
        a->setEnabled(rows);
    miPopupBrowse->setEnabled(miBrowse->isEnabled());
    miPopupExtractQuoted->setEnabled(miExtractQuoted->isEnabled());
    miPopupExtractDisplay->setEnabled(miExtractDisplay->isEnabled());
    miPopupDatabaseDisplayTexts->setEnabled(miDatabaseDisplayTexts->isEnabled());
}

// Every change of a setting marks the document; the frames keep their own marks, and the
// filter editor's controls are no setting until "Add" or "Update".
void TfrmOperation::ConnectModified() {
    const auto mark = [this] { MarkModified(); };
    // A widget counts as a setting unless it lies inside one of the frames or the filter editor,
    // or is the project field, which marks through its own textChanged handler.
    const auto isSetting = [this](QWidget* w) {
        for (QWidget* part : std::initializer_list<QWidget*>{frElementSelection, frSelectFiles,
                                                             frProgressLog, gbFilterEditor})
            if (part->isAncestorOf(w))
                return false;
        return w != edProjectFile;
    };
    for (QComboBox* box : findChildren<QComboBox*>())
        if (isSetting(box))
            connect(box, &QComboBox::currentIndexChanged, this, mark);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        if (isSetting(edit))
            connect(edit, &QLineEdit::textEdited, this, mark);
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        if (button->isCheckable() && isSetting(button))
            connect(button, &QAbstractButton::clicked, this, mark);
    // A plain text edit has no user-only edit signal, so textChanged is used, and text set in code
    // also marks unless quiet_ is nonzero.
    connect(memoReplace, &QPlainTextEdit::textChanged, this, mark);
}

// Any nonzero quiet_ drops the mark; only zero lets SetModified run.
void TfrmOperation::MarkModified() {
    if (quiet_ == 0)
        SetModified();
}

// True if the document's own flag or either frame's flag is set; each frame keeps its own flag.
bool TfrmOperation::IsModified() const {
    return TfrmDocument::IsModified() || frSelectFiles->IsModified() ||
           frElementSelection->IsModified();
}

// Clears only the two frames' marks; the document's own flag is not touched here.
void TfrmOperation::ClearModifiedParts() {
    frSelectFiles->ClearModified();
    frElementSelection->ClearModified();
}

// shown_ limits this extra LayoutAction call to the first show; later shows only run the base
// handler.
void TfrmOperation::showEvent(QShowEvent* event) {
    TfrmDocument::showEvent(event);
    if (!shown_) {
        shown_ = true;
        LayoutAction();
    }
}

// Any drag carrying URLs is accepted; filtering by kind happens on drop.
void TfrmOperation::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// Non-local URLs are dropped without notice. The drop is accepted even when no local file remains,
// and DropFiles then does nothing with the empty list.
void TfrmOperation::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    event->acceptProposedAction();
    DropFiles(files);
}

void TfrmOperation::DropFiles(const QStringList& files) {
    QStringList modules;
    for (const QString& file : files) {
        if (QFileInfo(file).suffix().toUpper() == QStringLiteral("FMB"))
            modules << file;
        else if (TfrmMain* main = MainWindow(); main && IsDocumentName(file))
            main->OpenDocument(file);  // documents dropped here open as they do on the frame
    }
    if (modules.isEmpty())
        return;
    frSelectFiles->DropFiles(modules);
    pcMain->setCurrentWidget(tsFiles);
}

// The file list is enabled only while the project field is blank after trimming, so a field
// holding only spaces still counts as no project.
void TfrmOperation::ApplyProjectRule() {
    frSelectFiles->SetListEnabled(edProjectFile->text().trimmed().isEmpty());
}

/*
 * Keeps the list of files for an operation in a two-column tree view, showing each file name and
 * its status, with buttons to add, delete and clear rows and a hidden working-directory field.
 * Files come in through a file dialog or a drop. Each file is filtered by its suffix, or by the
 * open API adapter when one is present, and is then added with the status "To Do". Every change to
 * the list ends with UpdateButtons and then SetModified, so the button states follow the list.
 * TTreeFileListControl lets code outside the frame read captions, write statuses and append rows
 * through TFileListControl, addressing rows by their top-level index.
 */
#include "ui/fr_select_files.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/qlt_open_api.h"
#include "ui/prompts.h"

namespace {

// Adapter onto the frame's tree view. A row index is the position of a top-level item, so indexes
// move whenever rows are deleted or cleared.
class TTreeFileListControl : public TFileListControl {
  public:
    explicit TTreeFileListControl(TfrSelectFiles& frame) : frame_(frame) {}
    int RowCount() override { return frame_.RowCount(); }
    // A row out of range gives an empty caption, because FileAt returns an empty string for a
    // missing item.
    std::string RowCaption(int row) override { return frame_.FileAt(row).toStdString(); }
    void SetRowStatus(int row, const std::string& text) override {
        // For a row past the end the item is null, and the status is dropped without any report.
        if (QTreeWidgetItem* item = frame_.lvFiles->topLevelItem(row))
            item->setText(1, QString::fromStdString(text));
    }
    void AddRow(const std::string& caption) override {
        frame_.AddRow(QString::fromStdString(caption));
    }

  private:
    // The frame owns this object through control_, so this reference never lives longer than the
    // frame.
    TfrSelectFiles& frame_;
};

// Only the suffix counts, compared upper-cased: "a.fmb" and "A.FMB" both pass, "a.fmb.bak" does
// not. The file need not exist.
bool IsFormsModuleName(const QString& fileName) {
    return QFileInfo(fileName).suffix().toUpper() == QStringLiteral("FMB");
}

}  // namespace

// control_ takes *this before any widget exists. Its methods reach lvFiles, so they must not be
// called until the body below has created the view.
TfrSelectFiles::TfrSelectFiles(QWidget* parent)
    : TfrDocumentBase(parent), control_(std::make_unique<TTreeFileListControl>(*this)) {
    setObjectName(QStringLiteral("frSelectFiles"));
    lvFiles = new QTreeWidget(this);
    lvFiles->setObjectName(QStringLiteral("lvFiles"));
    lvFiles->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Status")});
    lvFiles->setRootIsDecorated(false);
    lvFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column 0 holds the file name and column 1 holds the status that SetRowStatus writes.
    lvFiles->setColumnWidth(0, 300);
    // With CustomContextMenu the view emits customContextMenuRequested, which the popup connection
    // below handles.
    lvFiles->setContextMenuPolicy(Qt::CustomContextMenu);

    lblFilename = new QLabel(QStringLiteral("&File"), this);
    edFilename = new QLineEdit(this);
    edFilename->setObjectName(QStringLiteral("edFilename"));
    edFilename->setPlaceholderText(QStringLiteral("Add files with the button, or drop them here"));
    // The edit is read-only and AddFilesFromDialog clears it, so rows come only from the button or
    // a drop.
    edFilename->setReadOnly(true);
    btnFilename = new QToolButton(this);
    btnFilename->setObjectName(QStringLiteral("btnFilename"));
    btnFilename->setText(QStringLiteral("..."));
    btnFilename->setToolTip(QStringLiteral("Add files"));
    // The buddy is the add button, so the &File mnemonic focuses the button instead of the
    // read-only edit.
    lblFilename->setBuddy(btnFilename);
    btnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnClear = new QPushButton(QStringLiteral("C&lear"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    lblCurrDir = new QLabel(QStringLiteral("Working Directory"), this);
    edCurrDir = new QLineEdit(this);
    edCurrDir->setObjectName(QStringLiteral("edCurrDir"));
    // The working directory is hidden but is still read and written through CurrentDir and
    // SetCurrentDir. Its edits call SetModified through the connection below.
    lblCurrDir->hide();
    edCurrDir->hide();

    pmFiles = new QMenu(this);
    pmFiles->setObjectName(QStringLiteral("pmFiles"));
    miDelete = pmFiles->addAction(QStringLiteral("Delete"), this, &TfrSelectFiles::DeleteSelected);
    miDelete->setObjectName(QStringLiteral("miDelete"));

    auto* strip = new QHBoxLayout;
    strip->addWidget(lblFilename);
    strip->addWidget(edFilename, 1);
    strip->addWidget(btnFilename);
    strip->addSpacing(8);
    strip->addWidget(btnDelete);
    strip->addWidget(btnClear);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lvFiles, 1);
    layout->addLayout(strip);

    connect(btnFilename, &QToolButton::clicked, this, &TfrSelectFiles::AddFilesFromDialog);
    connect(btnDelete, &QPushButton::clicked, this, &TfrSelectFiles::DeleteSelected);
    connect(btnClear, &QPushButton::clicked, this, &TfrSelectFiles::Clear);
    connect(lvFiles, &QTreeWidget::itemSelectionChanged, this, &TfrSelectFiles::UpdateButtons);
    connect(lvFiles, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmFiles->popup(lvFiles->viewport()->mapToGlobal(pos)); });
    connect(pmFiles, &QMenu::aboutToShow, this, [this] {
        // At each opening the menu item copies the Delete button's state, so it is enabled only
        // when rows are selected and the list is enabled.
        miDelete->setEnabled(btnDelete->isEnabled());
        emit PopupOpening();
    });
    connect(edCurrDir, &QLineEdit::textChanged, this, [this] { SetModified(); });
    // Sets the starting state for an empty list: both Delete and Clear are disabled.
    UpdateButtons();
}

TfrSelectFiles::~TfrSelectFiles() = default;

void TfrSelectFiles::AddRow(const QString& fileName, const QString& status) {
    // An item created with the view as its parent is appended at the end, and the view owns it.
    new QTreeWidgetItem(lvFiles, {fileName, status});
}

void TfrSelectFiles::DropFiles(const QStringList& files) {
    // Drops are filtered by suffix alone, with no existence check and no adapter check. A file
    // already listed is added again.
    for (const QString& file : files)
        if (IsFormsModuleName(file))
            AddRow(file, QStringLiteral("To Do"));
    UpdateButtons();
    SetModified();
}

void TfrSelectFiles::AddFilesFromDialog() {
    edFilename->clear();
    const QStringList files = Prompts().OpenFileNames(
        this, {QStringLiteral("Add Files"),
               QStringLiteral("fmb"),
               QStringLiteral("All Oracle files (*.fmb, *.pll, *.olb, *.mmb)|*.fmb;*.pll;*.olb;"
                              "*.mmb|Forms files (*.fmb)|*.fmb|PLL files (*.pll)|*.pll|Object "
                              "Library files (*.olb)|*.olb|Menu files (*.mmb)|*.mmb|All files "
                              "(*.*)|*.*"),
               {}});
    // A cancelled dialog adds nothing and does not call SetModified.
    if (files.isEmpty())
        return;
    for (const QString& file : files) {
        // With an adapter, its IsValidFilename decides; without one only the suffix test applies.
        // For example, "lib.pll" can pass only through the adapter. isFile then rejects
        // directories and missing paths.
        const bool accepted = QltOpenApi().HasAdapter()
                                  ? QltOpenApi().IsValidFilename(file.toStdString())
                                  : IsFormsModuleName(file);
        if (accepted && QFileInfo(file).isFile())
            AddRow(file, QStringLiteral("To Do"));
    }
    UpdateButtons();
    SetModified();
}

void TfrSelectFiles::DeleteSelected() {
    // The loop runs backward so removals don't shift rows still to be visited. Forward, deleting
    // row 1 of 3 would move row 2 into slot 1 and skip it.
    for (int row = lvFiles->topLevelItemCount() - 1; row >= 0; --row)
        if (lvFiles->topLevelItem(row)->isSelected())
            delete lvFiles->takeTopLevelItem(row);
    UpdateButtons();
    SetModified();
}

void TfrSelectFiles::Clear() {
    // Even an already empty list goes through SetModified.
    lvFiles->clear();
    UpdateButtons();
    SetModified();
}

int TfrSelectFiles::RowCount() const {
    return lvFiles->topLevelItemCount();
}

QString TfrSelectFiles::FileAt(int row) const {
    const QTreeWidgetItem* item = lvFiles->topLevelItem(row);
    return item ? item->text(0) : QString();
}

QString TfrSelectFiles::StatusAt(int row) const {
    const QTreeWidgetItem* item = lvFiles->topLevelItem(row);
    return item ? item->text(1) : QString();
}

QStringList TfrSelectFiles::Files() const {
    QStringList files;
    // Captions come in row order, top to bottom.
    for (int row = 0; row < RowCount(); ++row)
        files << FileAt(row);
    return files;
}

QString TfrSelectFiles::CurrentDir() const {
    return edCurrDir->text();
}

void TfrSelectFiles::SetCurrentDir(const QString& dir) {
    edCurrDir->setText(dir);
}

void TfrSelectFiles::SetListEnabled(bool enabled) {
    // The flag is kept so UpdateButtons holds Delete and Clear off while the list is disabled.
    // Those two buttons are never set directly here.
    listEnabled_ = enabled;
    lvFiles->setEnabled(enabled);
    edFilename->setEnabled(enabled);
    btnFilename->setEnabled(enabled);
    edCurrDir->setEnabled(enabled);
    UpdateButtons();
}

void TfrSelectFiles::UpdateButtons() {
    // Delete needs at least one selected row and Clear needs at least one row; both also need the
    // list enabled.
    btnDelete->setEnabled(listEnabled_ && !lvFiles->selectedItems().isEmpty());
    btnClear->setEnabled(listEnabled_ && RowCount() > 0);
}

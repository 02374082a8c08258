/*
 * Lets the user pick one object from a form module file. A file chosen through the prompt, or
 * typed and confirmed with Enter, goes to LoadForm. LoadForm runs a browse operation on that
 * single file and turns the recorded tree into tree items, each carrying its object type and bare
 * name in custom roles. NodeChosen runs on every selection change and after each load. It copies
 * the selection into FileName, ObjType and ObjName, shows it, and enables OK only while an item is
 * selected.
 */
#include "ui/dlg_select_object.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/qlt_open_api.h"
#include "operations/file_source.h"
#include "operations/operation_browse.h"
#include "ui/prompts.h"
#include "ui/ui_help.h"

namespace {

// Item data roles: the object type number, and the name without its type prefix.
constexpr int kTypeRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;

// The recorded tree as items, built in one pass. A node's caption is its type's name, a blank
// and its name.
void AddItems(QTreeWidgetItem* parent, const TBrowseTreeNode& node) {
    auto* item = new QTreeWidgetItem(parent, {QString::fromStdString(node.Caption)});
    const std::string prefix = QltOpenApi().GetFFOName(node.Value) + " ";
    // The caption is stripped only when it really starts with the type name and a blank; otherwise
    // the full caption is the name. For example, type name "T" with caption "T ORDERS" gives the
    // name "ORDERS".
    const bool prefixed = node.Caption.compare(0, prefix.size(), prefix) == 0;
    item->setData(0, kTypeRole, node.Value);
    item->setData(
        0, kNameRole,
        QString::fromStdString(prefixed ? node.Caption.substr(prefix.size()) : node.Caption));
    for (const auto& child : node.Children)
        AddItems(item, *child);
    // Only items directly under a top-level module item keep their recorded expanded state; deeper
    // items start collapsed.
    item->setExpanded(node.Expanded && parent->parent() == nullptr);
}

}  // namespace

TdlgSelectObject::TdlgSelectObject(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgSelectObject"));
    setWindowTitle(QStringLiteral("Select Object"));
    edForm = new QLineEdit(this);
    edForm->setObjectName(QStringLiteral("edForm"));
    auto* lblForm = new QLabel(QStringLiteral("&Form"), this);
    lblForm->setBuddy(edForm);
    btnForm = new QToolButton(this);
    btnForm->setObjectName(QStringLiteral("btnForm"));
    btnForm->setText(QStringLiteral("..."));
    btnForm->setToolTip(QStringLiteral("Choose a form module"));
    tvObjects = new QTreeWidget(this);
    tvObjects->setObjectName(QStringLiteral("tvObjects"));
    tvObjects->setHeaderHidden(true);
    tvObjects->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* lblObjects = new QLabel(QStringLiteral("&Objects"), this);
    lblObjects->setBuddy(tvObjects);
    edSelected = new QLineEdit(this);
    edSelected->setObjectName(QStringLiteral("edSelected"));
    edSelected->setReadOnly(true);
    auto* lblSelected = new QLabel(QStringLiteral("Selected"), this);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnOK = buttons->button(QDialogButtonBox::Ok);
    btnOK->setEnabled(false);

    auto* file = new QHBoxLayout;
    file->addWidget(lblForm);
    file->addWidget(edForm, 1);
    file->addWidget(btnForm);
    auto* selected = new QHBoxLayout;
    selected->addWidget(lblSelected);
    selected->addWidget(edSelected, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(file);
    layout->addWidget(lblObjects);
    layout->addWidget(tvObjects, 1);
    layout->addLayout(selected);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnForm, &QToolButton::clicked, this, &TdlgSelectObject::ChooseFile);
    // A name typed and confirmed with Enter is loaded as a chosen one is.
    connect(edForm, &QLineEdit::returnPressed, this, [this] {
        // A name that is not an existing file is ignored without a message.
        if (QFileInfo(edForm->text()).isFile())
            LoadForm(edForm->text());
    });
    connect(tvObjects, &QTreeWidget::itemSelectionChanged, this, &TdlgSelectObject::NodeChosen);
    InstallHelpKey(this);
    setFixedSize(420, 480);
}

void TdlgSelectObject::ChooseFile() {
    const QStringList files = Prompts().OpenFileNames(
        this, {QStringLiteral("Select Form"),
               QStringLiteral("fmb"),
               QStringLiteral("Forms files (*.fmb)|*.fmb|All files (*.*)|*.*"),
               {}});
    if (!files.isEmpty())
        LoadForm(files.first());
}

void TdlgSelectObject::LoadForm(const QString& fileName) {
    edForm->setText(fileName);
    // The old tree is cleared before loading, so a failed load leaves an empty tree while edForm
    // already shows the new name.
    tvObjects->clear();
    TContextBrowse ctx;
    // The wait cursor is restored on both paths; the catch restores it before the error prompt, so
    // the message box shows a normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        TOperationBrowse browse;
        // The browse source gets an absolute path, so a relative name typed in edForm is resolved
        // against the current directory.
        browse.Source = std::make_unique<TSingleFileSource>(
            QFileInfo(fileName).absoluteFilePath().toStdString());
        browse.Execute(ctx);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        Prompts().Error(this, QString::fromStdString(e.what()));
        return;
    }
    for (const auto& root : ctx.Tree.Roots) {
        auto* item = new QTreeWidgetItem(tvObjects, {QString::fromStdString(root->Caption)});
        // The module itself is no object to pick.
        item->setFlags(Qt::ItemIsEnabled);
        // Roots are not passed to AddItems, so they carry no type or name data. NodeChosen can
        // never read them because they are not selectable.
        for (const auto& child : root->Children)
            AddItems(item, *child);
        item->setExpanded(true);
    }
    QApplication::restoreOverrideCursor();
    // Brings edSelected and OK in line with the new tree, where nothing is selected yet.
    NodeChosen();
}

void TdlgSelectObject::NodeChosen() {
    const QList<QTreeWidgetItem*> chosen = tvObjects->selectedItems();
    QTreeWidgetItem* item = chosen.isEmpty() ? nullptr : chosen.first();
    btnOK->setEnabled(item != nullptr);
    if (!item) {
        edSelected->clear();
        return;
    }
    // FileName takes edForm's current text, which may have been edited since the tree was loaded.
    FileName = edForm->text();
    ObjType = item->data(0, kTypeRole).toInt();
    ObjName = item->data(0, kNameRole).toString();
    edSelected->setText(QString::fromStdString(QltOpenApi().GetFFOName(ObjType)) +
                        QStringLiteral(" ") + ObjName);
}

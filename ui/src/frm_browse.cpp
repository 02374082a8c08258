/*
 * A child window that walks one file through TOperationBrowse and shows the result as a tree on
 * the left, with a property list on the right for the current node, filtered by a type combo. The
 * walk fills PropertyList and the context's Tree. Afterwards each tree item is built holding a raw
 * pointer to its node under kNodeRole, and NodeOf reads that pointer back. Those pointers lead
 * into context_ and PropertyList, so the tree view is cleared before either is replaced or
 * destroyed, as BrowseFile and the destructor do. While the walk runs, running_ refuses close
 * requests, because the walk lets the event loop run.
 */
#include "ui/frm_browse.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "operations/file_source.h"
#include "tool_window_support.h"
#include "ui/contexts_ui.h"
#include "ui/frm_main.h"
#include "ui/frm_text_viewer.h"

namespace {

// kNodeRole on column 0 holds a node's address. kFullValueRole on the value column holds the whole
// value, and is set only when the value has a line break.
constexpr int kNodeRole = Qt::UserRole + 1;
constexpr int kValueColumn = 2;
constexpr int kFullValueRole = Qt::UserRole + 2;

// The browse context of the window: the walk cannot be cancelled, but while it runs the window
// system gets its turn now and then, so that the program keeps painting.
class TContextBrowseUI : public TContextBrowse {
  public:
    TContextBrowseUI() { sinceEvents_.start(); }
    // Never cancels. Once 50 ms have passed since the last processing, it handles pending events
    // and restarts the timer, so paints and close requests can arrive during the walk.
    bool Cancelled() override {
        if (sinceEvents_.elapsed() >= 50) {
            QApplication::processEvents();
            sinceEvents_.restart();
        }
        return false;
    }

  private:
    QElapsedTimer sinceEvents_;
};

// The items of `node` and everything under it, built before any of them enters the tree
// view, so that the view takes the whole tree in one insertion.
QTreeWidgetItem* BuildItem(const TBrowseTreeNode& node) {
    // Recursion goes as deep as the node tree. The item stores only an address, so the node must
    // outlive the item.
    auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(node.Caption)));
    item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(&node)));
    if (!node.Children.empty()) {
        QList<QTreeWidgetItem*> children;
        children.reserve(static_cast<qsizetype>(node.Children.size()));
        for (const auto& child : node.Children)
            children.append(BuildItem(*child));
        // Each parent receives all of its children in one addChildren call.
        item->addChildren(children);
    }
    return item;
}

}  // namespace

TfrmBrowse::TfrmBrowse(QWidget* parent) : TfrmChild(parent) {
    setObjectName(QStringLiteral("frmBrowse"));
    setWindowTitle(QStringLiteral("Browse"));
    // The window is deleted after it closes; closeEvent below keeps it open while a walk runs.
    setAttribute(Qt::WA_DeleteOnClose);

    tvFile = new QTreeWidget;
    tvFile->setObjectName(QStringLiteral("tvFile"));
    tvFile->setHeaderHidden(true);
    tvFile->setUniformRowHeights(true);
    tvFile->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Long captions widen the column and scroll, rather than being cut.
    tvFile->header()->setStretchLastSection(false);
    tvFile->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    lvBrowse = new QTreeWidget;
    lvBrowse->setObjectName(QStringLiteral("lvBrowse"));
    lvBrowse->setHeaderLabels(
        {QStringLiteral("Property"), QStringLiteral("Type"), QStringLiteral("Value")});
    lvBrowse->setRootIsDecorated(false);
    lvBrowse->setUniformRowHeights(true);
    lvBrowse->setAllColumnsShowFocus(true);
    lvBrowse->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvBrowse->setColumnWidth(0, 180);
    lvBrowse->setColumnWidth(1, 80);
    lvBrowse->setColumnWidth(2, 200);

    cbBrowseObjectType = new QComboBox;
    cbBrowseObjectType->setObjectName(QStringLiteral("cbBrowseObjectType"));
    cbBrowseObjectType->addItems({QStringLiteral("all"), QStringLiteral("Boolean"),
                                  QStringLiteral("Numeric"), QStringLiteral("Text")});
    auto* lblShow = new QLabel(QStringLiteral("&Show"));
    // The &Show mnemonic moves focus to the filter combo.
    lblShow->setBuddy(cbBrowseObjectType);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(lblShow);
    filterRow->addWidget(cbBrowseObjectType);
    filterRow->addWidget(new QLabel(QStringLiteral("Properties")));
    filterRow->addStretch(1);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(lvBrowse, 1);
    rightLayout->addLayout(filterRow);

    splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->addWidget(tvFile);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    // The two starting widths add up to the width passed to resize below.
    splitter->setSizes({220, 388});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);
    resize(608, 420);

    // A change of the current node or of the filter both rebuild the property list from scratch.
    connect(tvFile, &QTreeWidget::currentItemChanged, this, [this] { ShowProperties(); });
    connect(cbBrowseObjectType, &QComboBox::currentIndexChanged, this,
            [this] { ShowProperties(); });
    // itemActivated, for example a double-click or Enter, opens the full value of a row in a
    // viewer.
    connect(lvBrowse, &QTreeWidget::itemActivated, this, &TfrmBrowse::ShowValue);
}

TfrmBrowse::~TfrmBrowse() {
    // The items point into the recorded tree: they go first.
    tvFile->clear();
}

// Gives null for a null item. Otherwise it returns the stored address unchecked, so it is valid
// only while the recorded tree lives.
const TBrowseTreeNode* TfrmBrowse::NodeOf(const QTreeWidgetItem* item) {
    if (!item)
        return nullptr;
    return reinterpret_cast<const TBrowseTreeNode*>(item->data(0, kNodeRole).value<quintptr>());
}

void TfrmBrowse::BrowseFile(const std::string& fileName) {
    setWindowTitle(QStringLiteral("Browse ") + QString::fromStdString(fileName));
    // Both views are cleared before PropertyList is cleared and context_ is replaced, so no item
    // is left pointing into the old data.
    lvBrowse->clear();
    tvFile->clear();
    PropertyList.clear();
    context_ = std::make_unique<TContextBrowseUI>();
    running_ = true;
    TContextUI busy;
    busy.SetBusy(true);
    RunGuarded(this, "TfrmBrowse.BrowseFile", [&] {
        TOperationBrowse op;
        op.Source = std::make_unique<TSingleFileSource>(fileName);
        op.PropertyList = &PropertyList;
        op.Execute(*context_);
    });
    // All roots are built before insertion, so the view takes them in one call.
    QList<QTreeWidgetItem*> roots;
    for (const auto& root : context_->Tree.Roots)
        roots.append(BuildItem(*root));
    tvFile->addTopLevelItems(roots);
    // Only roots take their node's Expanded flag. It is set after addTopLevelItems, because an
    // item's expansion needs a view.
    for (QTreeWidgetItem* item : roots)
        item->setExpanded(NodeOf(item)->Expanded);
    if (!roots.isEmpty())
        tvFile->setCurrentItem(roots.first());
    busy.SetBusy(false);
    // The busy state and running_ are reset only after the views are filled.
    running_ = false;
}

void TfrmBrowse::ShowProperties() {
    // Painting is held off during the clear and the insert, so the view repaints once instead of
    // once per row.
    lvBrowse->setUpdatesEnabled(false);
    lvBrowse->clear();
    if (const TBrowseTreeNode* node = NodeOf(tvFile->currentItem())) {
        QList<QTreeWidgetItem*> rows;
        for (const TFmbTreeElement* element :
             BrowseProperties(PropertyList, node, cbBrowseObjectType->currentIndex())) {
            const QString value = QString::fromStdString(element->Value);
            auto* row = new QTreeWidgetItem(
                QStringList{QString::fromStdString(element->PropertyName),
                            QString::fromStdString(element->TypeName), OneLine(value)});
            // The cell shows OneLine(value). The full text is kept only when it spans lines, which
            // is what ShowValue looks for.
            if (value.contains(QLatin1Char('\n')))
                row->setData(kValueColumn, kFullValueRole, value);
            rows.append(row);
        }
        lvBrowse->addTopLevelItems(rows);
    }
    lvBrowse->setUpdatesEnabled(true);
}

void TfrmBrowse::ShowValue(QTreeWidgetItem* row) {
    const QString value = row ? row->data(kValueColumn, kFullValueRole).toString() : QString();
    // Rows without a stored multi-line value have an empty role, so activating them does nothing.
    if (value.isEmpty())
        return;
    auto* viewer = new TfrmNvTextViewer;
    viewer->setWindowTitle(row->text(0));
    viewer->SetText(value);
    // ShowChildWindow puts the viewer in the main MDI area when there is one. Otherwise the viewer
    // becomes a top-level window that deletes itself on close.
    ShowChildWindow(viewer);
}

void TfrmBrowse::closeEvent(QCloseEvent* event) {
    // The walk holds the window's list and tree until it ends.
    if (running_)
        event->ignore();
    else
        TfrmChild::closeEvent(event);
}

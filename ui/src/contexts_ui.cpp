/*
 * Ties context tree nodes to the items of a QTreeWidget and shows a wait cursor while a context is
 * busy. MakeNode creates each node, gives its item the caption and stores the node's address in
 * the item's data. It then hands ownership to a store object that is a child of the tree widget.
 * NodeOf reads that address back. AddRoot, AddNode and AddChild all create their items and nodes
 * through MakeNode.
 */
#include "ui/contexts_ui.h"

#include <QApplication>
#include <QCursor>
#include <QObject>
#include <QTreeWidget>
#include <vector>

namespace {

// The nodes of a tree live as long as the tree widget whose items refer to them.
class TNodeStore : public QObject {
  public:
    explicit TNodeStore(QObject* parent) : QObject(parent) {}
    std::vector<std::unique_ptr<TContextTreeViewNode>> Nodes;
};

// Returns the store that is a direct child of `tree`, creating it on first use; as a QObject child
// of the tree, Qt deletes it, and every node with it, when the tree widget is destroyed.
TNodeStore* StoreOf(QTreeWidget* tree) {
    if (auto* store = tree->findChild<TNodeStore*>(QString(), Qt::FindDirectChildrenOnly))
        return store;
    return new TNodeStore(tree);
}

// Data role in column 0 under which each item keeps the address of its node.
constexpr int kNodeRole = Qt::UserRole + 1;

}  // namespace

// Restores an override cursor that SetBusy left set.
TContextUI::~TContextUI() {
    if (savedCursor_)
        QApplication::restoreOverrideCursor();
}

// Pushes the wait cursor only while none is recorded as set; processEvents lets the cursor change
// show before the work goes on.
void TContextUI::SetBusy(bool busy) {
    if (busy && !savedCursor_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        savedCursor_ = true;
    } else if (savedCursor_) {
        QApplication::restoreOverrideCursor();
        savedCursor_ = false;
    }
    QApplication::processEvents();
}

TContextTreeView::TContextTreeView(TContextBase* owner, QTreeWidget* tree)
    : TContextTreeBase(owner), Tree(tree) {}

// Reads back the address stored by MakeNode; an item without that role gives 0, that is null.
TContextTreeViewNode* TContextTreeView::NodeOf(QTreeWidgetItem* item) {
    if (!item)
        return nullptr;
    return reinterpret_cast<TContextTreeViewNode*>(item->data(0, kNodeRole).value<quintptr>());
}

TContextTreeViewNode* TContextTreeView::MakeNode(TContextTreeNodeBase* parent,
                                                 QTreeWidgetItem* item, int value,
                                                 const std::string& caption,
                                                 const std::string& key) {
    // The store owns the node, and the item holds only its raw address, so the node stays valid as
    // long as the tree widget lives.
    auto node = std::make_unique<TContextTreeViewNode>(this, parent, Owner);
    node->TreeNode = item;
    node->Value = value;
    node->Key = key;
    item->setText(0, QString::fromStdString(caption));
    item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node.get())));
    auto* raw = node.get();
    StoreOf(Tree)->Nodes.push_back(std::move(node));
    return raw;
}

TContextTreeNodeBase* TContextTreeView::AddRoot(const std::string& text) {
    // A root node's key is the same as its caption.
    return MakeNode(nullptr, new QTreeWidgetItem(Tree), 0, text, text);
}

TContextTreeNodeBase* TContextTreeView::AddNode(TContextTreeNodeBase* parent,
                                                const std::string& caption,
                                                const std::string& key) {
    // Only a node of this view has an item to hang a child item under; any other parent gives
    // null.
    auto* parentNode = dynamic_cast<TContextTreeViewNode*>(parent);
    if (!parentNode)
        return nullptr;
    return MakeNode(parent, new QTreeWidgetItem(parentNode->TreeNode), 0, caption, key);
}

bool TContextTreeViewNode::GetExpanded() { return TreeNode && TreeNode->isExpanded(); }

void TContextTreeViewNode::SetExpanded(bool value) {
    if (TreeNode)
        TreeNode->setExpanded(value);
}

TContextTreeNodeBase* TContextTreeViewNode::AddChild(IQltObject* obj, int objType,
                                                     const std::string& caption,
                                                     const std::string& key) {
    (void)obj;
    auto* tree = static_cast<TContextTreeView*>(Tree);
    auto* node = static_cast<TContextTreeViewNode*>(tree->AddNode(this, caption, key));
    // Replaces the 0 that MakeNode stored with the object type.
    node->Value = objType;
    return node;
}

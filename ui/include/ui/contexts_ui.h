#pragma once

// The window contexts: the busy cursor of every window run, and the tree output that fills a
// QTreeWidget with one item per node.

#include <memory>
#include <string>

#include "core/context.h"

class QTreeWidget;
class QTreeWidgetItem;

class TContextUI : public TContextBase {
  public:
    ~TContextUI() override;
    // true: the wait cursor, unless one is shown already; false, or true a second time:
    // the cursor it replaced. Pending window events run either way.
    void SetBusy(bool busy) override;
    bool IsBusy() const { return savedCursor_; }

  private:
    bool savedCursor_ = false;
};

class TContextTreeViewNode;

class TContextTreeView : public TContextTreeBase {
  public:
    TContextTreeView(TContextBase* owner, QTreeWidget* tree);

    // A top-level item captioned and keyed `text`.
    TContextTreeNodeBase* AddRoot(const std::string& text) override;
    // The last child item of `parent`.
    TContextTreeNodeBase* AddNode(TContextTreeNodeBase* parent, const std::string& caption,
                                  const std::string& key) override;

    QTreeWidget* Tree;
    // The node that an item of the tree belongs to, or null.
    static TContextTreeViewNode* NodeOf(QTreeWidgetItem* item);

  private:
    TContextTreeViewNode* MakeNode(TContextTreeNodeBase* parent, QTreeWidgetItem* item, int value,
                                   const std::string& caption, const std::string& key);
};

class TContextTreeViewNode : public TContextTreeNodeBase {
  public:
    using TContextTreeNodeBase::TContextTreeNodeBase;

    bool GetExpanded() override;
    void SetExpanded(bool value) override;
    TContextTreeNodeBase* AddChild(IQltObject* obj, int objType, const std::string& caption,
                                   const std::string& key) override;

    QTreeWidgetItem* TreeNode = nullptr;
    int Value = 0;
    std::string Key;
};

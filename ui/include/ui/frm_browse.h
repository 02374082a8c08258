#pragma once

// The browse window: the object tree of one module on the left and, for the object selected
// in it, its properties with type and value, filtered by property type.

#include <memory>
#include <string>

#include "operations/operation_browse.h"
#include "ui/frm_document.h"

class QComboBox;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmBrowse : public TfrmChild {
    Q_OBJECT
  public:
    explicit TfrmBrowse(QWidget* parent = nullptr);
    ~TfrmBrowse() override;

    // Walks `fileName` once and shows its tree; a module that cannot be loaded leaves the tree
    // empty (the reason goes to the trace).
    void BrowseFile(const std::string& fileName);
    // Fills the property list for the selected node and the filter.
    void ShowProperties();
    // Opens a value of several lines of the property list in a text viewer; others: nothing.
    void ShowValue(QTreeWidgetItem* row);
    // The recorded node that `item` of the tree shows; null for none.
    static const TBrowseTreeNode* NodeOf(const QTreeWidgetItem* item);

    QTreeWidget* tvFile;
    QSplitter* splitter;
    QTreeWidget* lvBrowse;
    QComboBox* cbBrowseObjectType;
    // Every property value of the walk; the window's own.
    TFmbPropertyList PropertyList;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // The walk's recorded tree, which the elements and the tree items point into.
    std::unique_ptr<TContextBrowse> context_;
    bool running_ = false;
};

#pragma once

// Browse: one walk over a module that records every property value with the tree node of the
// object that holds it. The recorded tree and list are the whole model of the browse window,
// which only displays them; the command line prints them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/context.h"
#include "operations/operation_base.h"

// One property value of one object.
struct TFmbTreeElement {
    // The node of the object that holds the property; null when the walk ran without a tree.
    TContextTreeNodeBase* TreeNode = nullptr;
    std::string PropertyName;
    std::string TypeName;  // "Boolean", "Numeric" or "Text"
    std::string Value;
};

using TFmbPropertyList = std::vector<TFmbTreeElement>;

// A node of the recorded tree: caption, key, the object type number (`Value`) and the
// children it owns, in the order they were added.
class TBrowseTreeNode : public TContextTreeNodeBase {
  public:
    TBrowseTreeNode(TContextTreeBase* tree, TContextTreeNodeBase* parent, TContextBase* owner,
                    std::string caption, std::string key, int32_t value)
        : TContextTreeNodeBase(tree, parent, owner),
          Caption(std::move(caption)),
          Key(std::move(key)),
          Value(value) {}

    bool GetExpanded() override { return Expanded; }
    void SetExpanded(bool value) override { Expanded = value; }
    TContextTreeNodeBase* AddChild(IQltObject* obj, int objType, const std::string& caption,
                                   const std::string& key) override;

    std::string Caption;
    std::string Key;
    int32_t Value;
    bool Expanded = false;
    std::vector<std::unique_ptr<TBrowseTreeNode>> Children;
};

// The recorded tree: it owns its roots, and each node owns its children.
class TBrowseTree : public TContextTreeBase {
  public:
    using TContextTreeBase::TContextTreeBase;

    TContextTreeNodeBase* AddRoot(const std::string& text) override;
    TContextTreeNodeBase* AddNode(TContextTreeNodeBase* parent, const std::string& caption,
                                  const std::string& key) override;

    std::vector<std::unique_ptr<TBrowseTreeNode>> Roots;
};

// The context of a browse: never cancels, sends log lines to the trace only and hands the
// walk its recorded tree.
class TContextBrowse : public TContextBase {
  public:
    TContextBrowse() : Tree(this) {}

    void Log(const std::string& text, const std::string& detail = {}) override;
    TContextTreeBase* TreeContext() override { return &Tree; }

    TBrowseTree Tree;
};

class TOperationBrowse : public TOperationBase {
  public:
    // Loads the module (in the current directory), walks it under a root node named after the
    // file and closes it unsaved; a load failure is logged and sets "Load error".
    void ProcessFile(TContextBase& ctx, int index) override;
    void BoolProp(TContextBase& ctx, TObj& rec, int32_t propNo, bool value,
                  TContextTreeNodeBase* node) override;
    void NumProp(TContextBase& ctx, TObj& rec, int32_t propNo, int32_t value,
                 TContextTreeNodeBase* node) override;
    void TextProp(TContextBase& ctx, TObj& rec, int32_t propNo, const std::string& value,
                  TContextTreeNodeBase* node) override;

    // Not owned; when null the property callbacks record nothing.
    TFmbPropertyList* PropertyList = nullptr;

  private:
    void Append(TContextTreeNodeBase* node, int32_t propNo, const char* typeName,
                std::string value);
};

// Index of the property type filter of the browse window: 0 shows all, 1 to 3 one type.
enum TBrowseFilter : int { bfAll = 0, bfBoolean = 1, bfNumeric = 2, bfText = 3 };

// The rows the property list shows for `selected` under `filter`: its elements with a
// property name, of the filtered type, sorted by property name (equal names keep their
// recording order). Empty when nothing is selected.
std::vector<const TFmbTreeElement*> BrowseProperties(const TFmbPropertyList& list,
                                                     const TContextTreeNodeBase* selected,
                                                     int filter);

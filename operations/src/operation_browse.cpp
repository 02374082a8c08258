/*
 * Builds a browse tree and a property list for form modules. ProcessFile loads a module and, when
 * the context has a tree, adds a root node named after the file. ParseObject then walks the
 * module. The property callbacks append rows, each tagged with its tree node, to PropertyList, but
 * only when that list is set. BrowseProperties afterwards picks the rows of one selected node,
 * optionally of one type, sorted by property name. Each node owns its children through unique_ptr,
 * and the tree owns the roots.
 */
#include "operations/operation_browse.h"

#include <algorithm>

#include "client/qlt_open_api.h"
#include "client/type_names.h"
#include "core/trace.h"

// The object pointer is ignored. The new node shares this node's tree and owner and is owned by
// Children, so the returned pointer lives as long as this node.
TContextTreeNodeBase* TBrowseTreeNode::AddChild(IQltObject* obj, int objType,
                                                const std::string& caption,
                                                const std::string& key) {
    (void)obj;
    Children.push_back(
        std::make_unique<TBrowseTreeNode>(Tree, this, Owner, caption, key, objType));
    return Children.back().get();
}

TContextTreeNodeBase* TBrowseTree::AddRoot(const std::string& text) {
    // A root uses the text as both caption and key, with no parent and type 0.
    Roots.push_back(std::make_unique<TBrowseTreeNode>(this, nullptr, Owner, text, text, 0));
    return Roots.back().get();
}

TContextTreeNodeBase* TBrowseTree::AddNode(TContextTreeNodeBase* parent,
                                           const std::string& caption, const std::string& key) {
    // Only a TBrowseTreeNode can take children here. A null parent or any other node type returns
    // nullptr and adds nothing.
    auto* node = dynamic_cast<TBrowseTreeNode*>(parent);
    if (!node)
        return nullptr;
    node->Children.push_back(std::make_unique<TBrowseTreeNode>(this, node, Owner, caption, key, 0));
    return node->Children.back().get();
}

// The browse context writes its log only to level-0 trace output, with the detail as a separate
// trace line when it is not empty.
void TContextBrowse::Log(const std::string& text, const std::string& detail) {
    Trace(0, "ctxbrs.log " + text);
    if (!detail.empty())
        Trace(0, "ctxbrs.log " + detail);
}

void TOperationBrowse::ProcessFile(TContextBase& ctx, int index) {
    const std::string name = GetFile(index);
    Trace(0, "... Opening form");
    TComPtr<IQltFileObject> module;
    const int32_t code = QltOpenApi().LoadFile(name, module);
    // Unlike batch compile, a load error here sets a status but does not mark the file failed.
    if (code != 0 || !module) {
        LogLoadError(ctx, code, "form file " + name);
        SetFileStatus(index, "Load error");
        return;
    }
    TContextTreeNodeBase* root = nullptr;
    if (TContextTreeBase* tree = ctx.TreeContext())
        root = tree->AddRoot(name);
    // An exception from the walk closes the module first and is then rethrown unchanged.
    try {
        ParseObject(ctx, module.Get(), 0, "", root);
    } catch (...) {
        module->Close();
        throw;
    }
    // Cancellation is only noticed after the walk returns, and the module still closes normally.
    if (ctx.Cancelled()) {
        ctx.Log("Operation Cancelled");
        SetFileStatus(index, "Cancelled");
    }
    if (root)
        root->SetExpanded(true);
    Trace(0, "... Closing form");
    module->Close();
}

void TOperationBrowse::Append(TContextTreeNodeBase* node, int32_t propNo, const char* typeName,
                              std::string value) {
    PropertyList->push_back(
        {node, QltOpenApi().GetFPName(propNo), typeName, std::move(value)});
}

void TOperationBrowse::BoolProp(TContextBase&, TObj&, int32_t propNo, bool value,
                                TContextTreeNodeBase* node) {
    if (PropertyList)
        Append(node, propNo, PropTypeName(qptBoolean), BoolName(value));
}

void TOperationBrowse::NumProp(TContextBase&, TObj&, int32_t propNo, int32_t value,
                               TContextTreeNodeBase* node) {
    if (!PropertyList)
        return;
    const std::string number = std::to_string(value);
    // When the API has a name N for the value 2, the shown value is "N (2)"; without a name it is
    // just "2".
    const std::string valueName = QltOpenApi().GetFPValueName(propNo, value);
    Append(node, propNo, PropTypeName(qptNumeric),
           valueName.empty() ? number : valueName + " (" + number + ")");
}

void TOperationBrowse::TextProp(TContextBase&, TObj&, int32_t propNo, const std::string& value,
                                TContextTreeNodeBase* node) {
    if (PropertyList)
        Append(node, propNo, PropTypeName(qptText), value);
}

std::vector<const TFmbTreeElement*> BrowseProperties(const TFmbPropertyList& list,
                                                     const TContextTreeNodeBase* selected,
                                                     int filter) {
    std::vector<const TFmbTreeElement*> rows;
    if (!selected)
        return rows;
    // A filter above bfAll is a property type whose name the rows must match; with bfAll every
    // type passes.
    const std::string typeName = filter > bfAll ? PropTypeName(filter) : "";
    // Rows with an empty property name are never listed.
    for (const TFmbTreeElement& element : list)
        if (element.TreeNode == selected && !element.PropertyName.empty() &&
            (filter == bfAll || element.TypeName == typeName))
            rows.push_back(&element);
    // stable_sort keeps list order among equal names. The returned pointers point into list and
    // stay valid only while it is unchanged.
    std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) {
        return a->PropertyName < b->PropertyName;
    });
    return rows;
}

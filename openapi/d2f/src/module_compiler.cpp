/*
 * Checks a loaded module for the errors a compile would report, and formats the findings as a
 * listing. CheckModule runs a TModuleChecker, which first walks the whole object tree once. This
 * walk records each object with its path and owning block, and indexes module-level objects, block
 * items and canvas tab pages by upper-case name. Only then does it check every object, so
 * references to objects later in the tree resolve. Per object it checks code syntax and bind
 * references, references to other objects, subclass parents, attached libraries and, given a
 * database, tables, columns and queries.
 */
#include "module_compiler.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "database.h"
#include "module_paths.h"
#include "openapi/ascii_case.h"
#include "plsql_check.h"

namespace fs = std::filesystem;

namespace {

using O = TObjectType;

// The property names here are fixed strings of this file, so an unknown name is a mismatch with
// the object model and throws instead of returning a status.
TPropId Prop(std::string_view name) {
    const std::optional<TPropId> id = FindProperty(name);
    if (!id)
        throw std::logic_error("The object model has no property " + std::string(name));
    return *id;
}

// Where a named object is looked for.
enum class TScope {
    Module,       // an object of the module
    Block,        // an item of the block that owns the naming object (or is it)
    ItemCanvas,   // a tab page of the canvas that the item names
    BarCanvas,    // a tab page of the canvas that the block's scroll bar names
    BlockDotItem  // BLOCK.ITEM
};

// The properties that name another object of the module.
struct TReference {
    O owner;
    const char* property;
    O target;
    TScope scope;
};

// Each row applies to every object of its owner type: the property's value, when set, must name an
// object of the target type within the row's scope.
const TReference kReferences[] = {
    {O::FormModule, "Console Window", O::Window, TScope::Module},
    {O::FormModule, "First Navigation Data Block", O::Block, TScope::Module},
    {O::Block, "Current Record Visual Attribute Group", O::VisualAttribute, TScope::Module},
    {O::Block, "Scroll Bar Canvas", O::Canvas, TScope::Module},
    {O::Block, "Scroll Bar Tab Page", O::TabPage, TScope::BarCanvas},
    {O::Block, "Next Navigation Data Block", O::Block, TScope::Module},
    {O::Block, "Previous Navigation Data Block", O::Block, TScope::Module},
    {O::Item, "List of Values", O::Lov, TScope::Module},
    {O::Item, "Canvas", O::Canvas, TScope::Module},
    {O::Item, "Tab Page", O::TabPage, TScope::ItemCanvas},
    {O::Item, "Visual Attribute Group", O::VisualAttribute, TScope::Module},
    {O::Item, "Prompt Visual Attribute Group", O::VisualAttribute, TScope::Module},
    {O::Item, "Next Navigation Item", O::Item, TScope::Block},
    {O::Item, "Previous Navigation Item", O::Item, TScope::Block},
    {O::Canvas, "Window", O::Window, TScope::Module},
    {O::Canvas, "Visual Attribute Group", O::VisualAttribute, TScope::Module},
    {O::Window, "Primary Canvas", O::Canvas, TScope::Module},
    {O::Window, "Horizontal Toolbar Canvas", O::Canvas, TScope::Module},
    {O::Window, "Vertical Toolbar Canvas", O::Canvas, TScope::Module},
    {O::Lov, "LOV Record Group Name", O::RecordGroup, TScope::Module},
    {O::LovColumnMap, "Return Item", O::Item, TScope::BlockDotItem},
    {O::Relation, "Detail Block", O::Block, TScope::Module},
};

// Item types that hold a value a database column can give.
bool IsDataItemType(std::string_view type) {
    // Compared with exact case against the value names of the Item Type property.
    static const char* kTypes[] = {"Text Item",   "Display Item", "List Item",
                                   "Check Box",   "Radio Group",  "Image"};
    return std::any_of(std::begin(kTypes), std::end(kTypes),
                       [&](const char* t) { return type == t; });
}

class TModuleChecker {
  public:
    // dir_ is the folder passed to FindModuleFile for parent modules and libraries; db may be
    // null, which skips every database check.
    TModuleChecker(TContext& model, THandle module, const fs::path& modulePath, IDatabase* db)
        : model_(model), module_(module), dir_(modulePath.parent_path()), db_(db) {}

    // The index must be complete before any check, since references may point to objects later in
    // the tree; nodes_ is in pre-order, so a block is checked against the database before its
    // items, which need blockColumns_ filled.
    std::vector<TCompileFinding> Run() {
        model_.QueryType(module_, &moduleType_);
        model_.GetName(module_, &moduleName_);
        Index(module_, "", 0);
        for (const TNode& node : nodes_) {
            CheckCode(node);
            CheckReferences(node);
            CheckParent(node);
            if (node.type == O::AttachedLibrary)
                CheckLibrary(node);
            if (db_)
                CheckDatabase(node);
        }
        return std::move(findings_);
    }

  private:
    struct TNode {
        THandle handle;
        O type;
        std::string name;  // upper case
        std::string path;
        THandle block;  // the block that owns the object or is it; 0 outside blocks
    };

    // Depth-first and pre-order: positions from 1 are read until ObjectAt fails or answers 0;
    // paths join names in their own case, while the indexes hold upper-case names so that lookups
    // ignore case.
    void Index(THandle object, const std::string& path, THandle block) {
        for (int32_t i = 1;; ++i) {
            THandle child = 0;
            if (model_.ObjectAt(object, i, &child) != TStatus::Success || child == 0)
                return;
            TNode node{child, O::Any, {}, {}, block};
            model_.QueryType(child, &node.type);
            std::string name;
            model_.GetName(child, &name);
            node.name = AsciiUpper(name);
            node.path = path.empty() ? name : path + "." + name;
            // A block becomes the owning block of everything beneath it.
            if (node.type == O::Block)
                node.block = child;
            // Only direct children of the module are indexed by type and name; a second object
            // with the same type and name replaces the first.
            if (object == module_)
                moduleObjects_[{node.type, node.name}] = child;
            if (node.type == O::Item && block)
                items_[block].insert(node.name);
            // Tab pages are keyed by the name of the object they sit under, their canvas, which is
            // how CheckReferences looks them up.
            if (node.type == O::TabPage)
                tabPages_[AsciiUpper(OwnerName(object))].insert(node.name);
            nodes_.push_back(node);
            Index(child, node.path, node.block);
        }
    }

    std::string OwnerName(THandle object) {
        std::string name;
        model_.GetName(object, &name);
        return name;
    }
    // The value the module sets; empty when it leaves the property at its default.
    std::string Text(THandle object, std::string_view property) {
        const TPropId prop = Prop(property);
        std::string text;
        // A property set to an empty text therefore reads the same as one left unset.
        if (model_.HasValue(object, prop))
            model_.GetText(object, prop, &text);
        return text;
    }
    THandle ModuleObject(O type, const std::string& name) const {
        const auto it = moduleObjects_.find({type, AsciiUpper(name)});
        return it == moduleObjects_.end() ? 0 : it->second;
    }
    bool HasItem(THandle block, const std::string& item) const {
        const auto it = items_.find(block);
        // items_ holds only nonzero blocks, so handle 0 from an unknown block has no items.
        return it != items_.end() && it->second.count(AsciiUpper(item)) > 0;
    }
    void Add(const TNode& node, bool isError, std::string message, int line = 0, int column = 0) {
        // An object with an empty path is reported under the module's name.
        findings_.push_back({isError, node.path.empty() ? moduleName_ : node.path,
                             std::string(TypeConstName(node.type)), line, column,
                             std::move(message)});
    }

    void CheckCode(const TNode& node) {
        // Built on the first call and kept for the rest of the process.
        static const TPropId kCode[] = {Prop("Trigger Text"), Prop("Program Unit Text"),
                                        Prop("Menu Item Code")};
        for (TPropId prop : kCode) {
            if (!model_.HasValue(node.handle, prop))
                continue;
            std::string text;
            model_.GetText(node.handle, prop, &text);
            const TPlsqlCheck check = CheckPlsql(text);
            // One syntax error per text is reported, carrying its line and column.
            if (check.error)
                Add(node, true, check.error->message, check.error->line, check.error->column);
            // Bind references name the items of a form; menus and libraries reach them
            // only at run time.
            if (moduleType_ == O::FormModule)
                for (const TBindReference& bind : check.binds)
                    CheckBind(node, bind);
        }
    }

    void CheckBind(const TNode& node, const TBindReference& bind) {
        const size_t dot = bind.name.find('.');
        const std::string first = bind.name.substr(0, dot);
        // System variables, globals and parameters are not items, so they are not checked.
        if (first == "SYSTEM" || first == "GLOBAL" || first == "PARAMETER")
            return;
        // E.g. :SAL in a trigger of block EMP must be an item of EMP; code outside any block is
        // not checked.
        if (dot == std::string::npos) {
            // :ITEM means an item of the block the code belongs to.
            if (node.block && !HasItem(node.block, bind.name))
                Add(node, true,
                    "bind reference :" + bind.name + ": block " + OwnerName(node.block) +
                        " has no item " + bind.name,
                    bind.line, bind.column);
            return;
        }
        const std::string item = bind.name.substr(dot + 1);
        // Names with more than one dot are left unchecked.
        if (item.find('.') != std::string::npos)
            return;
        const THandle block = ModuleObject(O::Block, first);
        if (!block)
            Add(node, true, "bind reference :" + bind.name + ": no block " + first, bind.line,
                bind.column);
        else if (!HasItem(block, item))
            Add(node, true,
                "bind reference :" + bind.name + ": block " + first + " has no item " + item,
                bind.line, bind.column);
    }

    void CheckReferences(const TNode& node) {
        for (const TReference& ref : kReferences) {
            if (ref.owner != node.type)
                continue;
            const std::string name = Text(node.handle, ref.property);
            // DEFAULT names the default visual attribute, which every form has.
            if (name.empty() || (ref.target == O::VisualAttribute && AsciiUpper(name) == "DEFAULT"))
                continue;
            bool found = false;
            switch (ref.scope) {
                case TScope::Module:
                    found = ModuleObject(ref.target, name) != 0;
                    break;
                case TScope::Block:
                    // For an item, node.block is its own block, so navigation items must be in the
                    // same block.
                    found = HasItem(node.block, name);
                    break;
                case TScope::ItemCanvas:
                case TScope::BarCanvas: {
                    // The tab page is looked up among those of the canvas this object names; e.g.
                    // an item with Canvas MAIN and Tab Page T1 needs a tab page T1 under canvas
                    // MAIN.
                    const std::string canvas = Text(
                        node.handle,
                        ref.scope == TScope::ItemCanvas ? "Canvas" : "Scroll Bar Canvas");
                    const auto it = tabPages_.find(AsciiUpper(canvas));
                    found = it != tabPages_.end() && it->second.count(AsciiUpper(name));
                    break;
                }
                case TScope::BlockDotItem: {
                    const size_t dot = name.find('.');
                    // Split at the first dot; an unknown block gives handle 0, which has no items,
                    // so the return item is reported.
                    found = dot != std::string::npos &&
                            HasItem(ModuleObject(O::Block, name.substr(0, dot)),
                                    name.substr(dot + 1));
                    break;
                }
            }
            // Each failed row adds an error that names the property, the value and the target
            // type.
            if (!found)
                Add(node, true,
                    std::string(ref.property) + " " + name + ": no such " +
                        std::string(TypeConstName(ref.target)) + " in the module");
        }
    }

    // A subclass parent (type codes as module files write them): in another module, that module must be found; in this module (a
    // property class or another object), the object must exist.
    void CheckParent(const TNode& node) {
        const std::string parentFile = Text(node.handle, "Parent Filename");
        const std::string parentModule = Text(node.handle, "Parent Module");
        const std::string parentName = Text(node.handle, "Parent Name");
        int32_t parentTypeNumber = 0;
        if (model_.HasValue(node.handle, Prop("Parent Module Type")))
            model_.GetNumber(node.handle, Prop("Parent Module Type"), &parentTypeNumber);
        // A parent in another module is recognised by a file name, or by a module name other than
        // this one's (ignoring case); only the file's existence is checked, never the object
        // inside it.
        if (!parentFile.empty() ||
            (!parentModule.empty() && AsciiUpper(parentModule) != AsciiUpper(moduleName_))) {
            const std::optional<O> moduleType = FileTypeCodes().TypeOf(parentTypeNumber);
            // The module type decides which kind of file is searched for; a type that the file
            // codes do not map is searched for as an object library.
            const TModuleFileKind kind = moduleType == O::FormModule   ? TModuleFileKind::Form
                                         : moduleType == O::MenuModule ? TModuleFileKind::Menu
                                                                       : TModuleFileKind::ObjectLibrary;
            // The file name wins over the module name when both are set.
            const std::string name = parentFile.empty() ? parentModule : parentFile;
            if (!FindModuleFile(dir_, name, kind))
                Add(node, true,
                    "subclass parent module " + name + " not found beside the module or on FORMS_PATH");
            return;
        }
        if (parentName.empty())
            return;
        // Only module-level object types are looked up, because moduleObjects_ holds direct
        // children of the module; parents of other types are not checked.
        int32_t parentType = 0;
        model_.GetNumber(node.handle, Prop("Parent Type"), &parentType);
        const std::optional<O> type = FileTypeCodes().TypeOf(parentType);
        if (type && IsModuleObjectType(*type) && !ModuleObject(*type, parentName))
            Add(node, true,
                "subclass parent " + parentName + ": no such " +
                    std::string(TypeConstName(*type)) + " in the module");
    }

    static bool IsModuleObjectType(O type) {
        return type == O::PropertyClass || type == O::VisualAttribute || type == O::Block ||
               type == O::Canvas || type == O::Window || type == O::Lov ||
               type == O::RecordGroup || type == O::Alert || type == O::ObjectGroup;
    }

    void CheckLibrary(const TNode& node) {
        const std::string location = Text(node.handle, "Library Location");
        if (!FindModuleFile(dir_, location, TModuleFileKind::Library))
            Add(node, true,
                "library " + location + " not found beside the module or on FORMS_PATH");
    }

    void CheckDatabase(const TNode& node) {
        // A block whose columns the database gave is remembered; an Error answer becomes an error
        // and Unchecked becomes a warning, and in both cases the block's items go unchecked.
        if (node.type == O::Block) {
            const std::optional<std::string> source = QuerySource(node.handle);
            if (!source)
                return;
            std::vector<std::string> columns;
            const TDbAnswer answer = db_->Columns(*source, &columns);
            if (answer.kind == TDbAnswer::Ok)
                blockColumns_[node.handle] = {*source, std::set<std::string>(columns.begin(), columns.end())};
            else
                Add(node, answer.kind == TDbAnswer::Error,
                    answer.kind == TDbAnswer::Error ? answer.message
                                                    : "table " + *source + " not checked: " + answer.message);
        } else if (node.type == O::Item && node.block) {
            const auto it = blockColumns_.find(node.block);
            if (it == blockColumns_.end() || !IsDatabaseItem(node.handle))
                return;
            // An unset Column Name means the item's own name; SplitRelationName upper-cases it
            // unless quoted and drops any qualifier, so e.sal is checked as SAL.
            std::string column = Text(node.handle, "Column Name");
            if (column.empty())
                column = node.name;
            if (!it->second.columns.count(SplitRelationName(column).name))
                Add(node, true,
                    "column " + AsciiUpper(column) + " does not exist in " + it->second.source);
        } else if (node.type == O::RecordGroup) {
            const std::string query = Text(node.handle, "Record Group Query");
            // A blank query is skipped; a Prepare Error is an error, but an Unchecked answer is
            // only a warning, so a query the database cannot parse does not block writing.
            if (query.find_first_not_of(" \t\r\n") == std::string::npos)
                return;
            const TDbAnswer answer = db_->Prepare(query);
            if (answer.kind == TDbAnswer::Error)
                Add(node, true, "query: " + answer.message);
            else if (answer.kind == TDbAnswer::Unchecked)
                Add(node, false, "query not checked by the database: " + answer.message);
        }
    }

    // Forms' defaults: a block is a database block and an item a database item unless the
    // module says otherwise.
    bool IsTrueByDefault(THandle object, std::string_view property) {
        const TPropId prop = Prop(property);
        // An unset property counts as true.
        bool value = true;
        if (model_.HasValue(object, prop))
            model_.GetBool(object, prop, &value);
        return value;
    }

    std::optional<std::string> QuerySource(THandle block) {
        // Non-database blocks, and blocks whose data source type is set to anything but Table,
        // have no source, so their items are not checked.
        if (!IsTrueByDefault(block, "Database Block"))
            return std::nullopt;
        const TPropId sourceType = Prop("Query Data Source Type");
        if (model_.HasValue(block, sourceType)) {
            int32_t type = 0;
            model_.GetNumber(block, sourceType, &type);
            if (ValueName(::Property(sourceType), type) != "Table")
                return std::nullopt;
        }
        std::string source = Text(block, "Query Data Source Name");
        // With no source name, the block's own name is taken as the table.
        if (source.empty())
            model_.GetName(block, &source);
        return source;
    }

    bool IsDatabaseItem(THandle item) {
        if (!IsTrueByDefault(item, "Database Item"))
            return false;
        const TPropId itemType = Prop("Item Type");
        int32_t type = 0;
        if (!model_.HasValue(item, itemType))
            return true;  // a text item
        model_.GetNumber(item, itemType, &type);
        // Otherwise the value's name must be one of the data item types; any other item type is
        // never a database item.
        return IsDataItemType(ValueName(::Property(itemType), type));
    }

    struct TBlockColumns {
        std::string source;
        std::set<std::string> columns;
    };

    TContext& model_;
    THandle module_;
    fs::path dir_;
    IDatabase* db_;
    O moduleType_ = O::Any;
    std::string moduleName_;
    std::vector<TNode> nodes_;
    // Keyed by type and upper-case name, so objects of different types may share a name.
    std::map<std::pair<O, std::string>, THandle> moduleObjects_;
    // Upper-case item names, keyed by the handle of their block.
    std::map<THandle, std::set<std::string>> items_;
    std::map<std::string, std::set<std::string>> tabPages_;  // by canvas name
    // Filled only for blocks whose columns the database answered with Ok.
    std::map<THandle, TBlockColumns> blockColumns_;
    std::vector<TCompileFinding> findings_;
};

}  // namespace

// A fresh checker per call, so no index or finding carries over between modules.
std::vector<TCompileFinding> CheckModule(TContext& model, THandle module,
                                         const fs::path& modulePath, IDatabase* db) {
    return TModuleChecker(model, module, modulePath, db).Run();
}

// The summary says the compiled file is not written when there is at least one error; warnings
// alone leave it written.
std::string ErrorListing(const std::string& moduleName, const std::string& sourceName,
                         bool withDatabase, const std::vector<TCompileFinding>& findings,
                         const std::string& compiledName) {
    std::string text = "Compiling " + moduleName + " (" + sourceName + ") " +
                       (withDatabase ? "with" : "without") + " a database\n";
    int errors = 0, warnings = 0;
    for (const TCompileFinding& f : findings) {
        (f.isError ? errors : warnings)++;
        text += std::string(f.isError ? "Error" : "Warning") + ": " + f.path + " (" + f.type + ")";
        if (f.line > 0)
            text += ", line " + std::to_string(f.line) + ", column " + std::to_string(f.column);
        text += ": " + f.message + "\n";
    }
    auto count = [](int n, const char* word) {
        return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
    };
    text += count(errors, "error") + ", " + count(warnings, "warning") + "; " + compiledName +
            (errors ? " not written" : " written") + "\n";
    return text;
}

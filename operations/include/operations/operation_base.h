#pragma once

// The operation base: the check, the run over the files of a file source, and the walk over
// the object tree of one module with the hooks that descendants override.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/context.h"
#include "operations/file_source.h"
#include "typelib/qlt_interfaces.h"

// The object being walked, as the hooks see it.
struct TObj {
    IQltObject* Obj = nullptr;
    // Names from the module's direct child down to the object joined by "."; empty for the
    // module itself.
    std::string Path;
    std::string Name;
    int32_t ObjType = 0;
};

// `path` + "." when the path is not empty, else the empty text.
std::string PathPrefix(const std::string& path);

// "Error N (text)" for an adapter status, the start of every error line of a run.
std::string ErrorLine(int32_t code);

// Logs "Error N (text) loading WHAT" for a LoadFile that answered `code`, and on the next line
// why, when the adapter said (the file, the place and the fault).
void LogLoadError(TContextBase& ctx, int32_t code, const std::string& what);

// Whether a file status reports a failure, which the run does not overwrite with "Done".
bool IsFailureStatus(const std::string& status);

class TOperationBase {
  public:
    TOperationBase() = default;
    TOperationBase(const TOperationBase&) = delete;
    TOperationBase& operator=(const TOperationBase&) = delete;
    virtual ~TOperationBase() = default;

    virtual void Describe(TContextBase& ctx);
    virtual void BeforeExecute(TContextBase& ctx) { (void)ctx; }
    virtual void AfterExecute(TContextBase& ctx) { (void)ctx; }
    virtual void BeforeCheck(TContextBase& ctx) { (void)ctx; }
    virtual void AfterCheck(TContextBase& ctx) { (void)ctx; }
    // True when the source lists a file; otherwise logs "No files selected".
    virtual bool CheckParams(TContextBase& ctx);
    virtual void ProcessFile(TContextBase& ctx, int index) {
        (void)ctx;
        (void)index;
    }
    // After file `index` was processed (`failed`: it counts as failed), also after an
    // exception: writes the file's end line; nothing by default.
    virtual void FileEnded(TContextBase& ctx, int index, const std::string& name, bool failed) {
        (void)ctx;
        (void)index;
        (void)name;
        (void)failed;
    }
    // Walks `obj` and everything it owns, depth first, calling the hooks.
    virtual void ParseObject(TContextBase& ctx, IQltObject* obj, int32_t propNo,
                             const std::string& path, TContextTreeNodeBase* node);
    virtual void BoolProp(TContextBase& ctx, TObj& rec, int32_t propNo, bool value,
                          TContextTreeNodeBase* node);
    virtual void NumProp(TContextBase& ctx, TObj& rec, int32_t propNo, int32_t value,
                         TContextTreeNodeBase* node);
    virtual void TextProp(TContextBase& ctx, TObj& rec, int32_t propNo, const std::string& value,
                          TContextTreeNodeBase* node);
    virtual void BeginObjProp(TContextBase& ctx, TObj& rec, int32_t propNo,
                              TContextTreeNodeBase* node);
    virtual void EndObjProp(TContextBase& ctx, TObj& rec, int32_t propNo,
                            TContextTreeNodeBase* node);
    virtual void ChildObject(TContextBase& ctx, TObj& rec, int32_t propNo, IQltObject* child,
                             TContextTreeNodeBase* childNode);
    // Whether the simple properties of the object are read; true.
    virtual bool WantProps(TContextBase& ctx, TObj& rec);
    // Whether the walk reads simple property `propNo` (of data type `propType`) of objects of
    // type `objType` and calls its hook: true, since a browse shows every property. An operation
    // whose hooks ignore a property answers false for it, and the walk then neither asks the
    // object for it nor reads it; what the operation reports stays the same. Asked once per
    // type and property in each module walk.
    virtual bool WantsProp(int32_t objType, int32_t propNo, int32_t propType);
    // Whether the walk reads the simple properties of an object in one adapter call (where
    // the adapter can) instead of one call or two per property: false. Only for operations
    // whose hooks change nothing, since all values of an object are read before its first hook.
    virtual bool ReadsValuesAtOnce() const { return false; }
    // With ReadsValuesAtOnce, the simple values of the object as the adapter answered them:
    // the entries `shared` that objects of its kind share (numbered `sharedNumber`, which
    // names the same entries throughout a module walk), each replaced by the entry of `own`
    // of the same Index, with the other entries of `own` among them. Index is a position in
    // `props`/`types` (property numbers and data types). Calls the value hooks for each
    // entry in request order, and logs the values that cannot be read.
    virtual void ObjectValues(TContextBase& ctx, TObj& rec, int32_t sharedNumber,
                              std::span<const QltPropValue> shared,
                              std::span<const QltPropValue> own, std::span<const int32_t> props,
                              std::span<const int32_t> types, TContextTreeNodeBase* node);

    // BeforeCheck, CheckParams, AfterCheck; the result of CheckParams.
    bool Check(TContextBase& ctx);
    // Runs ProcessFile over every file of the source; a file that names a module already
    // processed in the run (by any path) is skipped with a line.
    void Execute(TContextBase& ctx);

    // What the files of the last Execute added up to, for a summary.
    struct TRunTally {
        int32_t Processed = 0;  // files processed (a module named twice counts once)
        int32_t Changed = 0;    // modules changed and saved
        int32_t Unchanged = 0;  // modules left as they were
        int32_t Matches = 0;    // matching values and objects; the values a Set has set
    };
    const TRunTally& Tally() const { return tally_; }

    // How many files of the last Execute failed (load, save, compile, property or object
    // errors, exceptions).
    int FailedFiles() const { return failedFiles_; }

    // Owned; may be absent (no files).
    std::unique_ptr<TFileSource> Source;
    // How many files Execute processes at the same time, each in a process of its own, when
    // the operation can have its files processed apart; the report is the same as with 1.
    int Jobs = 1;

  protected:
    int FileCount() { return Source ? Source->Count() : 0; }
    std::string GetFile(int index) { return Source ? Source->GetFile(index) : std::string(); }
    // Sets the status shown for file `index` and remembers it for the run.
    void SetFileStatus(int index, const std::string& text);
    // Counts the file being processed as failed.
    void MarkFileFailed() { fileFailed_ = true; }
    // The status last set for the file being processed.
    const std::string& FileStatus() const { return fileStatus_; }
    // The share of the file being processed in the run's tally.
    TRunTally& FileTally() { return fileTally_; }
    // What a read of a whole module at once asks (see TQltOpenApi::ReadTree) for the walk of
    // this operation: per object type number, the simple properties that it wants
    // (WantsProp) and their data types, none for the types that `wantsValues` refuses; and
    // the object-valued properties of the catalogue.
    void TreeRequest(const std::function<bool(int32_t)>& wantsValues,
                     std::vector<std::vector<int32_t>>& props,
                     std::vector<std::vector<int32_t>>& types, std::vector<int32_t>& childProps);
    // The name and type that the walk read of `child`, the object it is handing to
    // ChildObject and then ParseObject; null for any other object.
    const std::string* KnownName(IQltObject* child) const {
        return child && child == known_.Obj ? &known_.Name : nullptr;
    }
    int32_t KnownType() const { return known_.ObjType; }
    // Whether ProcessFile of one file depends on nothing that ProcessFile of another changes,
    // and tells its results only through the context's lines, the file's status and its
    // failure (see RunFilesApart); false.
    virtual bool CanProcessFilesApart() const { return false; }

  private:
    // What processing one file left: its last status (empty for none) and whether it failed.
    struct TFileOutcome {
        std::string status;
        bool failed = false;
        TRunTally tally;
    };
    // Logs "Processing file", runs ProcessFile and catches what escapes it, and FileEnded; a
    // module processed before in the run gets one line instead.
    TFileOutcome RunFile(TContextBase& ctx, int index);
    // Sets the file's final status and counts a failure.
    void FinishFile(int index, const TFileOutcome& outcome);
    // Processes the files in `Jobs` worker processes and logs each file's lines in file order
    // (operation_files_apart.cpp).
    void RunFilesApart(TContextBase& ctx, int count);
    // A worker's loop: processes each file index read from `in` and writes its report to
    // `out`; answers the worker's exit code.
    int WorkOnFiles(int in, int out);

    struct TPropInfo {
        int32_t prop;
        int32_t type;
    };
    void LoadCatalogue();
    // The simple properties of `props_` that the operation wants of objects of the type.
    const std::vector<TPropInfo>& WantedProps(int32_t objType);
    // What the walk asks of the first object of each type in a module walk and knows for the
    // others, since the answers follow from the type: which object-valued properties it has,
    // whether it is an object library or a library tab (-1: not asked yet).
    struct TTypeFacts {
        bool childPropsKnown = false;
        std::vector<TPropInfo> childProps;
        int8_t library = -1;
        int8_t libraryTab = -1;
    };
    // The facts of a type; null for a type number outside the catalogue.
    TTypeFacts* TypeFacts(int32_t objType);
    // The object-valued properties of the object's type. Null when the type is outside the
    // catalogue or a question failed; the walk then asks the object one property at a time.
    const std::vector<TPropInfo>* ChildProps(TObj& rec);
    // IsObjectType of the object, for library kinds answered once per type.
    bool IsOfKind(TObj& rec, QltObjectType kind);
    void WalkSimpleProps(TContextBase& ctx, TObj& rec, TContextTreeNodeBase* node);
    // WalkSimpleProps through one bulk read of `wanted`; false when the adapter cannot.
    bool WalkValuesAtOnce(TContextBase& ctx, TObj& rec, const std::vector<TPropInfo>& wanted,
                          TContextTreeNodeBase* node);
    // One entry of a bulk read: its hook, or the line for a value that cannot be read.
    void ValueEntry(TContextBase& ctx, TObj& rec, const QltPropValue& v, int32_t prop, int32_t type,
                    TContextTreeNodeBase* node);
    // The shared entries numbered `number` for the request in propsAtOnce_, read when new;
    // null when the adapter cannot answer them.
    const std::vector<QltPropValue>* SharedValues(int32_t number);
    // WalkObjectProps over `props` through one read of the object's children; false when the
    // adapter cannot.
    bool WalkChildrenAtOnce(TContextBase& ctx, TObj& rec, const std::vector<TPropInfo>& props,
                            TContextTreeNodeBase* node);
    void WalkObjectProps(TContextBase& ctx, TObj& rec, TContextTreeNodeBase* node);
    void WalkChildren(TContextBase& ctx, TObj& rec, int32_t prop, TContextTreeNodeBase* node);
    void WalkLibraryMembers(TContextBase& ctx, TObj& rec, TContextTreeNodeBase* node);
    TContextTreeNodeBase* AddTreeNode(TContextTreeNodeBase* node, IQltObject* child,
                                      int32_t childType, const std::string& childName,
                                      const std::string& path);
    void LogPropertyException(TContextBase& ctx, const char* message, int32_t prop);
    // A value that the adapter cannot read is logged for its object and fails the module.
    void LogUnreadable(TContextBase& ctx, const TObj& rec, int32_t prop, int32_t code);

    // Parsable properties of the catalogue, read once per walk of a module.
    std::vector<TPropInfo> props_;
    std::vector<TPropInfo> objectProps_;
    // The wanted simple properties per object type (index), filled when a type first comes.
    std::vector<std::vector<TPropInfo>> wanted_;
    std::vector<bool> wantedKnown_;
    std::vector<TPropInfo> wantedOther_;
    // The request and the answer of WalkValuesAtOnce.
    std::vector<int32_t> propsAtOnce_;
    std::vector<int32_t> typesAtOnce_;
    std::vector<QltPropValue> valuesAtOnce_;
    // The request that propsAtOnce_ holds: the wanted list of a type.
    const TPropInfo* requestData_ = nullptr;
    int32_t requestType_ = -1;
    // Shared entries of bulk reads by number, for the module walk.
    std::unordered_map<int32_t, std::vector<QltPropValue>> sharedValues_;
    // The children read at once, per depth of the walk (the walk recurses through them; a
    // deque keeps the lists in place as it grows), and the property numbers asked.
    std::deque<std::vector<QltChild>> childrenAtOnce_;
    std::vector<int32_t> childPropsAtOnce_;
    // Sized once per module walk, since the walk recurses while it goes through a type's list.
    std::vector<TTypeFacts> types_;
    // The name and type of the child that the walk has just asked, for its ParseObject.
    struct TKnownObject {
        IQltObject* Obj = nullptr;
        std::string Name;
        int32_t ObjType = 0;
    } known_;
    bool parseOlb_ = false;
    bool parseOlt_ = false;
    int depth_ = 0;

    std::string fileStatus_;
    bool fileFailed_ = false;
    TRunTally fileTally_;
    TRunTally tally_;
    // Per file: the name of the file before it that names the same module, or empty.
    std::vector<std::string> sameModuleAs_;
    int failedFiles_ = 0;
};

// An operation that opens modules in their directories.
class TOperationFile : public TOperationBase {
  public:
    // Enters the working directory (or the file's directory) and loads `fileName`; 0 with
    // `fileObj` set, or the load status after logging it and setting "Load error".
    int32_t OpenForm(TContextBase& ctx, int index, TComPtr<IQltFileObject>& fileObj,
                     const std::string& fileName);
    // Returns to the directory that OpenForm left.
    void RestoreDir(TContextBase& ctx);

    std::string SavedDir;
    // The name by which OpenForm loaded the module, valid in the directory it entered.
    std::string LoadedName;

  protected:
    // Saves the current directory in SavedDir and enters the source's working directory, or
    // else the directory of `fileName`, logging a failure; answers the name to load it by.
    std::string EnterFileDir(TContextBase& ctx, const std::string& fileName);
};

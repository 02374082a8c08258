#pragma once

// Find and replace: over every module of the source, finds, lists, replaces or sets the values
// of the selected properties of the objects that the filter lets pass, or collects objects to
// add objects under them or delete them, or sets each module's coordinate system; then saves
// and optionally compiles the changed modules.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/object_list.h"
#include "core/nv_storage.h"
#include "operations/element_selection.h"
#include "operations/op_filter.h"
#include "operations/operation_base.h"

// Operation codes.
enum TFindReplaceOp : uint8_t {
    opNone = 0,
    opFind = 1,
    opReplace = 2,
    opSet = 3,
    opAddObject = 4,
    opDeleteObject = 5,
    opSetCoordSys = 6,
};

// Add Object commands and modes.
enum TAddObjCmd : uint8_t { acCopyFmb = 0, acCopyOlb = 1, acSubclassOlb = 2, acAttachLibrary = 3 };
enum TAddObjMode : uint8_t { amCreateOnly = 0, amReplaceOnly = 1, amAddAlways = 2 };

// The settings of a find and replace: what an operation document stores, and what the operation
// window and the command line edit. The operation adds its run state (files matched, objects
// found, counters) and its file source and element selection.
struct TFindReplaceSettings {
    uint8_t Operation = opNone;
    bool ListOnly = false;
    int32_t DataType = qptText;
    bool Compile = false;
    std::string Connect;
    std::string Description;
    TOpFilter Filter;
    bool FindB = false;
    bool ReplaceB = false;
    int32_t FindN = 0;
    int32_t FindN2 = 0;
    int32_t ReplaceN = 0;
    uint8_t ONC1 = 0;
    uint8_t ONC2 = 0;
    uint8_t ONR = 0;
    uint8_t FindTCmp = 0;
    uint8_t ReplTMode = 0;
    uint8_t ReplFunc = 0;
    uint8_t ReplMode = 0;
    std::string Find;
    std::string Replace;  // lines separated by CR LF
    bool IgnoreCase = false;
    bool WholeWord = false;
    bool BeginOfWord = false;
    bool TextReplMultiline = false;

    uint8_t AddObjCmd = acCopyFmb;
    uint8_t AddObjMode = amCreateOnly;
    int32_t AddObjType = 0;
    std::string AddObjName;
    std::string AddObjFilename;
    bool AddObjFullPath = false;
    bool AddObjReplicate = false;

    int32_t CoordSys = 1;
    int32_t RealUnit = 3;
    bool DefaultFontScaling = true;
    int32_t CellWidth = 7;
    int32_t CellHeight = 14;

    bool operator==(const TFindReplaceSettings&) const = default;

    // The [Parameters] section: the settings of the data type chosen, the add-object settings
    // only for Add Object and the coordinate settings only for that operation. Reading takes
    // every key that is present (the others get their defaults) and leaves the filter alone.
    void SaveParameters(TNvStorage& storage) const;
    void LoadParameters(TNvStorage& storage);
};

class TOperationFindReplace : public TOperationFile, public TFindReplaceSettings {
  public:
    TOperationFindReplace();
    ~TOperationFindReplace() override;

    void Describe(TContextBase& ctx) override;
    void BeforeExecute(TContextBase& ctx) override;
    void AfterExecute(TContextBase& ctx) override;
    void BeforeCheck(TContextBase& ctx) override;
    bool CheckParams(TContextBase& ctx) override;
    void ProcessFile(TContextBase& ctx, int index) override;
    // Writes "File \"name\": " and what became of the module: saved, unchanged (not written),
    // compiled, or the failure and its reason.
    void FileEnded(TContextBase& ctx, int index, const std::string& name, bool failed) override;
    void BoolProp(TContextBase& ctx, TObj& rec, int32_t propNo, bool value,
                  TContextTreeNodeBase* node) override;
    void NumProp(TContextBase& ctx, TObj& rec, int32_t propNo, int32_t value,
                 TContextTreeNodeBase* node) override;
    void TextProp(TContextBase& ctx, TObj& rec, int32_t propNo, const std::string& value,
                  TContextTreeNodeBase* node) override;
    bool WantProps(TContextBase& ctx, TObj& rec) override;
    // The selected properties of the operation's data type.
    bool WantsProp(int32_t objType, int32_t propNo, int32_t propType) override;

  protected:
    // Not when collecting a project (the project is the parent's) or compiling over a database
    // connection (which processes cannot share).
    bool CanProcessFilesApart() const override;

  public:
    // Writes the operation document (.qlo): header, parameters, selection, file source and
    // filter, in this order. Keys and sections that the file holds besides stay.
    void SaveTo(TNvStorage& storage);
    // Reads an operation document. Answers false, reading nothing, when its `Library` is not
    // the library of the adapter in use; otherwise replaces the settings and the file source,
    // reloads the selection (creating one when there is none) and appends the filter records.
    bool LoadFrom(TNvStorage& storage);

    // Object commands, run from BeforeExecute, ProcessFile and AfterExecute.
    void PrepareObjectToAdd(TContextBase& ctx);
    void CreateCoordSysObject(TContextBase& ctx);
    void ReleaseRunObjects();
    void RunObjectCommand(TContextBase& ctx, IQltFileObject* module);
    void DeleteCollected(TContextBase& ctx);

    // The find text and the replacement text of the description.
    std::string FindDescription() const;
    std::string ReplaceDescription() const;

    TFindReplaceSettings& Settings() { return *this; }
    const TFindReplaceSettings& Settings() const { return *this; }

    // Not owned; none until set (see OwnedSelection).
    TElementSelection* Selection = nullptr;
    // A selection the operation made for itself (when loaded from a document).
    std::unique_ptr<TElementSelection> OwnedSelection;

    // Run state.
    bool MakeProject = false;
    bool IncludeMatching = true;
    // In MakeProject mode: receives each collected file name (with the status "To Do").
    std::function<void(const std::string& fileName)> AddToProject;
    bool FileMatched = false;

    int32_t ConnectResult = 1;
    TQltObjectList ObjectsFound;
    TQltObjectList ObjectsToDelete;
    TComPtr<IQltFileObject> FileToAdd;
    TComPtr<IQltObject> ObjectToAdd;
    TComPtr<IQltObject> CoordSysObject;

  private:
    // A value or an object of the current module was changed: it is saved.
    void NoteChange() { moduleChanged_ = true; }
    void NoteMatch() {
        FileMatched = true;
        ++FileTally().Matches;
    }
    bool IsSelected(const TObj& rec, int32_t propNo) const;
    bool TextMatches(const std::string& value) const;
    std::string NewText(const std::string& value) const;
    // The common steps of the property hooks after the value matched (or for Set); false when
    // the hook is done.
    bool PrepareChange(TContextBase& ctx, TObj& rec, int32_t propNo);
    void LogValueLine(TContextBase& ctx, const std::string& head, const TObj& rec, int32_t propNo,
                      const std::string& value, bool multiline);
    void CheckSetResult(TContextBase& ctx, int32_t code);
    // Saves the module when it changed (and its file may be written), then compiles it when
    // asked; sets the status and the end line's outcome.
    void SaveModule(TContextBase& ctx, int index, IQltFileObject* module, const std::string& name);
    void CompileModule(TContextBase& ctx, int index, IQltFileObject* module,
                       const std::string& name);
    // Runs `step` for one object of a command; an exception costs only that object.
    template <class TStep>
    void ForObject(TContextBase& ctx, IQltObject* obj, TStep&& step);

    // Object commands.
    bool CheckAddMode(TContextBase& ctx, IQltObject* target);
    void CopyObject(TContextBase& ctx, IQltObject* target);
    // Replicates or duplicates the object to add under `target` and logs it (with `labels`);
    // answers the copy, or none.
    TComPtr<IQltObject> AddCopy(TContextBase& ctx, IQltObject* target, bool replicate,
                                const std::string& labels);
    void SubclassObject(TContextBase& ctx, IQltObject* target);
    void FixSubclassedChildren(TContextBase& ctx, IQltObject* newObj, IQltObject* source);
    // Subclasses `child` from `parent` (logged with `label`) when it can be subclassed, then
    // fixes its own children unless the subclassing failed.
    void SubclassChild(TContextBase& ctx, IQltObject* child, IQltObject* parent,
                       const std::string& label);
    void AttachLibrary(TContextBase& ctx, IQltFileObject* module);
    // Deletes `obj`, logged as `what`; true when it was deleted.
    bool DeleteObject(TContextBase& ctx, IQltObject* obj, const char* what);
    void LogObjectResult(TContextBase& ctx, int32_t code, const std::string& action,
                         const std::string& labels);

    bool moduleChanged_ = false;
    // What became of the current module, for its end line.
    std::string outcome_;
};

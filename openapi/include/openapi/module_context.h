#pragma once

// A context holds loaded modules and hands out 32-bit handles for their objects: unique within
// the context, never reused while it lives, 0 for none. Objects are read and written through
// model properties (see property_def.h); a generation's numbers map onto them (generation.h).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "openapi/module_files.h"
#include "openapi/object_type.h"
#include "openapi/property_def.h"
#include "openapi/status.h"

using THandle = uint32_t;
struct TXmlAttr;
class TModuleDocument;

// One property value as TContext::ReadValues answers it.
struct TValueRead {
    TStatus status = TStatus::Success;
    int32_t number = 0;  // a Boolean (0 or 1) or a number
    std::string text;
};

class TContext {
  public:
    // Files go through `fs` (the real file system when null), which must outlive the context.
    explicit TContext(IModuleFileSystem* fs = nullptr);
    ~TContext();
    TContext(const TContext&) = delete;
    TContext& operator=(const TContext&) = delete;

    // Files larger than this fail to load with FileTooLarge (default 256 MiB).
    void SetMaxFileSize(size_t bytes) { maxFileSize_ = bytes; }

    // Loads a module file; `module` gets the handle of its module object. On failure no module
    // is created and LastError names the file, the line and the fault.
    TStatus LoadModule(const std::string& path, THandle* module);
    // Saves a module atomically, to `path` or, when empty, to the file it was loaded from. An
    // unchanged module is written back byte for byte.
    TStatus SaveModule(THandle module, const std::string& path = {});
    // Forgets a module and every handle of its objects.
    TStatus CloseModule(THandle module);
    // The message of the last failed load or save.
    const std::string& LastError() const { return lastError_; }
    // True when the module was changed since it was loaded.
    bool IsModified(THandle module) const;
    // The path the module was loaded from; empty for an invalid handle.
    std::string ModulePath(THandle module) const;

    bool IsValid(THandle object) const;
    // The number of blocks of handle entries held in memory (for tests of its bound).
    size_t HandleBlocksHeld() const;
    TStatus QueryType(THandle object, TObjectType* type) const;
    // The name of an object (for data source columns, their column name).
    TStatus GetName(THandle object, std::string* name) const;

    // Finds the file of the module named `name` (a file name, a path or a module name) that holds
    // a subclass parent, for a module in folder `moduleDir`; empty when there is none.
    using TParentFinder = std::function<std::string(
        const std::string& moduleDir, const std::string& name, TObjectType moduleType)>;
    // Lets reads answer what subclassed objects inherit from parents in other modules: a
    // module already loaded is used as it stands, another is read once (without a handle).
    // Without a finder such values read as defaults.
    void SetParentFinder(TParentFinder finder);

    // Property access. A missing attribute reads as what a subclassed object inherits from its
    // parent (when the parent is found), else as the Forms default (false, 0, empty text). Numbers
    // of enumerations read from the English value name (or a number written as such); a value
    // name without a number answers UnknownValue. Object properties answer 0 for none.
    TStatus GetBool(THandle object, TPropId prop, bool* value) const;
    TStatus GetNumber(THandle object, TPropId prop, int32_t* value) const;
    // A list item has no label of its own: its Label is the labels of its elements, one per
    // line, and is set with as many lines as it has elements.
    TStatus GetText(THandle object, TPropId prop, std::string* value) const;
    TStatus GetObject(THandle object, TPropId prop, THandle* value) const;
    // The values of the properties `props` of an object, each as GetBool, GetNumber or GetText
    // (by its data type) answers it, into `out` (one entry per property): the object's
    // attributes are looked at once, so reading most properties of an object costs little
    // more than reading one. BadHandle or BadArgument (sizes differ) for the whole call; a
    // property's own failure is in its entry.
    TStatus ReadValues(THandle object, std::span<const TPropId> props,
                       std::span<TValueRead> out) const;
    // For each owned-children property props[i] of `object`, the objects that reading it and
    // then the next object of each finds, in that order (each one's owner is `object`), into
    // out[i]; the element's children are looked at once for all. BadArgument for a property
    // of another kind or sizes that differ.
    TStatus ListChildren(THandle object, std::span<const TPropId> props,
                         std::span<std::vector<THandle>> out) const;
    // False when reading the reference property `prop` of `object` cannot answer an object
    // that `object` owns: the property names objects of one type, and the element has no
    // child of that type. True otherwise.
    bool MayOwnReferenced(THandle object, TPropId prop) const;
    // False when the object's element has no child elements, so that it owns nothing (and
    // MayOwnReferenced is false for each property that names objects of one type). True
    // otherwise, also for an unknown handle.
    bool MayOwnAny(THandle object) const;
    // ReadValues split into what objects of one kind share and what is the object's own.
    // `shared` gets the number of the values that every object of the object's type (and item
    // type) has for `props` where its file sets nothing (see ReadSharedValues), or 0 for an
    // object that inherits from a subclass parent, whose values only ReadValues answers.
    // `changes` gets the position in `props` and the value of each property whose value is
    // the object's own (set in its file, or computed from it), in increasing position. The
    // values are ReadValues' answer: a position in `changes` replaces the shared entry of that
    // position or comes besides the shared entries. BadHandle for the whole call. With
    // `texts`, each text value read is put onto the end of `texts` instead, followed by a
    // zero, and its entry's `number` is where it starts: a read of many objects into one
    // answer copies each text once.
    struct TValueChange {
        uint32_t index = 0;
        TValueRead value;
    };
    TStatus ReadValueChanges(THandle object, std::span<const TPropId> props, uint32_t* shared,
                             std::vector<TValueChange>& changes,
                             std::string* texts = nullptr) const;
    // The shared values numbered `shared` by ReadValueChanges (a number names the same values
    // for as long as the context lives): each position with its value, in increasing position.
    // NotFound when the values were forgotten (after many different lists were read).
    TStatus ReadSharedValues(uint32_t shared, std::vector<TValueChange>& values) const;
    // True when the object's element holds the property's attribute (set explicitly).
    bool HasValue(THandle object, TPropId prop) const;
    // Writes change only the property's attribute; writing the current value changes nothing.
    TStatus SetBool(THandle object, TPropId prop, bool value);
    TStatus SetNumber(THandle object, TPropId prop, int32_t value);
    // A carriage return in the text is written as a line feed, as the converter writes them.
    TStatus SetText(THandle object, TPropId prop, std::string_view text);
    // Removes the property's attribute, so that it reads as its default again.
    TStatus ClearValue(THandle object, TPropId prop);
    // Sets a reference property to name `target` (0 clears the name).
    TStatus SetObject(THandle object, TPropId prop, THandle target);

    // True when `object` is subclassed from `parent`: its links name the parent, or it is a
    // sub-object (a child of a subclassed object) whose owner is subclassed from the parent's
    // owner and whose name is the parent's.
    bool IsSubclassedFrom(THandle object, THandle parent) const;
    // Leaves a subclassed object holding only what differs from `parent`:
    // a value the parent has too is dropped, since the object inherits it. In a DUMP=ALL module
    // nothing is dropped; the prefixes say instead where each value comes from (the module
    // that sets it, `ORIGIN_inherited`; a default, `MOD_default`; set here,
    // `MOD_inherited_overridden`).
    TStatus DropInherited(THandle object, THandle parent);

    // Multiplies every position, size and distance of the objects of a module (not the font
    // sizes) by the scale of its axis, rounded to whole units: what converting the module to
    // another coordinate unit does. Values that are no number stay as they are.
    TStatus ScaleMeasures(THandle module, double scaleX, double scaleY);

    // The child of `owner` of that type and name (compared exactly); NotFound when none.
    TStatus FindObject(THandle owner, std::string_view name, TObjectType type, THandle* object);
    // The object at a 1-based position among the owned objects of `owner` (any type).
    TStatus ObjectAt(THandle owner, int32_t position, THandle* object);
    // Creates an object of that type and name under `owner`, placed where the converter puts
    // objects of its type. Counters that depend on it are kept right.
    TStatus Create(THandle owner, std::string_view name, TObjectType type, THandle* object);
    // Deletes an object with everything it owns; their handles become invalid.
    TStatus Destroy(THandle object);
    // Copies an object with everything it owns under `newOwner` (possibly in another module),
    // named `newName` (or the old name when empty). An independent copy keeps no link to a
    // parent and no library flag, and what the source inherited becomes its own value; a
    // subclassed source whose inherited values the file does not hold (a default-mode file)
    // keeps its links, since dropping them would lose those values.
    TStatus Duplicate(THandle newOwner, THandle object, std::string_view newName, THandle* copy,
                      bool independent = false);

  private:
    struct TModule;
    struct TValuePlan;
    struct TRef {
        TModule* module = nullptr;
        int32_t node = -1;
    };

    // The live entry of a handle; null for 0, a handle not handed out or one forgotten.
    const TRef* Resolve(THandle handle) const;
    // Appends an entry; its handle is the number of entries before it.
    void AddHandle(TRef ref) const;
    // Forgets the object of a live handle; frees its block when no entry in it is left alive
    // and the block is not the one being filled.
    void DropHandle(THandle handle) const;
    // Notes that `count` entries of block `b` were forgotten; frees it as DropHandle says.
    void Dropped(size_t b, uint32_t count) const;
    // The object of a handle, checked together with a property id (BadHandle, BadArgument).
    TStatus ResolveProp(THandle object, TPropId prop, const TRef** ref) const;
    THandle HandleOf(TModule& module, int32_t node) const;
    TStatus Fail(TStatus status, std::string message);
    TStatus ReadAttr(THandle object, TPropId prop, const TRef** ref, std::string_view* raw,
                     bool* present) const;
    // ReadAttr for the typed getters: also refuses a missing output and another data type.
    TStatus ReadTypedAttr(THandle object, TPropId prop, TPropType type, const void* out,
                          const TRef** ref, std::string_view* raw, bool* present) const;
    TStatus WriteRaw(THandle object, const TPropertyDef& def, std::string_view raw);
    // Sets the labels of a list item's elements, one line each.
    TStatus SetElementLabels(THandle object, std::string_view labels);
    int32_t InsertionPoint(TModule& module, int32_t owner, std::string_view element) const;
    void AdjustCounters(TModule& module, int32_t owner, int delta);
    void Forget(TModule& module, int32_t node);
    int32_t FindByName(const TModule& module, TObjectType type, std::string_view name) const;
    void SyncTextGraphic(THandle object, TPropId prop);

    // Reads and checks a module file, locked unless it is only looked at; null with the status
    // and LastError when it fails.
    std::unique_ptr<TModule> ReadModule(const std::string& path, TStatus* status, bool lock = true);
    struct TSource {
        const TModule* module = nullptr;
        int32_t node = -1;
    };
    // The element a subclassed element inherits from: named by its links, or for a sub-object
    // the same child of its owner's parent. None when it has no parent or it is not found.
    TSource ParentOf(const TModule& module, int32_t node, int depth = 0) const;
    // The attribute `local` that the element inherits through its parents, with the module
    // that holds it; null when no parent sets it.
    const TXmlAttr* InheritedAttr(const TModule& module, int32_t node, std::string_view local,
                                  const TModule** from) const;
    // The raw value an absent attribute means: inherited, else the Forms default.
    std::string_view AbsentRaw(const TModule& module, int32_t node, TPropId prop) const;
    // The ItemType of an item, set or inherited; "Text Item" when neither.
    std::string_view ItemTypeOf(const TModule& module, int32_t node) const;
    // True when `prop` of the element is the Label of a list item, which stands for the labels
    // of the item's elements.
    bool HoldsElementLabels(const TModule& module, int32_t node, TPropId prop) const;
    // The plan of ReadValues for element `n` and `props`, made when new.
    TValuePlan& PlanFor(const TModule& module, int32_t n, std::span<const TPropId> props) const;
    // Notes in `plan` the raw value of each slot whose attribute element `n` holds; true when
    // the element holds a link to a subclass parent (ParentName or SubclassSubObject), without
    // which ParentOf finds no parent.
    bool ScanAttrs(TValuePlan& plan, const TModuleDocument& doc, int32_t n) const;
    // The value of slot `i` of `plan` for element `n` (after ScanAttrs) into `out`.
    void ReadSlot(TValuePlan& plan, size_t i, THandle object, const TModuleDocument& doc, int32_t n,
                  TPropId prop, TValueRead& out) const;
    // One value of ReadValues, by the getter of the property's data type.
    void ReadOne(THandle object, TPropId prop, TValueRead& out) const;
    // The module of a subclass parent (see SetParentFinder); null when it is not found.
    const TModule* ParentModule(const TModule& module, const std::string& name,
                                TObjectType moduleType) const;

    IModuleFileSystem* fs_;
    size_t maxFileSize_ = 256u << 20;
    std::string lastError_;
    std::vector<std::unique_ptr<TModule>> modules_;
    // Index = handle; entry 0 is unused. Held in blocks that never move, so that the handles
    // of a large module never need twice their room, and a handle's entry is found with a
    // shift and a mask. A block whose entries are all forgotten is freed (its slot stays,
    // null), so the table holds only the handles of objects still loaded, while handle numbers
    // keep growing and a stale handle is never given to another object.
    // Numbers restart at 1 only when the last module is closed after 2^31 handles were handed
    // out (no loaded object then has a handle; a number kept by a caller from before may then
    // name a new object). Reaching 2^32 with modules open ends the process with a message
    // rather than hand out a number twice.
    static constexpr unsigned kHandleBlockBits = 12;
    static constexpr uint32_t kHandleMask = (1u << kHandleBlockBits) - 1;
    struct THandleBlock {
        std::unique_ptr<TRef[]> refs;  // null once freed
        uint32_t live = 0;             // entries that name an object
    };
    mutable std::vector<THandleBlock> handleBlocks_;
    mutable size_t handleCount_ = 0;
    bool syncing_ = false;  // a text graphic's twin values are being written
    TParentFinder parentFinder_;
    // Parent modules read for their values (kept until no module is loaded), and what each
    // look-up (folder, name, type) found; the look-ups are forgotten when a module is loaded or
    // closed.
    mutable std::vector<std::unique_ptr<TModule>> parents_;
    mutable std::map<std::string, const TModule*> parentLookups_;
    // What ReadValues learnt of each object type, item type and property list it was asked.
    mutable std::vector<std::unique_ptr<TValuePlan>> valuePlans_;
    // Per object type (index type + 1), the plan it was read with last: objects of one kind
    // mostly come one after the other. Null for none; cleared with the plans.
    mutable std::vector<TValuePlan*> lastPlans_;
    // The number of the next plan made; plan numbers are never reused.
    mutable uint32_t nextPlanNumber_ = 1;
};

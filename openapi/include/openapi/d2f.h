#pragma once

// The Forms Open API: the d2f functions through which the adapters drive Forms modules.
//
// One library per Forms generation exports these functions (frmd2f for 10g R1, ifd2f9010 for
// 10g, ifd2f90 for 9i, ifd2f60 for 6i); each uses that
// generation's object type and property numbers. Conventions:
// - Every function answers a status (D2FS_SUCCESS or one of the codes below), except
//   d2fprgt_GetType, which answers the property's type code.
// - Handles are 32-bit numbers, unique within their context and never reused while it lives;
//   0 is none. Modules, objects, attached libraries and coordinate systems all have handles.
// - A context handle that is not a live context gives D2FS_BAD_CONTEXT; an object handle that
//   is not a live object of the context gives D2FS_WRONG_OBJECT.
// - Texts are UTF-8, zero-terminated. A text that a function hands out belongs to the context
//   and stays valid until the next function that hands out a text in the same context; copy it.
// - Property numbers and object type numbers are 16-bit.
// - An out argument is set to 0 (or null) first; on failure it stays so, except where a
//   function says otherwise.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(D2F_BUILDING_LIBRARY)
#define D2F_API __attribute__((visibility("default")))
#else
#define D2F_API
#endif

typedef uint32_t d2fctx;    // context handle
typedef uint32_t d2fob;     // object handle (also modules, attached libraries, coordinate systems)
typedef int32_t d2fstatus;  // D2FS_ codes
typedef uint16_t d2fotyp;   // object type number
typedef uint16_t d2fprop;   // property number
typedef uint8_t d2fbool;    // 0 false, anything else true

// The context attribute block; callers pass it zeroed.
typedef struct d2fctxa {
    uint8_t reserved[20];
} d2fctxa;

// Status codes.
enum {
    D2FS_SUCCESS = 0,
    D2FS_FAILED = 1,
    D2FS_YES = 2,
    D2FS_NO = 3,
    D2FS_BAD_CONTEXT = 4,
    D2FS_BAD_PROPERTY = 5,
    D2FS_BAD_ARGUMENT = 6,
    D2FS_BAD_TYPE = 7,
    D2FS_WRONG_OBJECT = 8,
    D2FS_WRONG_PARENT = 9,
    D2FS_NULL_OBJECT = 10,
    D2FS_NULL_CONTAINER = 11,
    D2FS_NULL_PROPERTY = 12,
    D2FS_NOT_CONNECTED = 13,
    D2FS_OUT_OF_MEMORY = 14,
    D2FS_NO_MESSAGE_FILE = 15,
    D2FS_GENERATION_FAILED = 16,
    D2FS_NOT_YET_IMPLEMENTED = 17,
    D2FS_TYPE_MISMATCH = 18,
    D2FS_WARNING = 19,
    D2FS_NULL_DATA = 20,
    D2FS_INVALID_DATA = 21,
    D2FS_INVALID_INDEX = 22,
    D2FS_NO_SUCH_PROPERTY = 23,
    D2FS_NO_INSTANCE_HANDLE = 24,
    D2FS_OBJECT_NOT_UNIQUE = 25,
    D2FS_OBJECT_NOT_FOUND = 26,
    D2FS_NOT_IN_TRANSLATION_MODE = 27,
    D2FS_BAD_DATABASE_CONTEXT = 28,
    D2FS_MISSING_SUBCLASSED_MODULE = 29,
    D2FS_DUPLICATE_STRING_ID = 30,
    D2FS_VALUE_OUT_OF_RANGE = 31,
    D2FS_FILE_NOT_FOUND = 32,
    D2FS_MISSING_LIBRARY_MODULE = 33,
    // The module file statuses of this implementation, beyond the Forms range.
    D2FS_FILE_CHANGED = 34,     // the file on disk is no longer the one loaded; not saved
    D2FS_FILE_LOCKED = 35,      // another run holds the module; it was not loaded
    D2FS_NOT_REGULAR_FILE = 36, // a folder, FIFO, device or socket
};

// Property type codes answered by d2fprgt_GetType (low 8 bits).
enum {
    D2FP_TYPE_UNKNOWN = 0,
    D2FP_TYPE_BOOLEAN = 1,
    D2FP_TYPE_NUMBER = 2,
    D2FP_TYPE_TEXT = 3,
    D2FP_TYPE_OBJECT = 4,
};

// ---- Contexts

// Creates a context. Statuses: SUCCESS; BAD_ARGUMENT (ctx is null); OUT_OF_MEMORY.
D2F_API d2fstatus d2fctxcr_Create(d2fctx* ctx, d2fctxa* attributes);
// Destroys a context with every module still loaded in it (nothing is saved).
// Statuses: SUCCESS; BAD_CONTEXT.
D2F_API d2fstatus d2fctxde_Destroy(d2fctx ctx);
// Connects to a database with "user/password@database" (reserved must be null). The database
// is a SQLite file (opened read-only), a PostgreSQL address "postgresql://..." or an alias of
// databases.conf in the settings folder. Statuses: SUCCESS; BAD_CONTEXT; BAD_ARGUMENT (no
// connect string); BAD_DATABASE_CONTEXT (no database, or it cannot be reached; the reason is
// answered by d2fctxce_ConnectError). A connected context is reconnected.
D2F_API d2fstatus d2fctxcn_Connect(d2fctx ctx, const char* connect, void* reserved);
// Why the last connect, module load or module save of the context failed (empty after a
// successful one): the refused connect, or the file, the place and the fault of a load, or the
// system's reason of a save. The text is valid until the next call that answers a text.
// Statuses: SUCCESS; BAD_CONTEXT; BAD_ARGUMENT.
D2F_API d2fstatus d2fctxce_ConnectError(d2fctx ctx, char** reason);
// Ends the connection. Statuses: SUCCESS; BAD_CONTEXT; NOT_CONNECTED.
D2F_API d2fstatus d2fctxdc_Disconnect(d2fctx ctx);
// The version number of the builder behind this library. Statuses: SUCCESS; BAD_CONTEXT;
// BAD_ARGUMENT (version is null).
D2F_API d2fstatus d2fctxbv_BuilderVersion(d2fctx ctx, int32_t* version);

// ---- Catalogue

// The type code (D2FP_TYPE_) of a property; UNKNOWN for a number without a property or a bad
// context.
D2F_API int32_t d2fprgt_GetType(d2fctx ctx, d2fprop prop);
// The name of a property, as the property palette shows it. Statuses: SUCCESS; BAD_CONTEXT;
// BAD_PROPERTY (no such number, or a number without a name).
D2F_API d2fstatus d2fprgn_GetName(d2fctx ctx, d2fprop prop, char** name);
// The constant name of an object type ("ALERT"). Statuses: SUCCESS; BAD_CONTEXT; BAD_TYPE.
D2F_API d2fstatus d2fobgcn_GetConstName(d2fctx ctx, d2fotyp type, char** name);
// The name of one value of an enumerated numeric property ("Text Item"). Statuses: SUCCESS;
// BAD_CONTEXT; BAD_PROPERTY (not an enumerated property); VALUE_OUT_OF_RANGE (no such value).
D2F_API d2fstatus d2fprgvn_GetValueName(d2fctx ctx, d2fprop prop, int32_t value, char** name);

// ---- Modules

// Load a module file of the kind: form, menu, PL/SQL library, object library. The file holds
// the module as XML whatever its name. Statuses: SUCCESS; BAD_CONTEXT; BAD_ARGUMENT (no file
// name); FILE_NOT_FOUND; INVALID_DATA (not module XML, a NUL byte, or a module of another kind);
// NOT_REGULAR_FILE; FILE_LOCKED (another process held the module for longer than the wait);
// FAILED (the file cannot be read). The module handle is set only with SUCCESS. Two modules of
// the same name may be loaded side by side (two versions of one form, for comparing them). A
// loaded module is locked against other processes until it is destroyed.
D2F_API d2fstatus d2ffmdld_Load(d2fctx ctx, d2fob* module, const char* file);
D2F_API d2fstatus d2fmmdld_Load(d2fctx ctx, d2fob* module, const char* file);
D2F_API d2fstatus d2flibld_Load(d2fctx ctx, d2fob* module, const char* file);
D2F_API d2fstatus d2folbld_Load(d2fctx ctx, d2fob* module, const char* file);

// Save a form, menu or object library module to the file it was loaded from (path null) or to
// path. The write is atomic: on failure the old file is as it was. A symbolic link stays and
// its target is written; mode, owner and group are kept. Statuses: SUCCESS; BAD_CONTEXT;
// WRONG_OBJECT (not a loaded module of this kind); FILE_CHANGED (the file was replaced or
// changed since it was loaded); NOT_REGULAR_FILE; FAILED (cannot be written, or read-only).
// The 6i library (D2F_ARGUMENTS_6I) takes one further argument, which callers pass as 0.
#if defined(D2F_ARGUMENTS_6I)
D2F_API d2fstatus d2ffmdsv_Save(d2fctx ctx, d2fob module, const char* path, int32_t reserved);
D2F_API d2fstatus d2fmmdsv_Save(d2fctx ctx, d2fob module, const char* path, int32_t reserved);
D2F_API d2fstatus d2folbsv_Save(d2fctx ctx, d2fob module, const char* path, int32_t reserved);
#else
D2F_API d2fstatus d2ffmdsv_Save(d2fctx ctx, d2fob module, const char* path);
D2F_API d2fstatus d2fmmdsv_Save(d2fctx ctx, d2fob module, const char* path);
D2F_API d2fstatus d2folbsv_Save(d2fctx ctx, d2fob module, const char* path);
#endif

// Compile a form, menu or library module: writes NAME.fmx / NAME.mmx / NAME.plx beside the
// module file (NAME of NAME.fmb or NAME_fmb.xml), or, when the module has errors, NAME.err
// listing them and no compiled file; warnings alone are listed in NAME.err beside the compiled
// file. Checked: the PL/SQL of triggers, program units and menu item commands; bind references
// and the objects that properties name; attached libraries and subclass parent modules
// (beside the module or on $FORMS_PATH); when connected, the tables, columns and record group
// queries in the database. Statuses: SUCCESS; BAD_CONTEXT; WRONG_OBJECT; GENERATION_FAILED
// (errors, listed in NAME.err); FAILED (a file cannot be written).
D2F_API d2fstatus d2ffmdcf_CompileFile(d2fctx ctx, d2fob module);
D2F_API d2fstatus d2fmmdcf_CompileFile(d2fctx ctx, d2fob module);
D2F_API d2fstatus d2flibcf_CompileFile(d2fctx ctx, d2fob module);

// Attach a PL/SQL library to a form, menu or library module, by bare name ("utils") or path
// ("/apps/lib/utils.pll"). A bare name is looked for beside the module, then in each folder of
// $FORMS_PATH; the library location keeps the name as given, without ".pll". Statuses:
// SUCCESS; BAD_CONTEXT; WRONG_OBJECT (not such a module); BAD_ARGUMENT (empty name);
// MISSING_LIBRARY_MODULE (no such library file); OBJECT_NOT_UNIQUE (already attached).
// The 6i library (D2F_ARGUMENTS_6I) takes a further argument, 0, before the name.
#if defined(D2F_ARGUMENTS_6I)
D2F_API d2fstatus d2falbat_Attach(d2fctx ctx, d2fob module, d2fob* attached, int32_t reserved,
                                  const char* name);
#else
D2F_API d2fstatus d2falbat_Attach(d2fctx ctx, d2fob module, d2fob* attached, const char* name);
#endif

// ---- Objects

// The object type number. Statuses: SUCCESS; BAD_CONTEXT; WRONG_OBJECT.
D2F_API d2fstatus d2fobqt_QueryType(d2fctx ctx, d2fob object, d2fotyp* type);

// Read a property of the type named by the function. Statuses: SUCCESS; BAD_CONTEXT;
// WRONG_OBJECT; NO_SUCH_PROPERTY (the object does not have it); TYPE_MISMATCH (the property is
// of another type). A text property that is not set reads as SUCCESS with an empty text; an
// object property that refers to nothing reads as SUCCESS with 0.
D2F_API d2fstatus d2fobgb_GetBoolProp(d2fctx ctx, d2fob object, d2fprop prop, d2fbool* value);
D2F_API d2fstatus d2fobgn_GetNumProp(d2fctx ctx, d2fob object, d2fprop prop, int32_t* value);
D2F_API d2fstatus d2fobgt_GetTextProp(d2fctx ctx, d2fob object, d2fprop prop, char** value);
D2F_API d2fstatus d2fobgo_GetObjProp(d2fctx ctx, d2fob object, d2fprop prop, d2fob* value);

// Write a property. Statuses: as reading, and VALUE_OUT_OF_RANGE (a number that an enumerated
// property has no value for); BAD_ARGUMENT (null text); OBJECT_NOT_UNIQUE (a new name that a
// sibling of the same type has); BAD_PROPERTY (a property that is read only, such as the owner).
D2F_API d2fstatus d2fobsb_SetBoolProp(d2fctx ctx, d2fob object, d2fprop prop, d2fbool value);
D2F_API d2fstatus d2fobsn_SetNumProp(d2fctx ctx, d2fob object, d2fprop prop, int32_t value);
D2F_API d2fstatus d2fobst_SetTextProp(d2fctx ctx, d2fob object, d2fprop prop, const char* value);

// YES when the object has the property, NO when not; BAD_CONTEXT; WRONG_OBJECT.
D2F_API d2fstatus d2fobhp_HasProp(d2fctx ctx, d2fob object, d2fprop prop);

// A property value found by d2fobgv_GetValues.
typedef struct d2fpval {
    int32_t index;     // the position of the property in the request
    d2fstatus status;  // the status of the getter of the type asked (BAD_ARGUMENT for a type
                       // without getter)
    int32_t number;    // with SUCCESS: the Boolean (0 or 1) or the number
    const char* text;  // with SUCCESS: the text; null for the other types
} d2fpval;

// An addition of this implementation: reads the `count` properties props[i] of one object,
// each as the type types[i] (D2FP_TYPE_BOOLEAN, _NUMBER or _TEXT), at once, as d2fobhp_HasProp
// and the getter of that type would one by one. `values` (room for `count`) gets one entry per
// property that the object has, in the order of `props`, and `found` their number. A walk that
// reads every object's properties saves a call or two per property. The texts stay valid
// until the next call of this function in the context. Statuses: SUCCESS (each entry has its
// own); BAD_CONTEXT; WRONG_OBJECT; BAD_ARGUMENT (a null array with a count, a negative count,
// or found null).
D2F_API d2fstatus d2fobgv_GetValues(d2fctx ctx, d2fob object, const d2fprop* props,
                                    const int32_t* types, int32_t count, d2fpval* values,
                                    int32_t* found);

// An addition of this implementation: d2fobgv_GetValues split into what objects of one kind
// share and what is the object's own, so that a walk over many objects handles the shared part
// once per kind. `shared` gets a number that names the entries that every object of the
// object's type (and item type) has for this request where its file sets nothing; read them
// with d2fobgs_GetSharedValues (a number is never given to other entries). `values` (room for
// `count`) gets the object's own entries, in the order of `props`, and `found` their number.
// d2fobgv_GetValues would answer the shared entries, each replaced by the own entry of the same
// index, and the own entries of other indexes among them. With `shared` 0 (an object that inherits
// from a subclass parent, a free-standing coordinate system, a property class), `values` is
// d2fobgv_GetValues' whole answer. Texts stay valid until the next call of this function or of
// d2fobgv_GetValues in the context. Statuses: as d2fobgv_GetValues, and BAD_ARGUMENT for `shared`
// null.
D2F_API d2fstatus d2fobgc_GetValueChanges(d2fctx ctx, d2fob object, const d2fprop* props,
                                          const int32_t* types, int32_t count, int32_t* shared,
                                          d2fpval* values, int32_t* found);

// The entries named `shared` by d2fobgc_GetValueChanges, in request order, into `values` (room
// for `count`), and `found` their number. Texts stay valid until the next call of
// d2fobgc_GetValueChanges in the context. Statuses: SUCCESS; BAD_CONTEXT; BAD_ARGUMENT (a
// number this context did not give or no longer knows, too little room, a null argument).
D2F_API d2fstatus d2fobgs_GetSharedValues(d2fctx ctx, int32_t shared, d2fpval* values,
                                          int32_t count, int32_t* found);

// An object found by d2fobgk_GetChildren.
typedef struct d2fchild {
    int32_t index;  // the position of the property that leads to it in the request
    d2fob object;
    d2fotyp type;
} d2fchild;

// An addition of this implementation: the objects that `object` owns through the object
// properties props[i], found as a walk finds them one call at a time: for each property in
// turn, the property's object, then the next (property `nextProp`) of each, as long as each
// one's owner (property `ownerProp`) is `object`. A property that the object does not have or
// that names no object gives none. `children` gets one entry per object, in that order,
// pointing into storage of the context that stays valid until the next call of this function,
// and `found` their number. Statuses: SUCCESS; BAD_CONTEXT; WRONG_OBJECT; BAD_ARGUMENT (a null
// array with a count, a negative count, a null out argument).
D2F_API d2fstatus d2fobgk_GetChildren(d2fctx ctx, d2fob object, const d2fprop* props, int32_t count,
                                      d2fprop ownerProp, d2fprop nextProp,
                                      const d2fchild** children, int32_t* found);

// What d2fobrt_ReadTree reads. Arrays by object type number (`typeCount` entries): the value
// properties of objects of each type and the type to read each as (D2FP_TYPE_BOOLEAN, _NUMBER
// or _TEXT), as d2fobgc_GetValueChanges takes them; a type with none reads no values. The object
// properties `childProps` lead to owned objects, for every type those that its first object
// read has (d2fobhp_HasProp). An object's name is its `nameProp`, or `otherNameProp` for objects
// of type `otherNameType`.
typedef struct d2ftreereq {
    int32_t typeCount;
    const int32_t* valueCounts;
    const d2fprop* const* valueProps;
    const int32_t* const* valueTypes;
    int32_t childCount;
    const d2fprop* childProps;
    d2fprop ownerProp;
    d2fprop nextProp;
    d2fprop nameProp;
    d2fotyp otherNameType;
    d2fprop otherNameProp;
} d2ftreereq;

// An object read by d2fobrt_ReadTree.
typedef struct d2ftreeobj {
    int32_t owner;  // the position of its owner in the answer; -1 for the object read
    int32_t index;  // the position in childProps of the property that leads to it; -1 likewise
    d2fob object;
    d2fotyp type;
    int32_t name;        // where its name starts in the texts; -1 for none
    int32_t shared;      // as d2fobgc_GetValueChanges answers it
    int32_t firstValue;  // its own entries: values[firstValue .. firstValue + valueCount)
    int32_t valueCount;
} d2ftreeobj;

// A value entry of d2fobrt_ReadTree: a d2fpval whose text is where it starts in the texts (-1
// for none).
typedef struct d2ftreeval {
    int32_t index;
    d2fstatus status;
    int32_t number;
    int32_t text;
} d2ftreeval;

// An addition of this implementation: reads an object and everything it owns in one call, in
// the order of a walk that reads an object's values, then for each of its child properties in
// turn the property's object and the next of each, as long as each one's owner is the object,
// each such object read the same way before the next. `objects` gets one entry per object,
// `values` their own value entries (d2fobgc_GetValueChanges' answer for each object, with the
// shared entries read by d2fobgs_GetSharedValues), `texts` (`textSize` bytes) the names and
// texts, each ending with a zero. All three point into storage of the context that stays valid
// until the next call of this function or of d2fobrf_FreeTree. Statuses: SUCCESS; BAD_CONTEXT;
// WRONG_OBJECT; BAD_ARGUMENT (null or negative arguments); BAD_TYPE (an object of a type
// outside the request); or the status of a read that failed as a whole.
D2F_API d2fstatus d2fobrt_ReadTree(d2fctx ctx, d2fob object, const d2ftreereq* request,
                                   const d2ftreeobj** objects, int32_t* objectCount,
                                   const d2ftreeval** values, int32_t* valueCount,
                                   const char** texts, int32_t* textSize);

// Frees the storage of d2fobrt_ReadTree's answer. Statuses: SUCCESS; BAD_CONTEXT.
D2F_API d2fstatus d2fobrf_FreeTree(d2fctx ctx);

// Destroys an object with everything it owns; a module handle closes the module (nothing is
// saved). Handles of destroyed objects answer WRONG_OBJECT afterwards. Statuses: SUCCESS;
// BAD_CONTEXT; WRONG_OBJECT.
D2F_API d2fstatus d2fobde_Destroy(d2fctx ctx, d2fob object);

// Deep copy of an object under a new owner with a new name (the name of the object when name is
// empty). Replicate keeps the link to the source as subclassing information; duplicate does not.
// An object group copied into another module brings the objects its children name to the top
// of that module (after the tabs of an object library), copied or replicated likewise.
// Statuses: SUCCESS; BAD_CONTEXT; WRONG_OBJECT (object or owner unknown); WRONG_PARENT (the
// owner, or for a group's member the target module, cannot own objects of that type);
// OBJECT_NOT_UNIQUE (the owner, or for a group's member the target module, has an object of
// that type and name). On failure nothing is copied.
D2F_API d2fstatus d2fobdu_Duplicate(d2fctx ctx, d2fob owner, d2fob object, d2fob* copy,
                                    const char* name);
D2F_API d2fstatus d2fobre_Replicate(d2fctx ctx, d2fob owner, d2fob object, d2fob* copy,
                                    const char* name);

// Subclasses an object from a parent object of the same type (in this module or another loaded
// one): the object records the parent's module, type and name, and with keepPath the parent
// module's file name as well. Statuses: SUCCESS; BAD_CONTEXT; WRONG_OBJECT (either handle);
// BAD_TYPE (parent of another type); BAD_ARGUMENT (the object itself).
D2F_API d2fstatus d2fobsc_SubClass(d2fctx ctx, d2fob object, d2fob parent, d2fbool keepPath);

// Creates an object of the type with the name under the owner. Statuses: SUCCESS; BAD_CONTEXT;
// WRONG_OBJECT (owner unknown); BAD_TYPE (no such type, or one that cannot be created);
// WRONG_PARENT (the owner cannot own that type); BAD_ARGUMENT (empty name);
// OBJECT_NOT_UNIQUE (the owner has an object of that type and name).
D2F_API d2fstatus d2fobcr_Create(d2fctx ctx, d2fob owner, d2fob* object, const char* name,
                                 d2fotyp type);

// Finds the object of the type with the name (letter case ignored) among the objects that the
// owner owns directly. Statuses: SUCCESS; BAD_CONTEXT; WRONG_OBJECT; BAD_TYPE;
// OBJECT_NOT_FOUND.
D2F_API d2fstatus d2fobfo_FindObj(d2fctx ctx, d2fob owner, const char* name, d2fotyp type,
                                  d2fob* object);

// The object at a position (from 1) of an object library (across its tabs in order) or of one
// object library tab. Statuses: SUCCESS; BAD_CONTEXT; WRONG_OBJECT (not an object library, or
// not a tab); INVALID_INDEX (no object at that position).
D2F_API d2fstatus d2folbf2_Findobjbypos(d2fctx ctx, d2fob library, int32_t position, d2fob* object);
D2F_API d2fstatus d2foltf2_Findobjbypos(d2fctx ctx, d2fob tab, int32_t position, d2fob* object);

// ---- Coordinate systems

// Creates a free-standing coordinate system (Real, Point, default font scaling, cells of 7 by
// 14), to be set up with the property functions and applied with d2fcrdap_Apply. Statuses:
// SUCCESS; BAD_CONTEXT; BAD_ARGUMENT (coord is null).
D2F_API d2fstatus d2fcrdcr_Create(d2fctx ctx, d2fob* coord);
// Gives a form module the settings of a coordinate system (its own coordinate system object
// takes them). Statuses: SUCCESS; BAD_CONTEXT; WRONG_OBJECT (not a coordinate system, or not a
// form module).
D2F_API d2fstatus d2fcrdap_Apply(d2fctx ctx, d2fob coord, d2fob module);

#ifdef __cplusplus
}
#endif

// The exported d2f functions: each finds its context, runs the operation and turns any
// exception into a status, so no failure crosses into the caller.

#include <exception>
#include <new>

#include "d2f_context.h"
#include "module_paths.h"
#include "openapi/d2f.h"

namespace {

// The builder version this library reports, set by its build: 9.0.4.1.0 as 90040100.
constexpr int32_t kBuilderVersion = QLT_BUILDER_VERSION;

// The longer argument lists of 6i: a further argument that callers pass as 0.
#if defined(D2F_ARGUMENTS_6I)
#define D2F_SAVE_6I , int32_t
// The extra 6i parameters are unnamed, so their values are accepted and ignored; the attach one
// comes before the name, and the save one after the path.
#define D2F_ATTACH_6I int32_t,
#else
#define D2F_SAVE_6I
#define D2F_ATTACH_6I
#endif

// An unknown context gives D2FS_BAD_CONTEXT, bad_alloc gives D2FS_OUT_OF_MEMORY and any other
// exception gives D2FS_FAILED; otherwise the status of body is returned.
template <class Body>
d2fstatus InContext(d2fctx ctx, Body&& body) noexcept {
    try {
        TD2fSession* session = FindContext(ctx);
        if (!session)
            return D2FS_BAD_CONTEXT;
        return body(*session);
    } catch (const std::bad_alloc&) {
        return D2FS_OUT_OF_MEMORY;
    } catch (...) {
        return D2FS_FAILED;
    }
}

// A null pointer is skipped; T{} gives 0 for numbers and null for pointers.
template <class T>
void Zero(T* out) {
    if (out)
        *out = T{};
}

// Runs `body` with an out argument that must be given.
template <class T, class Body>
d2fstatus WithOut(d2fctx ctx, T* out, Body&& body) noexcept {
    // Zeroing comes before the context check, so a bad context or a null out still leaves a given
    // out cleared.
    Zero(out);
    return InContext(ctx, [&](TD2fSession& s) { return out ? body(s) : D2FS_BAD_ARGUMENT; });
}

// Hands name out through the session; a null or empty name returns the given missing status, and
// *out stays null.
d2fstatus Name(d2fctx ctx, char** out, const char* name, d2fstatus missing) {
    return WithOut(ctx, out, [&](TD2fSession& s) -> d2fstatus {
        if (!name || !*name)
            return missing;
        *out = s.HandOut(name);
        return D2FS_SUCCESS;
    });
}

}  // namespace

extern "C" {

// Has no context to guard it, so the argument is checked here and *ctx is cleared first; any
// exception is reported as out of memory. The attribute argument is ignored.
d2fstatus d2fctxcr_Create(d2fctx* ctx, d2fctxa*) {
    if (!ctx)
        return D2FS_BAD_ARGUMENT;
    *ctx = 0;
    try {
        *ctx = CreateContext();
        return D2FS_SUCCESS;
    } catch (...) {
        return D2FS_OUT_OF_MEMORY;
    }
}

// Returns D2FS_BAD_CONTEXT when DestroyContext does not accept the handle.
d2fstatus d2fctxde_Destroy(d2fctx ctx) {
    try {
        return DestroyContext(ctx) ? D2FS_SUCCESS : D2FS_BAD_CONTEXT;
    } catch (...) {
        return D2FS_FAILED;
    }
}

// The trailing pointer argument is ignored.
d2fstatus d2fctxcn_Connect(d2fctx ctx, const char* connect, void*) {
    return InContext(ctx, [&](TD2fSession& s) { return s.Connect(connect); });
}

// Hands out the session's failure reason; *reason must be given.
d2fstatus d2fctxce_ConnectError(d2fctx ctx, char** reason) {
    return WithOut(ctx, reason, [&](TD2fSession& s) {
        *reason = s.HandOut(s.FailureReason());
        return D2FS_SUCCESS;
    });
}

d2fstatus d2fctxdc_Disconnect(d2fctx ctx) {
    return InContext(ctx, [&](TD2fSession& s) { return s.Disconnect(); });
}

// Reports the constant set by the build; only a valid context and a non-null out are needed.
d2fstatus d2fctxbv_BuilderVersion(d2fctx ctx, int32_t* version) {
    return WithOut(ctx, version, [&](TD2fSession&) -> d2fstatus {
        *version = kBuilderVersion;
        return D2FS_SUCCESS;
    });
}

// Returns a type rather than a status, so an unknown context, an unknown property and any
// exception all give D2FP_TYPE_UNKNOWN.
int32_t d2fprgt_GetType(d2fctx ctx, d2fprop prop) {
    try {
        TD2fSession* s = FindContext(ctx);
        if (!s)
            return D2FP_TYPE_UNKNOWN;
        const auto id = s->Generation().PropOf(prop);
        return id ? static_cast<int32_t>(Property(*id).type) : D2FP_TYPE_UNKNOWN;
    } catch (...) {
        return D2FP_TYPE_UNKNOWN;
    }
}

// With an unknown context the lookup gives nullopt, and Name's own check then returns
// D2FS_BAD_CONTEXT; an unknown property gives D2FS_BAD_PROPERTY.
d2fstatus d2fprgn_GetName(d2fctx ctx, d2fprop prop, char** name) {
    const TD2fSession* s = FindContext(ctx);
    const auto id = s ? s->Generation().PropOf(prop) : std::nullopt;
    return Name(ctx, name, id ? Property(*id).name : nullptr, D2FS_BAD_PROPERTY);
}

d2fstatus d2fobgcn_GetConstName(d2fctx ctx, d2fotyp type, char** name) {
    const TD2fSession* s = FindContext(ctx);
    const auto t = s ? s->Generation().TypeOf(type) : std::nullopt;
    // The temporary std::string lives until the end of the full expression, so its c_str stays
    // valid for the whole Name call.
    return Name(ctx, name, t ? std::string(TypeConstName(*t)).c_str() : nullptr, D2FS_BAD_TYPE);
}

d2fstatus d2fprgvn_GetValueName(d2fctx ctx, d2fprop prop, int32_t value, char** name) {
    return WithOut(ctx, name, [&](TD2fSession& s) -> d2fstatus {
        const auto id = s.Generation().PropOf(prop);
        // A property with no listed values gives D2FS_BAD_PROPERTY even before the value is looked
        // at.
        if (!id || Property(*id).values.empty())
            return D2FS_BAD_PROPERTY;
        const std::string_view text = ValueName(Property(*id), value);
        // A value with no name gives D2FS_VALUE_OUT_OF_RANGE.
        if (text.empty())
            return D2FS_VALUE_OUT_OF_RANGE;
        *name = s.HandOut(std::string(text));
        return D2FS_SUCCESS;
    });
}

// Defines the four load entry points, which differ only in the module kind; each needs a non-null
// module and clears it first, and it passes file on unchecked.
#define D2F_LOAD(fn, kind)                                      \
    d2fstatus fn(d2fctx ctx, d2fob* module, const char* file) { \
        return WithOut(ctx, module, [&](TD2fSession& s) {       \
            return s.Load(TModuleFileKind::kind, file, module); \
        });                                                     \
    }
D2F_LOAD(d2ffmdld_Load, Form)
D2F_LOAD(d2fmmdld_Load, Menu)
D2F_LOAD(d2flibld_Load, Library)
D2F_LOAD(d2folbld_Load, ObjectLibrary)
#undef D2F_LOAD

d2fstatus d2ffmdsv_Save(d2fctx ctx, d2fob module, const char* path D2F_SAVE_6I) {
    // A save returns only a status, so it uses InContext rather than WithOut; each entry point
    // passes its own module kind.
    return InContext(ctx,
                     [&](TD2fSession& s) { return s.Save(TModuleFileKind::Form, module, path); });
}
d2fstatus d2fmmdsv_Save(d2fctx ctx, d2fob module, const char* path D2F_SAVE_6I) {
    return InContext(ctx,
                     [&](TD2fSession& s) { return s.Save(TModuleFileKind::Menu, module, path); });
}
d2fstatus d2folbsv_Save(d2fctx ctx, d2fob module, const char* path D2F_SAVE_6I) {
    return InContext(
        ctx, [&](TD2fSession& s) { return s.Save(TModuleFileKind::ObjectLibrary, module, path); });
}

// Compiles take no out argument and differ only in the module kind.
d2fstatus d2ffmdcf_CompileFile(d2fctx ctx, d2fob module) {
    return InContext(ctx, [&](TD2fSession& s) { return s.Compile(TModuleFileKind::Form, module); });
}
d2fstatus d2fmmdcf_CompileFile(d2fctx ctx, d2fob module) {
    return InContext(ctx, [&](TD2fSession& s) { return s.Compile(TModuleFileKind::Menu, module); });
}
d2fstatus d2flibcf_CompileFile(d2fctx ctx, d2fob module) {
    return InContext(ctx,
                     [&](TD2fSession& s) { return s.Compile(TModuleFileKind::Library, module); });
}

d2fstatus d2falbat_Attach(d2fctx ctx, d2fob module, d2fob* attached,
                          D2F_ATTACH_6I const char* name) {
    // attached is required and cleared first; name goes to Attach unchecked.
    return WithOut(ctx, attached, [&](TD2fSession& s) { return s.Attach(module, name, attached); });
}

d2fstatus d2fobqt_QueryType(d2fctx ctx, d2fob object, d2fotyp* type) {
    return WithOut(ctx, type, [&](TD2fSession& s) { return s.QueryType(object, type); });
}

// The getters need a non-null value, which is cleared before the session fills it.
d2fstatus d2fobgb_GetBoolProp(d2fctx ctx, d2fob object, d2fprop prop, d2fbool* value) {
    return WithOut(ctx, value, [&](TD2fSession& s) { return s.GetBool(object, prop, value); });
}
d2fstatus d2fobgn_GetNumProp(d2fctx ctx, d2fob object, d2fprop prop, int32_t* value) {
    return WithOut(ctx, value, [&](TD2fSession& s) { return s.GetNumber(object, prop, value); });
}
d2fstatus d2fobgt_GetTextProp(d2fctx ctx, d2fob object, d2fprop prop, char** value) {
    return WithOut(ctx, value, [&](TD2fSession& s) { return s.GetText(object, prop, value); });
}
d2fstatus d2fobgo_GetObjProp(d2fctx ctx, d2fob object, d2fprop prop, d2fob* value) {
    return WithOut(ctx, value, [&](TD2fSession& s) { return s.GetObject(object, prop, value); });
}

d2fstatus d2fobsb_SetBoolProp(d2fctx ctx, d2fob object, d2fprop prop, d2fbool value) {
    // Any nonzero d2fbool sets true.
    return InContext(ctx, [&](TD2fSession& s) { return s.SetBool(object, prop, value != 0); });
}
d2fstatus d2fobsn_SetNumProp(d2fctx ctx, d2fob object, d2fprop prop, int32_t value) {
    return InContext(ctx, [&](TD2fSession& s) { return s.SetNumber(object, prop, value); });
}
d2fstatus d2fobst_SetTextProp(d2fctx ctx, d2fob object, d2fprop prop, const char* value) {
    return InContext(ctx, [&](TD2fSession& s) { return s.SetText(object, prop, value); });
}

d2fstatus d2fobhp_HasProp(d2fctx ctx, d2fob object, d2fprop prop) {
    // Answers by status alone, with no out argument.
    return InContext(ctx, [&](TD2fSession& s) { return s.HasProp(object, prop); });
}

d2fstatus d2fobgv_GetValues(d2fctx ctx, d2fob object, const d2fprop* props, const int32_t* types,
                            int32_t count, d2fpval* values, int32_t* found) {
    // Only found is required; props, types and values go to the session as given.
    return WithOut(ctx, found, [&](TD2fSession& s) {
        return s.GetValues(object, props, types, count, values, found);
    });
}

d2fstatus d2fobgc_GetValueChanges(d2fctx ctx, d2fob object, const d2fprop* props,
                                  const int32_t* types, int32_t count, int32_t* shared,
                                  d2fpval* values, int32_t* found) {
    // found is the one required out; shared and values are passed on unchecked.
    return WithOut(ctx, found, [&](TD2fSession& s) {
        return s.GetValueChanges(object, props, types, count, shared, values, found);
    });
}

d2fstatus d2fobgs_GetSharedValues(d2fctx ctx, int32_t shared, d2fpval* values, int32_t count,
                                  int32_t* found) {
    // found is required, and values and count go to the session as given.
    return WithOut(ctx, found,
                   [&](TD2fSession& s) { return s.GetSharedValues(shared, values, count, found); });
}

d2fstatus d2fobgk_GetChildren(d2fctx ctx, d2fob object, const d2fprop* props, int32_t count,
                              d2fprop ownerProp, d2fprop nextProp, const d2fchild** children,
                              int32_t* found) {
    // found is required; children is passed on unchecked.
    return WithOut(ctx, found, [&](TD2fSession& s) {
        return s.GetChildren(object, props, count, ownerProp, nextProp, children, found);
    });
}

d2fstatus d2fobrt_ReadTree(d2fctx ctx, d2fob object, const d2ftreereq* request,
                           const d2ftreeobj** objects, int32_t* objectCount,
                           const d2ftreeval** values, int32_t* valueCount, const char** texts,
                           int32_t* textSize) {
    // objectCount is the one required out; the other out pointers go to ReadTree as given.
    return WithOut(ctx, objectCount, [&](TD2fSession& s) {
        return s.ReadTree(object, request, objects, objectCount, values, valueCount, texts,
                          textSize);
    });
}

d2fstatus d2fobrf_FreeTree(d2fctx ctx) {
    // Succeeds whenever the context is known, since FreeTree gives no status.
    return InContext(ctx, [&](TD2fSession& s) {
        s.FreeTree();
        return D2FS_SUCCESS;
    });
}

d2fstatus d2fobde_Destroy(d2fctx ctx, d2fob object) {
    // The object handle goes to the session unchecked; the status comes from Destroy.
    return InContext(ctx, [&](TD2fSession& s) { return s.Destroy(object); });
}

d2fstatus d2fobdu_Duplicate(d2fctx ctx, d2fob owner, d2fob object, d2fob* copy, const char* name) {
    // Duplicate and Replicate share Copy and differ only in its flag: false here and true for
    // Replicate.
    return WithOut(ctx, copy,
                   [&](TD2fSession& s) { return s.Copy(owner, object, name, false, copy); });
}
d2fstatus d2fobre_Replicate(d2fctx ctx, d2fob owner, d2fob object, d2fob* copy, const char* name) {
    return WithOut(ctx, copy,
                   [&](TD2fSession& s) { return s.Copy(owner, object, name, true, copy); });
}

d2fstatus d2fobsc_SubClass(d2fctx ctx, d2fob object, d2fob parent, d2fbool keepPath) {
    // Any nonzero keepPath counts as true.
    return InContext(ctx,
                     [&](TD2fSession& s) { return s.SubClass(object, parent, keepPath != 0); });
}

d2fstatus d2fobcr_Create(d2fctx ctx, d2fob owner, d2fob* object, const char* name, d2fotyp type) {
    // The session takes name before type, the reverse of this entry point's order.
    return WithOut(ctx, object,
                   [&](TD2fSession& s) { return s.Create(owner, name, type, object); });
}

d2fstatus d2fobfo_FindObj(d2fctx ctx, d2fob owner, const char* name, d2fotyp type, d2fob* object) {
    // object is required and cleared first, so a failed search leaves it null.
    return WithOut(ctx, object, [&](TD2fSession& s) { return s.Find(owner, name, type, object); });
}

d2fstatus d2folbf2_Findobjbypos(d2fctx ctx, d2fob library, int32_t position, d2fob* object) {
    return WithOut(ctx, object, [&](TD2fSession& s) {
        // Both position searches use FindByPosition, with true for an object library and false for
        // a tab.
        return s.FindByPosition(library, true, position, object);
    });
}
d2fstatus d2foltf2_Findobjbypos(d2fctx ctx, d2fob tab, int32_t position, d2fob* object) {
    return WithOut(ctx, object,
                   [&](TD2fSession& s) { return s.FindByPosition(tab, false, position, object); });
}

d2fstatus d2fcrdcr_Create(d2fctx ctx, d2fob* coord) {
    // coord is required and cleared before the session creates the coordinate object.
    return WithOut(ctx, coord, [&](TD2fSession& s) { return s.CreateCoord(coord); });
}

d2fstatus d2fcrdap_Apply(d2fctx ctx, d2fob coord, d2fob module) {
    // Returns the status of ApplyCoord; neither handle is checked here.
    return InContext(ctx, [&](TD2fSession& s) { return s.ApplyCoord(coord, module); });
}

}  // extern "C"

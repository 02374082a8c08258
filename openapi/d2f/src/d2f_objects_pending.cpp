// The module and object functions answer as for a context without modules until the object
// model stands behind them.

#include <filesystem>

#include "d2f_context.h"
#include "openapi/d2f.h"

namespace {

// Answers D2FS_WRONG_OBJECT when the context handle is live, because no object handle can name
// anything yet, and D2FS_BAD_CONTEXT otherwise. The context is checked first, so a dead context is
// reported even when the object handle is also bad.
d2fstatus NoObject(d2fctx ctx) {
    return FindContext(ctx) ? D2FS_WRONG_OBJECT : D2FS_BAD_CONTEXT;
}

// Clears the caller's module handle before any check, so every failing path leaves 0 there. The
// checks then run in order: context, arguments, then whether the file exists. Only an existing
// regular file reaches D2FS_NOT_YET_IMPLEMENTED. For example, a live context with a path that does
// not exist answers D2FS_FILE_NOT_FOUND.
d2fstatus Load(d2fctx ctx, d2fob* module, const char* file) {
    if (module)
        *module = 0;
    if (!FindContext(ctx))
        return D2FS_BAD_CONTEXT;
    if (!file || !module)
        return D2FS_BAD_ARGUMENT;
    // The error_code overload reports failure by returning false instead of throwing, so no
    // exception crosses the extern "C" boundary; a path that cannot be examined counts as not
    // found.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return D2FS_FILE_NOT_FOUND;
    return D2FS_NOT_YET_IMPLEMENTED;
}

// Value-initialising T writes 0 into a handle or number and null into a char*, so the caller never
// reads an unset out value before the status from NoObject.
template <class T>
d2fstatus NoObjectOut(d2fctx ctx, T* out) {
    if (out)
        *out = T{};
    return NoObject(ctx);
}

}  // namespace

extern "C" {

// Answers unknown for every property without looking at the context.
int32_t d2fprgt_GetType(d2fctx, d2fprop) {
    return D2FP_TYPE_UNKNOWN;
}
// The name is nulled before the status is chosen, so a caller that frees or prints it after a
// failure sees null.
d2fstatus d2fprgn_GetName(d2fctx ctx, d2fprop, char** name) {
    if (name)
        *name = nullptr;
    return FindContext(ctx) ? D2FS_BAD_PROPERTY : D2FS_BAD_CONTEXT;
}
d2fstatus d2fobgcn_GetConstName(d2fctx ctx, d2fotyp, char** name) {
    if (name)
        *name = nullptr;
    return FindContext(ctx) ? D2FS_BAD_TYPE : D2FS_BAD_CONTEXT;
}
d2fstatus d2fprgvn_GetValueName(d2fctx ctx, d2fprop, int32_t, char** name) {
    if (name)
        *name = nullptr;
    return FindContext(ctx) ? D2FS_BAD_PROPERTY : D2FS_BAD_CONTEXT;
}

// All four module kinds go through the one Load, which does not tell them apart yet.
d2fstatus d2ffmdld_Load(d2fctx ctx, d2fob* module, const char* file) {
    return Load(ctx, module, file);
}
d2fstatus d2fmmdld_Load(d2fctx ctx, d2fob* module, const char* file) {
    return Load(ctx, module, file);
}
d2fstatus d2flibld_Load(d2fctx ctx, d2fob* module, const char* file) {
    return Load(ctx, module, file);
}
d2fstatus d2folbld_Load(d2fctx ctx, d2fob* module, const char* file) {
    return Load(ctx, module, file);
}
d2fstatus d2ffmdsv_Save(d2fctx ctx, d2fob, const char*) {
    return NoObject(ctx);
}
d2fstatus d2fmmdsv_Save(d2fctx ctx, d2fob, const char*) {
    return NoObject(ctx);
}
d2fstatus d2folbsv_Save(d2fctx ctx, d2fob, const char*) {
    return NoObject(ctx);
}
d2fstatus d2ffmdcf_CompileFile(d2fctx ctx, d2fob) {
    return NoObject(ctx);
}
d2fstatus d2fmmdcf_CompileFile(d2fctx ctx, d2fob) {
    return NoObject(ctx);
}
d2fstatus d2falbat_Attach(d2fctx ctx, d2fob, d2fob* attached, const char*) {
    return NoObjectOut(ctx, attached);
}
d2fstatus d2fobqt_QueryType(d2fctx ctx, d2fob, d2fotyp* type) {
    return NoObjectOut(ctx, type);
}
d2fstatus d2fobgb_GetBoolProp(d2fctx ctx, d2fob, d2fprop, d2fbool* v) {
    return NoObjectOut(ctx, v);
}
d2fstatus d2fobgn_GetNumProp(d2fctx ctx, d2fob, d2fprop, int32_t* v) {
    return NoObjectOut(ctx, v);
}
d2fstatus d2fobgt_GetTextProp(d2fctx ctx, d2fob, d2fprop, char** v) {
    return NoObjectOut(ctx, v);
}
d2fstatus d2fobgo_GetObjProp(d2fctx ctx, d2fob, d2fprop, d2fob* v) {
    return NoObjectOut(ctx, v);
}
d2fstatus d2fobsb_SetBoolProp(d2fctx ctx, d2fob, d2fprop, d2fbool) {
    return NoObject(ctx);
}
d2fstatus d2fobsn_SetNumProp(d2fctx ctx, d2fob, d2fprop, int32_t) {
    return NoObject(ctx);
}
d2fstatus d2fobst_SetTextProp(d2fctx ctx, d2fob, d2fprop, const char*) {
    return NoObject(ctx);
}
d2fstatus d2fobhp_HasProp(d2fctx ctx, d2fob, d2fprop) {
    return NoObject(ctx);
}
d2fstatus d2fobde_Destroy(d2fctx ctx, d2fob) {
    return NoObject(ctx);
}
d2fstatus d2fobdu_Duplicate(d2fctx ctx, d2fob, d2fob, d2fob* copy, const char*) {
    return NoObjectOut(ctx, copy);
}
d2fstatus d2fobre_Replicate(d2fctx ctx, d2fob, d2fob, d2fob* copy, const char*) {
    return NoObjectOut(ctx, copy);
}
d2fstatus d2fobsc_SubClass(d2fctx ctx, d2fob, d2fob, d2fbool) {
    return NoObject(ctx);
}
d2fstatus d2fobcr_Create(d2fctx ctx, d2fob, d2fob* object, const char*, d2fotyp) {
    return NoObjectOut(ctx, object);
}
d2fstatus d2fobfo_FindObj(d2fctx ctx, d2fob, const char*, d2fotyp, d2fob* object) {
    return NoObjectOut(ctx, object);
}
d2fstatus d2folbf2_Findobjbypos(d2fctx ctx, d2fob, int32_t, d2fob* object) {
    return NoObjectOut(ctx, object);
}
d2fstatus d2foltf2_Findobjbypos(d2fctx ctx, d2fob, int32_t, d2fob* object) {
    return NoObjectOut(ctx, object);
}
d2fstatus d2fcrdcr_Create(d2fctx ctx, d2fob* coord) {
    return NoObjectOut(ctx, coord);
}
d2fstatus d2fcrdap_Apply(d2fctx ctx, d2fob, d2fob) {
    return NoObject(ctx);
}

}  // extern "C"

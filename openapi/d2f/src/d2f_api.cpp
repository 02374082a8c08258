// The exported d2f functions: each finds its context, runs the operation and turns any
// exception into a status, so no failure crosses into the caller.

#include <exception>
#include <new>

#include "d2f_context.h"
#include "openapi/d2f.h"

namespace {

// The builder version this generation reports: 9.0.4.1.0 as "9.0.04.01.00".
constexpr int32_t kBuilderVersion = 90040100;

template <class Body>
d2fstatus InContext(d2fctx ctx, Body&& body) noexcept {
    try {
        TD2fContext* context = FindContext(ctx);
        if (!context)
            return D2FS_BAD_CONTEXT;
        return body(*context);
    } catch (const std::bad_alloc&) {
        return D2FS_OUT_OF_MEMORY;
    } catch (...) {
        return D2FS_FAILED;
    }
}

template <class T>
void Zero(T* out) {
    if (out)
        *out = T{};
}

}  // namespace

extern "C" {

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

d2fstatus d2fctxde_Destroy(d2fctx ctx) {
    try {
        return DestroyContext(ctx) ? D2FS_SUCCESS : D2FS_BAD_CONTEXT;
    } catch (...) {
        return D2FS_FAILED;
    }
}

d2fstatus d2fctxcn_Connect(d2fctx ctx, const char* connect, void*) {
    return InContext(ctx, [&](TD2fContext& c) { return c.Connect(connect); });
}

d2fstatus d2fctxdc_Disconnect(d2fctx ctx) {
    return InContext(ctx, [&](TD2fContext& c) { return c.Disconnect(); });
}

d2fstatus d2fctxbv_BuilderVersion(d2fctx ctx, int32_t* version) {
    Zero(version);
    return InContext(ctx, [&](TD2fContext&) {
        if (!version)
            return D2FS_BAD_ARGUMENT;
        *version = kBuilderVersion;
        return D2FS_SUCCESS;
    });
}

}  // extern "C"

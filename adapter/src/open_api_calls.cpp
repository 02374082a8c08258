// The Open API calls whose argument lists differ between generations. Compiled once per
// adapter library: the 6i build (D2F_ARGUMENTS_6I) passes the further argument as 0.

#include "adapter_build.h"
#include "qlt_object.h"

#if defined(D2F_ARGUMENTS_6I)
#define QLT_SAVE_6I , 0
#define QLT_ATTACH_6I 0,
#else
#define QLT_SAVE_6I
#define QLT_ATTACH_6I
#endif

d2fstatus SaveModuleCall(d2fctx ctx, d2fob module, TModuleKind kind) {
    switch (kind) {
        case mkForm:
            return d2ffmdsv_Save(ctx, module, nullptr QLT_SAVE_6I);
        case mkMenu:
            return d2fmmdsv_Save(ctx, module, nullptr QLT_SAVE_6I);
        case mkObjectLibrary:
            return d2folbsv_Save(ctx, module, nullptr QLT_SAVE_6I);
        case mkLibrary:
            break;
    }
    return D2FS_SUCCESS;
}

d2fstatus AttachLibraryCall(d2fctx ctx, d2fob module, d2fob* attached, const char* name) {
    return d2falbat_Attach(ctx, module, attached, QLT_ATTACH_6I name);
}

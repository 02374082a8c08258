/*
 * Walks the module from the root and keeps the first visited object matching both the sought type
 * and path.
 */
#include "operations/operation_locate.h"

void TOperationLocate::Run(TContextBase& ctx, IQltObject* root) {
    ParseObject(ctx, root, 0, "", nullptr);
}

bool TOperationLocate::WantProps(TContextBase& ctx, TObj& rec) {
    (void)ctx;
    if (!Found && rec.ObjType == ObjType && rec.Path == Path)
        Found = TComPtr<IQltObject>(rec.Obj);
    return true;
}

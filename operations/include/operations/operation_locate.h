#pragma once

// Finds one object of a loaded module by its type and path (the `Path` of the walk).

#include <string>

#include "operations/operation_base.h"

class TOperationLocate : public TOperationBase {
  public:
    TOperationLocate(int32_t objType, std::string path) : ObjType(objType), Path(std::move(path)) {}

    // Walks `root`; afterwards `Found` holds the first object in walk order with the type and
    // the exact path, or none.
    void Run(TContextBase& ctx, IQltObject* root);
    bool WantProps(TContextBase& ctx, TObj& rec) override;
    // None: only the objects' types and paths count.
    bool WantsProp(int32_t, int32_t, int32_t) override { return false; }

    const int32_t ObjType;
    const std::string Path;
    TComPtr<IQltObject> Found;
};

#pragma once

// What one adapter build knows about its Forms generation: the numbers and tables that differ
// between the builds, and the identity it registers under. The code of the adapter is common;
// a build is one TAdapterBuild value.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "openapi/d2f.h"
#include "openapi/generation.h"
#include "platform/guid.h"

struct TDisplayTextCode {
    int32_t type;
    int32_t prop;
    const char* code;
};

struct TClassIdentity {
    CLSID clsid;
    const char* name;  // class name in the type library, for the program identifier
    const char* description;
};

struct TAdapterBuild {
    const char* libName;  // GetLibName
    int32_t ffoMax;
    int32_t fpMax;
    int32_t maxStatus;  // highest status code with a text

    int32_t nextFP;
    int32_t ownerFP;
    int32_t nameFP;
    int32_t otherNameType;  // the type whose name is in another property, and that property
    int32_t otherNameFP;
    int32_t firstOltFP;
    int32_t ogcRealObjFP;
    int32_t ogcType;
    int32_t olbType;
    int32_t oltType;

    std::span<const int32_t> nonParsable;
    std::span<const int32_t> codeClass;
    std::span<const int32_t> displayTextClass;
    // System, real unit, default font scaling, cell width, cell height; empty without
    // coordinate systems.
    std::span<const int32_t> coordSysFP;
    std::span<const int32_t> selectable;  // ends with -1
    std::span<const TDisplayTextCode> displayTextCodes;
    // The generation whose numbers the build's Open API speaks; its property lists are the
    // build's (one table for the adapter and its Open API).
    const TGeneration& (*generation)();
    // The build's type number for each QltObjectType value (index = value), 0 for values
    // outside the enumeration.
    std::span<const int32_t> objectTypes;

    const char* typeLibName;
    GUID typeLibId;
    const char* typeLibHelp;
    TClassIdentity api;
    TClassIdentity fileObject;
    TClassIdentity object;
};

// The build that this adapter library is (defined by the library's own build file).
const TAdapterBuild& ThisAdapterBuild();

enum TModuleKind : uint8_t;
// The calls whose arguments differ between the Open API generations (6i passes a further 0),
// compiled per library: saving a form, menu or object library module to its file, and
// attaching a PL/SQL library.
d2fstatus SaveModuleCall(d2fctx ctx, d2fob module, TModuleKind kind);
d2fstatus AttachLibraryCall(d2fctx ctx, d2fob module, d2fob* attached, const char* name);

#pragma once

// What one adapter build knows about its Forms generation: the numbers and tables that differ
// between the builds, and the identity it registers under. The code of the adapter is common;
// a build is one TAdapterBuild value.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/guid.h"

// One entry of a type's property list: the property number and whether it sits in the
// writable part of the list.
struct TPropEntry {
    int32_t prop;
    bool writable;
};

// A type's property list as written in a build's table: the properties in list order, writable
// ones marked with '*' ("9* 10* 440 154*"), with the expected counts of both parts.
struct TPropListRow {
    int32_t type;
    int readable;
    int writable;
    const char* props;
};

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
    std::span<const TPropListRow> propLists;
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

// A build's property lists parsed into one list per type number (empty for types without a
// list); throws std::logic_error naming the type when a row's counts do not match its text.
std::vector<std::vector<TPropEntry>> ParsePropLists(const TAdapterBuild& build);

// The qltf10 build (frmd2f, 10g R1).
extern const TAdapterBuild kQltf10;

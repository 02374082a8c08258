// The qltf90 build: the ifd2f90 generation of the Open API of Forms 9i.

#include "adapter_build.h"
#include "typelib/qlt_interfaces.h"

namespace {

// Contains this build's nextFP (159) and ownerFP (295).
const int32_t kNonParsable[] = {159, 290, 295, 405, 406};
const int32_t kCodeClass[] = {416, 237, 235};
// Every property of kDisplayTextCodes (5, 6, 7, 9, 96, 118, 230, 278, 287) is in this list.
const int32_t kDisplayTextClass[] = {9,   5,   6,   7,   230, 22, 306, 461, 148, 96,
                                     118, 287, 226, 233, 71,  72, 228, 102, 278};
// Ends with -1 as TAdapterBuild requires; 6 is absent and the largest entry, 40, equals ffoMax.
const int32_t kSelectable[] = {1,  2,  3,  4,  5,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                               16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                               30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, -1};

// clang-format off
const TDisplayTextCode kDisplayTextCodes[] = {
    {1, 5, "ALTBT1"},
    {1, 6, "ALTBT2"},
    {1, 7, "ALTBT3"},
    {1, 9, "ALTMSG"},
    {1, 230, "ALTTTL"},
    {15, 96, "ITMHNT"},
    {15, 118, "ITMLBL"},
    {15, 278, "ITMTTP"},
    {15, 287, "ITMPRM"},
    {18, 230, "LOVTTL"},
    {19, 230, "LCMTTL"},
    {21, 118, "MNILBL"},
    {30, 118, "RDBLBL"},
    {30, 287, "RDBPRM"},
    {35, 118, "TBPLBL"},
    {40, 230, "WINTTL"},
};
// clang-format on

// Indexed by QltObjectType value.
const int32_t kObjectTypes[] = {
    0,  // qotNull
    1,  // qotAlert
    0,
    3,  // qotBlock
    4,  // qotCanvas
    0,  0, 0, 0, 0, 0, 0,
    12,  // qotFormModule
    0,  0,
    15,  // qotItem
    0,  0,
    18,  // qotLov
    19,  // qotLovColumn
    0,  0, 0, 0, 0,
    25,  // qotObjLib
    26,  // qotObjLibTab
    0,  0, 0,
    30,  // qotRadioButton
    0,  0, 0, 0,
    35,  // qotTabPage
    0,  0, 0, 0,
    40,  // qotWindow
};
// The 41 entries make qotWindow 40, so IsObjectType's bounds check covers every value through
// qotWindow; in this build each nonzero entry equals its own index.
static_assert(std::size(kObjectTypes) == qotWindow + 1);

// With coordSysFP empty, TQltFileObject::SetCoordSystem reports D2FS_FAILED without calling the
// Open API; objects of type 9 take their name from 371 instead of 154.
const TAdapterBuild kBuild = {
    .libName = "ifd2f90",
    .ffoMax = 40,
    .fpMax = 537,
    .maxStatus = 33,
    .nextFP = 159,
    .ownerFP = 295,
    .nameFP = 154,
    .otherNameType = 9,
    .otherNameFP = 371,
    .firstOltFP = 383,
    .ogcRealObjFP = 437,
    .ogcType = 24,
    .olbType = 25,
    .oltType = 26,
    .nonParsable = kNonParsable,
    .codeClass = kCodeClass,
    .displayTextClass = kDisplayTextClass,
    .coordSysFP = {},  // no coordinate systems
    .selectable = kSelectable,
    .displayTextCodes = kDisplayTextCodes,
    .generation = Generation9i,
    .objectTypes = kObjectTypes,
    .typeLibName = "qltf90",
    .typeLibId = GuidLiteral("{1BA1C8E6-23E8-42C0-A029-C9FE1BC90A4F}"),
    .typeLibHelp = "qltf90 Library",
    .api = {GuidLiteral("{101B2868-8CA0-48F0-8503-AE53799E6DCE}"), "QltOpenApi90",
            "QLT Forms 9i Open Api Library"},
    .fileObject = {GuidLiteral("{5C07123B-D524-4541-9F35-374893C64324}"), "QltFileObject90",
                   "QltFileObject90 Object"},
    .object = {GuidLiteral("{E3C56859-916C-4311-91CE-23035358A429}"), "QltObject90",
               "QltObject90 Object"},
};

}  // namespace

// Returns the namespace-level kBuild, so the reference the server and the objects keep stays valid
// while the library is loaded.
const TAdapterBuild& ThisAdapterBuild() {
    return kBuild;
}

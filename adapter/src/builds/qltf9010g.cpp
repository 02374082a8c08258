// The qltf9010g build: the ifd2f90 generation of the Open API of Forms 10g.

#include "adapter_build.h"
#include "typelib/qlt_interfaces.h"

namespace {

// Contains this build's nextFP (160) and ownerFP (297).
const int32_t kNonParsable[] = {160, 292, 297, 441, 442};
const int32_t kCodeClass[] = {452, 238, 236};
// Every property of kDisplayTextCodes (5, 6, 7, 9, 97, 119, 231, 280, 289) is in this list.
const int32_t kDisplayTextClass[] = {9,   5,   6,   7,   231, 22, 308, 497, 149, 97,
                                     119, 289, 227, 234, 72,  73, 229, 103, 280};
// Five numbers in the order given at TAdapterBuild::coordSysFP; the non-empty span lets
// TQltFileObject::SetCoordSystem call the Open API.
const int32_t kCoordSysFP[] = {48, 195, 57, 32, 31};
// Ends with -1 as TAdapterBuild requires; 6 is absent and the largest entry, 41, equals ffoMax.
const int32_t kSelectable[] = {1,  2,  3,  4,  5,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                               16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                               30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, -1};

// clang-format off
const TDisplayTextCode kDisplayTextCodes[] = {
    {1, 5, "ALTBT1"},
    {1, 6, "ALTBT2"},
    {1, 7, "ALTBT3"},
    {1, 9, "ALTMSG"},
    {1, 231, "ALTTTL"},
    {15, 97, "ITMHNT"},
    {15, 119, "ITMLBL"},
    {15, 280, "ITMTTP"},
    {15, 289, "ITMPRM"},
    {18, 231, "LOVTTL"},
    {19, 231, "LCMTTL"},
    {21, 119, "MNILBL"},
    {30, 119, "RDBLBL"},
    {30, 289, "RDBPRM"},
    {35, 119, "TBPLBL"},
    {41, 231, "WINTTL"},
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
    41,  // qotWindow
};
// The 41 entries make qotWindow 40; each nonzero entry equals its index except the last, type 41
// at qotWindow.
static_assert(std::size(kObjectTypes) == qotWindow + 1);

// The class names repeat those of the qltf90 build, but typeLibName differs, so the program
// identifiers differ too: "qltf9010g.QltOpenApi90" against "qltf90.QltOpenApi90"; objects of type
// 9 take their name from 373.
const TAdapterBuild kBuild = {
    .libName = "ifd2f9010",
    .ffoMax = 41,
    .fpMax = 574,
    .maxStatus = 33,
    .nextFP = 160,
    .ownerFP = 297,
    .nameFP = 155,
    .otherNameType = 9,
    .otherNameFP = 373,
    .firstOltFP = 419,
    .ogcRealObjFP = 473,
    .ogcType = 24,
    .olbType = 25,
    .oltType = 26,
    .nonParsable = kNonParsable,
    .codeClass = kCodeClass,
    .displayTextClass = kDisplayTextClass,
    .coordSysFP = kCoordSysFP,
    .selectable = kSelectable,
    .displayTextCodes = kDisplayTextCodes,
    .generation = Generation10g,
    .objectTypes = kObjectTypes,
    .typeLibName = "qltf9010g",
    .typeLibId = GuidLiteral("{42F903C6-345C-4CB4-A7AD-B653867EE0BD}"),
    .typeLibHelp = "qltf90 10g Library",
    .api = {GuidLiteral("{F05C1C4C-B8EE-4621-9F6A-F9AEF43CFF3B}"), "QltOpenApi90",
            "QLT Forms 10g Open Api Library"},
    .fileObject = {GuidLiteral("{1F472FFE-F507-46E5-8926-4056D0FB3DC1}"), "QltFileObject90",
                   "QltFileObject90 10g Object"},
    .object = {GuidLiteral("{0C40DFD0-7BB3-4BA1-AA64-D73236C42463}"), "QltObject90",
               "QltObject90 10g Object"},
};

}  // namespace

// Returns the namespace-level kBuild, so the reference the server and the objects keep stays valid
// while the library is loaded.
const TAdapterBuild& ThisAdapterBuild() {
    return kBuild;
}

// The qltf10 build: the frmd2f generation of the Open API (Forms 10g R1).

#include "adapter_build.h"
#include "typelib/qlt_interfaces.h"

namespace {

// Contains this build's nextFP (159) and ownerFP (296).
const int32_t kNonParsable[] = {159, 291, 296, 440, 441};
const int32_t kCodeClass[] = {451, 237, 235};
// Every property of kDisplayTextCodes (5, 6, 7, 9, 96, 118, 230, 279, 288) is in this list.
const int32_t kDisplayTextClass[] = {9,   5,   6,   7,   230, 22, 307, 496, 148, 96,
                                     118, 288, 226, 233, 71,  72, 228, 102, 279};
// Five numbers in the order given at TAdapterBuild::coordSysFP; because the span is non-empty,
// TQltFileObject::SetCoordSystem calls the Open API instead of failing.
const int32_t kCoordSysFP[] = {47, 194, 56, 32, 31};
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
    {1, 230, "ALTTTL"},
    {15, 96, "ITMHNT"},
    {15, 118, "ITMLBL"},
    {15, 279, "ITMTTP"},
    {15, 288, "ITMPRM"},
    {18, 230, "LOVTTL"},
    {19, 230, "LCMTTL"},
    {21, 118, "MNILBL"},
    {30, 118, "RDBLBL"},
    {30, 288, "RDBPRM"},
    {35, 118, "TBPLBL"},
    {41, 230, "WINTTL"},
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
// With 41 entries qotWindow is 40, so IsObjectType's bounds check covers every value through
// qotWindow; each nonzero entry equals its index except the last, type 41.
static_assert(std::size(kObjectTypes) == qotWindow + 1);

// ownerFP, nextFP, nameFP, firstOltFP and ogcRealObjFP feed GetOwner, GetNext, GetName,
// GetFirstOlt and GetOgcRealObj; objects of type 9 take their name from 372 instead of 154, and
// olbType and oltType equal the qotObjLib and qotObjLibTab entries above.
const TAdapterBuild kBuild = {
    .libName = "ifd2f10",
    .ffoMax = 41,
    .fpMax = 573,
    .maxStatus = 33,
    .nextFP = 159,
    .ownerFP = 296,
    .nameFP = 154,
    .otherNameType = 9,
    .otherNameFP = 372,
    .firstOltFP = 418,
    .ogcRealObjFP = 472,
    .ogcType = 24,
    .olbType = 25,
    .oltType = 26,
    .nonParsable = kNonParsable,
    .codeClass = kCodeClass,
    .displayTextClass = kDisplayTextClass,
    .coordSysFP = kCoordSysFP,
    .selectable = kSelectable,
    .displayTextCodes = kDisplayTextCodes,
    .generation = Generation10gR1,
    .objectTypes = kObjectTypes,
    .typeLibName = "qltf10",
    .typeLibId = GuidLiteral("{38F10BFA-3A84-4BEF-A262-1D268EE22CB4}"),
    .typeLibHelp = "qltf10 Library",
    .api = {GuidLiteral("{CE37E8AB-B185-4569-9395-663747E1DB6D}"), "QltOpenApi10",
            "QLT Forms 10g R1 Open Api Library"},
    .fileObject = {GuidLiteral("{C616888A-809B-4089-9D6B-A8BAAE7693B8}"), "QltFileObject10",
                   "QltFileObject10 Object"},
    .object = {GuidLiteral("{B00435D7-81D2-4CDC-A6CC-B02790FE8AE5}"), "QltObject10",
               "QltObject10 Object"},
};

}  // namespace

// Returns the namespace-level kBuild, so the reference stays valid for as long as the library is
// loaded; the server and the objects keep references to it.
const TAdapterBuild& ThisAdapterBuild() {
    return kBuild;
}

// The qltf61 build: the ifd2f60 generation of the Open API of Forms 6i.

#include "adapter_build.h"
#include "typelib/qlt_interfaces.h"

namespace {

// Contains this build's nextFP (302) and ownerFP (326).
const int32_t kNonParsable[] = {296, 302, 326, 350, 447};
const int32_t kCodeClass[] = {343, 489, 549};
// Every property of kDisplayTextCodes (9, 33, 35, 37, 197, 243, 355, 474, 476) is in this list.
const int32_t kDisplayTextClass[] = {9,   33,  35,  37,  474, 31,  163, 189, 1,   197,
                                     243, 355, 455, 199, 237, 543, 544, 548, 279, 476};
// Five numbers in the order given at TAdapterBuild::coordSysFP; a non-empty span lets
// TQltFileObject::SetCoordSystem call the Open API.
const int32_t kCoordSysFP[] = {72, 391, 96, 45, 44};
// Not ascending: 36 follows 13 and 38 follows 33; 5, 9, 14 and 37 are absent, the largest entry,
// 38, equals ffoMax, and -1 ends the list.
const int32_t kSelectable[] = {1,  2,  3,  4,  6,  7,  8,  10, 11, 12, 13, 36,
                               15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                               27, 28, 29, 30, 31, 32, 33, 38, 34, 35, -1};

// clang-format off
const TDisplayTextCode kDisplayTextCodes[] = {
    {1, 33, "ALTBT1"},
    {1, 35, "ALTBT2"},
    {1, 37, "ALTBT3"},
    {1, 9, "ALTMSG"},
    {1, 474, "ALTTTL"},
    {13, 197, "ITMHNT"},
    {13, 243, "ITMLBL"},
    {13, 476, "ITMTTP"},
    {13, 355, "ITMPRM"},
    {15, 474, "LOVTTL"},
    {16, 474, "LCMTTL"},
    {18, 243, "MNILBL"},
    {27, 243, "RDBLBL"},
    {27, 355, "RDBPRM"},
    {32, 243, "TBPLBL"},
    {35, 474, "WINTTL"},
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
    10,  // qotFormModule
    0,  0,
    13,  // qotItem
    0,  0,
    15,  // qotLov
    16,  // qotLovColumn
    0,  0, 0, 0, 0,
    23,  // qotObjLib
    24,  // qotObjLibTab
    0,  0, 0,
    27,  // qotRadioButton
    0,  0, 0, 0,
    32,  // qotTabPage
    0,  0, 0, 0,
    35,  // qotWindow
};
// The 41 entries make qotWindow 40; here the values differ from their indexes, e.g.
// IsObjectType(qotItem) reads index 15 and compares Type() with 13.
static_assert(std::size(kObjectTypes) == qotWindow + 1);

// Objects of type 7 take their name from 115 instead of 300; olbType and oltType equal the
// qotObjLib and qotObjLibTab entries (23, 24), and the type library name gives program identifiers
// such as "qltf61.QltFileObject60".
const TAdapterBuild kBuild = {
    .libName = "ifd2f60",
    .ffoMax = 38,
    .fpMax = 550,
    .maxStatus = 31,
    .nextFP = 302,
    .ownerFP = 326,
    .nameFP = 300,
    .otherNameType = 7,
    .otherNameFP = 115,
    .firstOltFP = 310,
    .ogcRealObjFP = 309,
    .ogcType = 22,
    .olbType = 23,
    .oltType = 24,
    .nonParsable = kNonParsable,
    .codeClass = kCodeClass,
    .displayTextClass = kDisplayTextClass,
    .coordSysFP = kCoordSysFP,
    .selectable = kSelectable,
    .displayTextCodes = kDisplayTextCodes,
    .generation = Generation6i,
    .objectTypes = kObjectTypes,
    .typeLibName = "qltf61",
    .typeLibId = GuidLiteral("{90A3358A-318B-43FF-A165-45D364F59B2D}"),
    .typeLibHelp = "qltf61 Library",
    .api = {GuidLiteral("{DFA031D6-E5AD-40B5-AF87-FEF4089F1EC5}"), "QltOpenApi60",
            "QLT Forms 6i Open Api Library"},
    .fileObject = {GuidLiteral("{A0D57FF1-9F46-487F-8EC7-4D70FC5F374C}"), "QltFileObject60",
                   "QltFileObject61 Object"},
    .object = {GuidLiteral("{DAABF48C-56E6-450D-A314-552963E691AA}"), "QltObject60",
               "QltObject61 Object"},
};

}  // namespace

// Returns the namespace-level kBuild, so the reference the server and the objects keep stays valid
// while the library is loaded.
const TAdapterBuild& ThisAdapterBuild() {
    return kBuild;
}

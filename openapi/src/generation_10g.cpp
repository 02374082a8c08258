#include "openapi/generation.h"

// The 10g generation of ifd2f90 numbers its properties as 10g R1 does, except that it has one
// property more, number 41, which the object model does not name (it stays nameless); every
// property of 41 and above in 10g R1 is one higher here. Types are numbered alike. The lists
// are those of 10g R1 with the changes below (numbers of this generation).

namespace {

const int32_t kInserted[] = {41};

// clang-format off
const TListEdit kEdits[] = {
    {3, 74, "83* 84* 87* 85* 86*"},                        // BLOCK: the five font properties
    {13, 565, "138*"},                                     // FORM_PARAM: Maximum Length
    {15, 98, "41*"},                                       // ITEM: the property 41
    {33, TListEdit::kRemove, "501 502 499 498 500 542"},  // REPORT: the parent properties
    {34, TListEdit::kRemove, "574"},                       // RG_COLSPEC: Data Length Semantics
};
// clang-format on

}  // namespace

const TGeneration& Generation10g() {
    static const TGeneration generation(TDerivation{
        .name = "10g",
        .base = Generation10gR1(),
        .typeMax = 41,
        .propMax = 574,
        .types = {},
        .removed = {},
        .inserted = kInserted,
        .alphabetical = false,
        .pinned = {},
        .edits = kEdits,
        .lists = {},
    });
    return generation;
}

const TGeneration& FileTypeCodes() {
    return Generation10g();
}

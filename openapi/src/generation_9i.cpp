#include "openapi/generation.h"

// The 9i generation of ifd2f90 is the 10g one without what 10g added: the property 41, the
// nameless numbers 267 and 385 to 418 and 572 (10g numbers) and the menu parameter type (the
// window is type 40 here). The lists are those of 10g with the changes below (numbers of this
// generation).

namespace {

// clang-format off
const char* const kTypes[] = {
    "ANY",          "ALERT",          "ATT_LIB",     "BLOCK",       "CANVAS",       "CMPTXT",
    "COLUMN_VALUE", "COORD",          "DAT_SRC_ARG", "DAT_SRC_COL", "EDITOR",       "FONT",
    "FORM_MODULE",  "FORM_PARAM",     "GRAPHIC",     "ITEM",        "LIB_PROG_UNIT", "LIBRARY_MODULE",
    "LOV",          "LV_COLMAP",      "MENU",        "MENU_ITEM",   "MENU_MODULE",  "OBJ_GROUP",
    "OBG_CHILD",    "OBJ_LIB",        "OBJ_LIB_TAB", "POINT",       "PROG_UNIT",    "PROP_CLASS",
    "RADIO_BUTTON", "REC_GROUP",      "RELATION",    "REPORT",      "RG_COLSPEC",   "TAB_PAGE",
    "TEXT_SEG",     "TRIGGER",        "TRIG_STEP",   "VIS_ATTR",    "WINDOW",
};

const int32_t kRemoved[] = {
    41, 267,
    385, 386, 387, 388, 389, 390, 391, 392, 393, 394, 395, 396, 397, 398, 399, 400, 401,
    402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 413, 414, 415, 416, 417, 418,
    572,
};

const TListEdit kEdits[] = {
    {4, TListEdit::kRemove, "527 528"},                   // CANVAS: Tab Activation Style, Tab Width Style
    {15, 97, "13*"},                                      // ITEM: Automatic Display
    {23, TListEdit::kRemove, "498"},                      // OBJ_GROUP: Object Group Type
    {25, TListEdit::kRemove, "43"},                       // OBJ_LIB: Converted
    {35, TListEdit::kRemove, "73 502 503 530"},           // TAB_PAGE: Fill Pattern, Parent Source Level 1 Object Name and Type, Subclass Sub Object
    {39, TListEdit::kRemove, "424 425 426 427 430 428 429 423"},  // VIS_ATTR: the frame title properties
};
// clang-format on

}  // namespace

const TGeneration& Generation9i() {
    static const TGeneration generation(TDerivation{
        .name = "9i",
        .base = Generation10g(),
        .typeMax = 40,
        .propMax = 537,
        .types = kTypes,
        .removed = kRemoved,
        .inserted = {},
        .alphabetical = false,
        .pinned = {},
        .edits = kEdits,
        .lists = {},
    });
    return generation;
}

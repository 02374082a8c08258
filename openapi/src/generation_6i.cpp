#include "openapi/generation.h"

// The 6i generation of ifd2f60 numbers its properties in the alphabetical order of their
// palette names (letter case ignored), from 1, except for the properties below, whose numbers
// are fixed by the adapters' tables; every property that 10g R1 names has a number. Its types
// are those of 10g R1 without CMPTXT, POINT and TEXT_SEG, in the order below. The lists are
// those of 10g R1 in these numbers, with the changes below; COORD and FONT have no list here,
// MENU_PARAM has its own.

namespace {

// clang-format off
const TGeneration::TPropRow kPinned[] = {
    {1, "Access Key"},
    {9, "Alert Message"},
    {31, "Bottom Title"},
    {33, "Button 1 Label"},
    {35, "Button 2 Label"},
    {37, "Button 3 Label"},
    {44, "Character Cell Height"},
    {45, "Character Cell Width"},
    {72, "Coordinate System"},
    {96, "Default Font Scaling"},
    {115, "Column Name of Data Source"},
    {163, "Frame Title"},
    {189, "Graphics Text"},
    {197, "Hint"},
    {199, "Keyboard Help Description"},
    {237, "Failure Message"},
    {243, "Label"},
    {279, "Success Label"},
    {296, "Module"},
    {300, "Name"},
    {302, "Next"},
    {309, "Real Object"},
    {310, "Object Library Tabs"},
    {326, "Owner"},
    {343, "Program Unit Text"},
    {350, "Previous"},
    {355, "Prompt"},
    {391, "Real Unit"},
    {447, "Source"},
    {455, "Sub Title"},
    {474, "Title"},
    {476, "Tooltip"},
    {489, "Trigger Text"},
    {543, "Failure Label"},
    {544, "Success Message"},
    {548, "Minimized Title"},
    {549, "Trigger Step Text"},
};

const char* const kTypes[] = {
    "ANY", "ALERT", "ATT_LIB", "BLOCK", "CANVAS", "COORD",
    "DAT_SRC_ARG", "DAT_SRC_COL", "EDITOR", "FONT", "FORM_MODULE", "FORM_PARAM",
    "GRAPHIC", "ITEM", "LIBRARY_MODULE", "LOV", "LV_COLMAP", "MENU",
    "MENU_ITEM", "MENU_MODULE", "MENU_PARAM", "OBJ_GROUP", "OBG_CHILD", "OBJ_LIB",
    "OBJ_LIB_TAB", "PROG_UNIT", "PROP_CLASS", "RADIO_BUTTON", "REC_GROUP", "RELATION",
    "REPORT", "RG_COLSPEC", "TAB_PAGE", "TRIGGER", "VIS_ATTR", "WINDOW",
    "LIB_PROG_UNIT", "COLUMN_VALUE", "TRIG_STEP",
};

const TListEdit kEdits[] = {
    {4, TListEdit::kRemove, "426 431"},  // CANVAS: Tab Activation Style, Tab Width Style
    {6, TListEdit::kRemove, "14"},  // DAT_SRC_ARG: Argument Type Name
    {7, TListEdit::kRemove, "63"},  // DAT_SRC_COL: Column Type Name
    {10, TListEdit::kRemove, "97 385 212 147 148"},  // FORM_MODULE: Defer Required Enforcement, Runtime Compatibility Mode, Isolation Mode, Form Horizontal Toolbar Canvas, Form Vertical Toolbar Canvas
    {12, TListEdit::kRemove, "69 168 169 162"},  // GRAPHIC: Compound Texts, Graphics Font Color, Graphics Font Color Code, Frame Title Reading Order
    {13, TListEdit::kRemove, "86 222"},  // ITEM: Data Length Semantics, Keyboard State
    {16, TListEdit::kRemove, "107"},  // LV_COLMAP: Dirty Info
    {17, TListEdit::kRemove, "418"},  // MENU: Subclass Object Group
    {21, TListEdit::kRemove, "280"},  // OBJ_GROUP: Object Group Type
    {22, TListEdit::kRemove, "419 107"},  // OBG_CHILD: Subclass Sub Object, Dirty Info
    {23, TListEdit::kRemove, "107 75"},  // OBJ_LIB: Dirty Info, Converted
    {24, TListEdit::kRemove, "107"},  // OBJ_LIB_TAB: Dirty Info
    {26, TListEdit::kRemove, "418"},  // PROP_CLASS: Subclass Object Group
    {28, TListEdit::kRemove, "366"},  // REC_GROUP: Record Group Fetch Size
    {29, TListEdit::kRemove, "105 371"},  // RELATION: Detail Reference Item, Relation Type
    {30, TListEdit::kRemove, "374 375 376 294 377 418 303 87 107"},  // REPORT: Report Destination Format, Report Destination Name, Report Destination Type, Other Reports Parameters, Report Server, Subclass Object Group, Parent Module Storage, Data Source Block, Dirty Info
    {31, TListEdit::kRemove, "86 107"},  // RG_COLSPEC: Data Length Semantics, Dirty Info
    {32, TListEdit::kRemove, "299 301 303 304 305 312 306 307 419 313 314 107 134 75"},  // TAB_PAGE: Parent Filename, Parent Module, Parent Module Storage, Parent Module Type, Parent Name, Parent Type, Parent Source Level 1 Object Name, Parent Source Level 1 Object Type, Subclass Sub Object, Persistent Client Info, Persistent Client Info Length, Dirty Info, Fill Pattern, Converted
    {33, TListEdit::kRemove, "308 311"},  // TRIGGER: Parent Source Level 2 Object Name, Parent Source Level 2 Object Type
    {34, TListEdit::kRemove, "153 154 155 156 157 158 159 160"},  // VIS_ATTR: Frame Title Background Color, Frame Title Fill Pattern, Frame Title Font Name, Frame Title Font Size, Frame Title Font Spacing, Frame Title Font Style, Frame Title Font Weight, Frame Title Foreground Color
    {3, 134, "140* 142* 143* 144* 145*"},  // BLOCK: after Fill Pattern, Font Name, Font Size, Font Spacing, Font Style, Font Weight
    {3, 27, "28*"},  // BLOCK: after Background Color, Bevel
    {3, 484, "480*"},  // BLOCK: after Visual Attribute, Visible
    {19, 263, "260"},  // MENU_MODULE: after Menus, Menu Parameters
};

const TGeneration::TListRow kLists[] = {
    {5, ""},  // COORD
    {9, ""},  // FONT
    // MENU_PARAM: the properties of a form parameter, with Maximum Length, Label, Format Mask,
    // Required, List of Values, Hint and List Element Count.
    {20, "67* 75* 107* 296 300* 302 326 299* 301* 303* 304* 305* 312* 295* 297* 313* 314* 350 447 418* 248* 243* 149* 379* 230* 197* 229"},
};
// clang-format on

}  // namespace

const TGeneration& Generation6i() {
    static const TGeneration generation(TDerivation{
        .name = "6i",
        .base = Generation10gR1(),
        .typeMax = 38,
        .propMax = 550,
        .types = kTypes,
        .removed = {},
        .inserted = {},
        .alphabetical = true,
        .pinned = kPinned,
        .edits = kEdits,
        .lists = kLists,
    });
    return generation;
}

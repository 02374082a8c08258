/*
 * Maps adapter type constants to display names and back by a linear search over one table, and
 * turns property type codes and booleans into display texts. Each lookup returns the first match
 * in table order, or null when nothing matches. Every returned pointer points to a string literal.
 */
#include "client/type_names.h"

#include <utility>

namespace {

constexpr std::pair<std::string_view, const char*> kTypeNames[] = {
    {"ANY", "Any"},
    {"ALERT", "Alert"},
    {"ATT_LIB", "Attached Library"},
    {"BLOCK", "Block"},
    {"CANVAS", "Canvas"},
    {"CMPTXT", "Compound Text"},
    {"COLUMN_VALUE", "Column Value"},
    {"COORD", "Coordinate"},
    {"DAT_SRC_ARG", "Data Source Argument"},
    {"DAT_SRC_COL", "Data Source Column"},
    {"EDITOR", "Editor"},
    {"FONT", "Font"},
    {"FORM_MODULE", "Form Module"},
    {"FORM_PARAM", "Form Parameter"},
    {"GRAPHIC", "Graphic"},
    {"ITEM", "Item"},
    {"LIB_PROG_UNIT", "Library Program Unit"},
    {"LIBRARY_MODULE", "Library Module"},
    {"LOV", "List of Values"},
    {"LV_COLMAP", "LOV Column Map"},
    {"MENU_ITEM", "Menu Item"},
    {"MENU_PARAM", "Menu Parameter"},
    {"OBJ_GROUP", "Object Group"},
    {"OBG_CHILD", "Object Group Child"},
    {"OBJ_LIB", "Object Library"},
    {"OBJ_LIB_TAB", "Object Library Tab"},
    {"POINT", "Point"},
    {"PROG_UNIT", "Program Unit"},
    {"PROP_CLASS", "Property Class"},
    {"RADIO_BUTTON", "Radio Button"},
    {"REC_GROUP", "Record Group"},
    {"RELATION", "Relation"},
    {"REPORT", "Report"},
    {"RG_COLSPEC", "Record Group Column"},
    {"TAB_PAGE", "Tab Page"},
    {"TEXT_SEG", "Text Segment"},
    {"TRIGGER", "Trigger"},
    {"TRIG_STEP", "Trigger Step"},
    {"VIS_ATTR", "Visual Attribute"},
    {"WINDOW", "Window"},
    {"MENU", "Menu"},
    {"MENU_MODULE", "Menu Module"},
};
// Adding or removing a table entry breaks the build until this count is changed to match.
static_assert(std::size(kTypeNames) == 42);

constexpr const char* kPropTypeNames[] = {"Unknown", "Boolean", "Numeric", "Text", "Object"};

}  // namespace

const char* TypeDisplayName(std::string_view constName) {
    for (const auto& [constant, display] : kTypeNames)
        if (constant == constName)
            return display;
    return nullptr;
}

const char* TypeConstName(std::string_view displayName) {
    // The match is exact and case-sensitive. Returning constant.data() yields a terminated string
    // because each view covers a whole literal.
    for (const auto& [constant, display] : kTypeNames)
        if (displayName == display)
            return constant.data();
    return nullptr;
}

const char* PropTypeName(int typeCode) {
    // Codes outside 0 to 4 fall back to index 0, so -1 or 7 both give "Unknown", the same as code
    // 0.
    return typeCode >= 0 && typeCode < 5 ? kPropTypeNames[typeCode] : kPropTypeNames[0];
}

const char* BoolName(bool value) {
    return value ? "True" : "False";
}

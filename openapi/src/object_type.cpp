/*
 * Maps each TObjectType to two spellings, a short constant name and an XML element name, through
 * one static table whose rows sit at the enumerator's value. The forward lookups index that table
 * directly, while the reverse lookups scan it and return std::nullopt when no row matches. Element
 * lookup builds a filtered copy of the table on first use and settles the one element name shared
 * by two types before it scans.
 */
#include "openapi/object_type.h"

#include <iterator>
#include <utility>
#include <vector>

namespace {

// A row's position in kTypes must equal the numeric value of its type, since the forward lookups
// index by that value; an empty element marks a type with no element of its own.
struct TTypeRow {
    TObjectType type;
    const char* constName;
    const char* element;
};

// One row per type, in the order of TObjectType.
const TTypeRow kTypes[] = {
    {TObjectType::Any, "ANY", ""},
    {TObjectType::Alert, "ALERT", "Alert"},
    {TObjectType::AttachedLibrary, "ATT_LIB", "AttachedLibrary"},
    {TObjectType::Block, "BLOCK", "Block"},
    {TObjectType::Canvas, "CANVAS", "Canvas"},
    {TObjectType::CompoundText, "CMPTXT", "CompoundText"},
    {TObjectType::ColumnValue, "COLUMN_VALUE", "ColumnValue"},
    {TObjectType::Coordinate, "COORD", "Coordinate"},
    {TObjectType::DataSourceArgument, "DAT_SRC_ARG", "DataSourceArgument"},
    {TObjectType::DataSourceColumn, "DAT_SRC_COL", "DataSourceColumn"},
    {TObjectType::Editor, "EDITOR", "Editor"},
    {TObjectType::Font, "FONT", ""},
    {TObjectType::FormModule, "FORM_MODULE", "FormModule"},
    {TObjectType::FormParameter, "FORM_PARAM", "ModuleParameter"},
    {TObjectType::Graphic, "GRAPHIC", "Graphics"},
    {TObjectType::Item, "ITEM", "Item"},
    {TObjectType::LibraryProgramUnit, "LIB_PROG_UNIT", "ProgramUnit"},
    {TObjectType::LibraryModule, "LIBRARY_MODULE", "LibraryModule"},
    {TObjectType::Lov, "LOV", "LOV"},
    {TObjectType::LovColumnMap, "LV_COLMAP", "LOVColumnMapping"},
    {TObjectType::Menu, "MENU", "Menu"},
    {TObjectType::MenuItem, "MENU_ITEM", "MenuItem"},
    {TObjectType::MenuModule, "MENU_MODULE", "MenuModule"},
    {TObjectType::MenuParameter, "MENU_PARAM", "MenuParameter"},
    {TObjectType::ObjectGroup, "OBJ_GROUP", "ObjectGroup"},
    {TObjectType::ObjectGroupChild, "OBG_CHILD", "ObjectGroupChild"},
    {TObjectType::ObjectLibrary, "OBJ_LIB", "ObjectLibrary"},
    {TObjectType::ObjectLibraryTab, "OBJ_LIB_TAB", "ObjectLibraryTab"},
    {TObjectType::Point, "POINT", "Point"},
    {TObjectType::ProgramUnit, "PROG_UNIT", "ProgramUnit"},
    {TObjectType::PropertyClass, "PROP_CLASS", "PropertyClass"},
    {TObjectType::RadioButton, "RADIO_BUTTON", "RadioButton"},
    {TObjectType::RecordGroup, "REC_GROUP", "RecordGroup"},
    {TObjectType::Relation, "RELATION", "Relation"},
    {TObjectType::Report, "REPORT", "Report"},
    {TObjectType::RecordGroupColumn, "RG_COLSPEC", "RecordGroupColumn"},
    {TObjectType::TabPage, "TAB_PAGE", "TabPage"},
    {TObjectType::TextSegment, "TEXT_SEG", "TextSegment"},
    {TObjectType::Trigger, "TRIGGER", "Trigger"},
    {TObjectType::TriggerStep, "TRIG_STEP", "TriggerStep"},
    {TObjectType::VisualAttribute, "VIS_ATTR", "VisualAttribute"},
    {TObjectType::Window, "WINDOW", "Window"},
};
// This catches an enumerator added or removed without its row, but not two rows left in swapped
// order.
static_assert(std::size(kTypes) == kObjectTypeCount);

}  // namespace

// Indexes by the enumerator's value, so type must be one of the kObjectTypeCount enumerators.
std::string_view TypeConstName(TObjectType type) {
    return kTypes[static_cast<size_t>(type)].constName;
}

// Returns an empty view for Any and Font, whose rows have no element.
std::string_view TypeElementName(TObjectType type) {
    return kTypes[static_cast<size_t>(type)].element;
}

// A linear, exact comparison against each constant name in table order; an empty or unknown name
// yields std::nullopt.
std::optional<TObjectType> TypeFromConstName(std::string_view name) {
    for (const auto& row : kTypes)
        if (name == row.constName)
            return row.type;
    return std::nullopt;
}

std::optional<TObjectType> TypeFromElementName(std::string_view element) {
    if (element.empty())
        return std::nullopt;
    // Both ProgramUnit and LibraryProgramUnit use the element "ProgramUnit"; without this check
    // the scan would reach LibraryProgramUnit first in table order and return it.
    if (element == "ProgramUnit")
        return TObjectType::ProgramUnit;
    // Every element of a file being loaded asks this: the names with their lengths, once.
    static const auto kElements = [] {
        std::vector<std::pair<std::string_view, TObjectType>> rows;
        // Skips the empty elements of Any and Font, so no element string ever maps back to those
        // two types.
        for (const auto& row : kTypes)
            if (*row.element)
                rows.emplace_back(row.element, row.type);
        return rows;
    }();
    for (const auto& [name, type] : kElements)
        if (element == name)
            return type;
    return std::nullopt;
}

// True for exactly these four types; AttachedLibrary and every other type yield false.
bool IsModuleType(TObjectType type) {
    return type == TObjectType::FormModule || type == TObjectType::MenuModule ||
           type == TObjectType::ObjectLibrary || type == TObjectType::LibraryModule;
}

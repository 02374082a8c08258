#pragma once

// The object types of the Forms object model, independent of any Forms generation. Each has
// its constant name ("ALERT", "BLOCK", ...) and, where module files hold such objects, the name
// of its XML element. A generation's table maps its type numbers onto these.

#include <cstdint>
#include <optional>
#include <string_view>

enum class TObjectType : uint8_t {
    Any,
    Alert,
    AttachedLibrary,
    Block,
    Canvas,
    CompoundText,
    ColumnValue,
    Coordinate,
    DataSourceArgument,
    DataSourceColumn,
    Editor,
    Font,
    FormModule,
    FormParameter,
    Graphic,
    Item,
    LibraryProgramUnit,
    LibraryModule,
    Lov,
    LovColumnMap,
    Menu,
    MenuItem,
    MenuModule,
    MenuParameter,
    ObjectGroup,
    ObjectGroupChild,
    ObjectLibrary,
    ObjectLibraryTab,
    Point,
    ProgramUnit,
    PropertyClass,
    RadioButton,
    RecordGroup,
    Relation,
    Report,
    RecordGroupColumn,
    TabPage,
    TextSegment,
    Trigger,
    TriggerStep,
    VisualAttribute,
    Window,
};

inline constexpr int kObjectTypeCount = 42;

// The constant name of a type ("ALERT").
std::string_view TypeConstName(TObjectType type);
// The XML element of a type ("Alert"); empty for types that have none (ANY, FONT).
std::string_view TypeElementName(TObjectType type);
// The type of a constant name, compared exactly; nullopt when there is none.
std::optional<TObjectType> TypeFromConstName(std::string_view name);
// The type of an XML element by its local name; nullopt for elements that are no object
// (Module, ListItemElement, unknown ones). ProgramUnit answers PROG_UNIT: the owner decides
// whether it is a library program unit.
std::optional<TObjectType> TypeFromElementName(std::string_view element);
// True for the four module types (form, menu, object library, library).
bool IsModuleType(TObjectType type);

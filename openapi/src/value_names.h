/*
 * Lists, for each enumerated property of the model, the number and English name of every value as
 * a table of TValueName pairs. Each table is an inline constexpr array, so each translation unit
 * that includes the header shares one compile-time object, and the table's length comes from its
 * initializer. The tables are independent of one another, so the same name may carry different
 * numbers in different tables.
 */
#pragma once

// The English value names of the model's enumerations, as the Forms-to-XML converter writes
// them. Values are numbered from 0 in the order given.

#include "openapi/property_def.h"

// clang-format off
inline constexpr TValueName k_alert_button[] = {{0, "Button 1"}, {1, "Button 2"}, {2, "Button 3"}};
// Each table fixes both the order and the spelling of its names; inserting a name in the middle
// renumbers every name after it.
inline constexpr TValueName k_alert_style[] = {{0, "Stop"}, {1, "Caution"}, {2, "Note"}};
// "IN/OUT" is a single name with number 2, not a combination of 0 and 1.
inline constexpr TValueName k_argument_mode[] = {{0, "IN"}, {1, "OUT"}, {2, "IN/OUT"}};
inline constexpr TValueName k_arrow_style[] = {{0, "None"}, {1, "Start"}, {2, "End"}, {3, "Both Ends"}, {4, "Middle to Start"}, {5, "Middle to End"}};
inline constexpr TValueName k_audio_channels[] = {{0, "Automatic"}, {1, "Mono"}, {2, "Stereo"}};
// "None" is 2 here but 0 in k_arrow_style, so a name has a number only within its own table.
inline constexpr TValueName k_bevel[] = {{0, "Raised"}, {1, "Lowered"}, {2, "None"}, {3, "Inset"}, {4, "Outset"}, {5, "Plain"}};
inline constexpr TValueName k_calculation_mode[] = {{0, "None"}, {1, "Formula"}, {2, "Summary"}};
inline constexpr TValueName k_canvas_type[] = {{0, "Content"}, {1, "Stacked"}, {2, "Vertical Toolbar"}, {3, "Horizontal Toolbar"}, {4, "Tab"}};
inline constexpr TValueName k_cap_style[] = {{0, "Butt"}, {1, "Round"}, {2, "Projecting"}};
inline constexpr TValueName k_case_restriction[] = {{0, "Mixed"}, {1, "Upper"}, {2, "Lower"}};
inline constexpr TValueName k_check_box_other[] = {{0, "Not Allowed"}, {1, "Checked"}, {2, "Unchecked"}};
inline constexpr TValueName k_column_data_type[] = {{0, "Character"}, {1, "Number"}, {2, "Date"}, {3, "Long"}};
inline constexpr TValueName k_comm_mode[] = {{0, "Synchronous"}, {1, "Asynchronous"}};
// "Null" at 0 is an ordinary name string like the other entries, not an absent value;
// k_data_length_semantics has the same name at 0.
inline constexpr TValueName k_command_type[] = {{0, "Null"}, {1, "Menu"}, {2, "PL/SQL"}, {3, "Plus"}, {4, "Form"}, {5, "Macro"}};
inline constexpr TValueName k_compress[] = {{0, "Automatic"}, {1, "On"}, {2, "Off"}};
inline constexpr TValueName k_compression_quality[] = {{0, "None"}, {1, "Minimum"}, {2, "Low"}, {3, "Medium"}, {4, "High"}, {5, "Maximum"}};
inline constexpr TValueName k_coordinate_system[] = {{0, "Character"}, {1, "Real"}};
inline constexpr TValueName k_cursor_mode[] = {{0, "Open"}, {1, "Close"}};
// "Default" is 3 here, while "Unspecified" takes 0.
inline constexpr TValueName k_cursor_style[] = {{0, "Unspecified"}, {1, "Busy"}, {2, "Crosshair"}, {3, "Default"}, {4, "Help"}, {5, "Insertion"}};
inline constexpr TValueName k_dash_style[] = {{0, "Solid"}, {1, "Dotted"}, {2, "Dashed"}, {3, "Dash Dot"}, {4, "Double Dot"}, {5, "Long Dash"}, {6, "Dash Double Dot"}};
inline constexpr TValueName k_data_length_semantics[] = {{0, "Null"}, {1, "BYTE"}, {2, "CHAR"}};
// Fourteen names, from 0 "Char" to 13 "Long".
inline constexpr TValueName k_data_type[] = {{0, "Char"}, {1, "Alpha"}, {2, "Integer"}, {3, "Number"}, {4, "Rinteger"}, {5, "Rnumber"}, {6, "Money"}, {7, "Rmoney"}, {8, "Date"}, {9, "Jdate"}, {10, "Edate"}, {11, "Time"}, {12, "Datetime"}, {13, "Long"}};
inline constexpr TValueName k_delete_record[] = {{0, "Cascading"}, {1, "Isolated"}, {2, "Non Isolated"}};
// This scale runs from "High" at 0 down to "Low" at 2, the opposite direction to
// k_compression_quality, which rises from "None" at 0 to "Maximum" at 5.
inline constexpr TValueName k_display_quality[] = {{0, "High"}, {1, "Medium"}, {2, "Low"}};
// This table and k_query_source_type share numbers 0 to 3 with the same names; only
// k_query_source_type has 4, "FROM clause query".
inline constexpr TValueName k_dml_target_type[] = {{0, "None"}, {1, "Table"}, {2, "Procedure"}, {3, "Transactional Triggers"}};
inline constexpr TValueName k_dsc_type[] = {{0, "VARCHAR2"}, {1, "NUMBER"}, {2, "DATE"}, {3, "CHAR"}, {4, "LONG"}, {5, "BLOB"}, {6, "CLOB"}, {7, "REF"}, {8, "TABLE"}, {9, "OBJECT"}};
inline constexpr TValueName k_execute_hierarchy[] = {{0, "Override"}, {1, "Before"}, {2, "After"}};
inline constexpr TValueName k_execution_mode[] = {{0, "Batch"}, {1, "Runtime"}};
// k_font_spacing and k_font_weight both hold nine names, and their middle names, "Normal" and
// "Medium", both sit at 4.
inline constexpr TValueName k_font_spacing[] = {{0, "Ultradense"}, {1, "Extradense"}, {2, "Dense"}, {3, "Semidense"}, {4, "Normal"}, {5, "Semiexpand"}, {6, "Expand"}, {7, "Extraexpand"}, {8, "Ultraexpand"}};
inline constexpr TValueName k_font_style[] = {{0, "Plain"}, {1, "Italic"}, {2, "Oblique"}, {3, "Underline"}, {4, "Outline"}, {5, "Shadow"}, {6, "Inverted"}, {7, "Overstrike"}, {8, "Blink"}};
inline constexpr TValueName k_font_weight[] = {{0, "Ultralight"}, {1, "Extralight"}, {2, "Light"}, {3, "Demilight"}, {4, "Medium"}, {5, "Demibold"}, {6, "Bold"}, {7, "Extrabold"}, {8, "Ultrabold"}};
// k_frame_align and k_frame_title_align agree at 0 to 2 (Start, End, Center) and differ at 3 and
// 4.
inline constexpr TValueName k_frame_align[] = {{0, "Start"}, {1, "End"}, {2, "Center"}, {3, "Fill"}, {4, "Column"}};
inline constexpr TValueName k_frame_title_align[] = {{0, "Start"}, {1, "End"}, {2, "Center"}, {3, "Left"}, {4, "Right"}};
inline constexpr TValueName k_gradient_start[] = {{0, "None"}, {1, "Left"}, {2, "Right"}, {3, "Top"}, {4, "Bottom"}};
// "Ellipse" is 11, after "Text", so the numbers do not follow the alphabetical order of the names.
inline constexpr TValueName k_graphics_type[] = {{0, "Arc"}, {1, "Chart"}, {2, "Frame"}, {3, "Group"}, {4, "Image"}, {5, "Line"}, {6, "Polygon"}, {7, "Rectangle"}, {8, "Rounded Rectangle"}, {9, "Symbol"}, {10, "Text"}, {11, "Ellipse"}};
inline constexpr TValueName k_horizontal_origin[] = {{0, "Left"}, {1, "Center"}, {2, "Right"}};
inline constexpr TValueName k_image_depth[] = {{0, "Original"}, {1, "Monochrome"}, {2, "Gray"}, {3, "LUT"}, {4, "RGB"}};
inline constexpr TValueName k_image_format[] = {{0, "BMP"}, {1, "CALS"}, {2, "GIF"}, {3, "JFIF"}, {4, "JPEG"}, {5, "PICT"}, {6, "RAS"}, {7, "TIFF"}, {8, "TPIC"}};
inline constexpr TValueName k_interaction_mode[] = {{0, "Blocking"}, {1, "Non-Blocking"}};
inline constexpr TValueName k_isolation_mode[] = {{0, "Read Committed"}, {1, "Serializable"}};
// Fifteen names, from 0 "Text Item" to 14 "Bean Area".
inline constexpr TValueName k_item_type[] = {{0, "Text Item"}, {1, "Display Item"}, {2, "Push Button"}, {3, "Check Box"}, {4, "List Item"}, {5, "Radio Group"}, {6, "Image"}, {7, "Chart Item"}, {8, "Sound"}, {9, "OLE Container"}, {10, "ActiveX Control"}, {11, "VBX Control"}, {12, "User Area"}, {13, "Hierarchical Tree"}, {14, "Bean Area"}};
inline constexpr TValueName k_join_style[] = {{0, "Mitre"}, {1, "Bevel"}, {2, "Round"}};
// "Center" is 2 here, after "Right", while k_horizontal_origin puts "Center" at 1.
inline constexpr TValueName k_justification[] = {{0, "Left"}, {1, "Right"}, {2, "Center"}, {3, "Start"}, {4, "End"}};
inline constexpr TValueName k_key_mode[] = {{0, "Automatic"}, {1, "Non-Updateable"}, {2, "Unique"}, {3, "Updateable"}};
// k_initial_keyboard_state and k_keyboard_state differ only at 0, where one has "Default" and the
// other "Any".
inline constexpr TValueName k_initial_keyboard_state[] = {{0, "Default"}, {1, "Local"}, {2, "Roman"}};
inline constexpr TValueName k_keyboard_state[] = {{0, "Any"}, {1, "Local"}, {2, "Roman"}};
// k_language_direction and k_reading_order hold the same three names at the same numbers.
inline constexpr TValueName k_language_direction[] = {{0, "Default"}, {1, "Right To Left"}, {2, "Left To Right"}};
inline constexpr TValueName k_layout_style[] = {{0, "Form"}, {1, "Tabular"}};
// k_library_source and k_menu_source are likewise identical two-name tables.
inline constexpr TValueName k_library_source[] = {{0, "File"}, {1, "Database"}};
inline constexpr TValueName k_line_spacing[] = {{0, "Single"}, {1, "One-and-a-half"}, {2, "Double"}, {3, "Custom"}};
inline constexpr TValueName k_list_style[] = {{0, "Poplist"}, {1, "Tlist"}, {2, "Combo Box"}};
inline constexpr TValueName k_list_type[] = {{0, "Record Group"}, {1, "Old"}};
inline constexpr TValueName k_lock_mode[] = {{0, "Automatic"}, {1, "Immediate"}, {2, "Delayed"}};
inline constexpr TValueName k_magic_item[] = {{0, "Cut"}, {1, "Copy"}, {2, "Paste"}, {3, "Clear"}, {4, "Undo"}, {5, "About"}, {6, "Help"}, {7, "Quit"}, {8, "Window"}, {9, "Page Setup"}};
inline constexpr TValueName k_menu_item_type[] = {{0, "Plain"}, {1, "Check"}, {2, "Radio"}, {3, "Separator"}, {4, "Magic"}};
inline constexpr TValueName k_menu_source[] = {{0, "File"}, {1, "Database"}};
inline constexpr TValueName k_mouse_navigation_limit[] = {{0, "Form"}, {1, "Block"}, {2, "Record"}, {3, "Item"}};
inline constexpr TValueName k_navigation_style[] = {{0, "Same Record"}, {1, "Change Record"}, {2, "Change Data Block"}};
// Spellings such as "Focus-in", "Non-Updateable" and "Non Isolated" differ in hyphens, spaces and
// case, and each is kept exactly as written.
inline constexpr TValueName k_ole_activation[] = {{0, "Double Click"}, {1, "Focus-in"}, {2, "Manual"}};
inline constexpr TValueName k_ole_aspect[] = {{0, "Content"}, {1, "Icon"}, {2, "Thumbnail"}};
inline constexpr TValueName k_ole_resize[] = {{0, "Clip"}, {1, "Scale"}, {2, "Initial"}, {3, "Dynamic"}};
inline constexpr TValueName k_ole_tenant[] = {{0, "Any"}, {1, "None"}, {2, "Static"}, {3, "Embedded"}, {4, "Linked"}, {5, "Control"}};
inline constexpr TValueName k_orientation[] = {{0, "Vertical"}, {1, "Horizontal"}};
// "Unknown" is an ordinary value here, numbered 6 at the end rather than 0.
inline constexpr TValueName k_program_unit_type[] = {{0, "Procedure"}, {1, "Function"}, {2, "Package Spec"}, {3, "Package Body"}, {4, "Type Spec"}, {5, "Type Body"}, {6, "Unknown"}};
inline constexpr TValueName k_prompt_align[] = {{0, "Start"}, {1, "End"}, {2, "Center"}};
inline constexpr TValueName k_prompt_display[] = {{0, "Hidden"}, {1, "First Record"}, {2, "All Records"}};
inline constexpr TValueName k_prompt_edge[] = {{0, "Start"}, {1, "End"}, {2, "Top"}, {3, "Bottom"}};
inline constexpr TValueName k_query_source_type[] = {{0, "None"}, {1, "Table"}, {2, "Procedure"}, {3, "Transactional Triggers"}, {4, "FROM clause query"}};
inline constexpr TValueName k_reading_order[] = {{0, "Default"}, {1, "Right To Left"}, {2, "Left To Right"}};
inline constexpr TValueName k_real_unit[] = {{0, "Pixel"}, {1, "Centimeter"}, {2, "Inch"}, {3, "Point"}, {4, "Decipoint"}};
inline constexpr TValueName k_record_group_type[] = {{0, "Static"}, {1, "Query"}};
inline constexpr TValueName k_relation_type[] = {{0, "Join"}, {1, "REF"}};
inline constexpr TValueName k_report_destination[] = {{0, "Screen"}, {1, "File"}, {2, "Printer"}, {3, "Mail"}, {4, "Preview"}, {5, "Cache"}};
inline constexpr TValueName k_scrollbar_align[] = {{0, "Start"}, {1, "End"}};
inline constexpr TValueName k_sizing_style[] = {{0, "Crop"}, {1, "Adjust"}};
inline constexpr TValueName k_sound_format[] = {{0, "Au"}, {1, "Aiff"}, {2, "Aifc"}, {3, "Wave"}};
// "Automatic" takes 0, then the scale falls from "Highest" at 1 to "Lowest" at 5.
inline constexpr TValueName k_sound_quality[] = {{0, "Automatic"}, {1, "Highest"}, {2, "High"}, {3, "Medium"}, {4, "Low"}, {5, "Lowest"}};
inline constexpr TValueName k_summary_function[] = {{0, "None"}, {1, "Average"}, {2, "Count"}, {3, "Maximum"}, {4, "Minimum"}, {5, "% of Total"}, {6, "Standard Deviation"}, {7, "Sum"}, {8, "Variance"}};
// Start and End (2, 3) and Left and Right (4, 5) are distinct numbers here, not synonyms.
inline constexpr TValueName k_tab_edge[] = {{0, "Top"}, {1, "Bottom"}, {2, "Start"}, {3, "End"}, {4, "Left"}, {5, "Right"}};
inline constexpr TValueName k_tab_style[] = {{0, "Chamfered"}, {1, "Square"}, {2, "Rounded"}};
inline constexpr TValueName k_trigger_step_type[] = {{0, "Data Manipulation"}, {1, "Call"}, {2, "Message"}};
inline constexpr TValueName k_trigger_style[] = {{0, "PL/SQL"}, {1, "V2"}};
inline constexpr TValueName k_update_layout[] = {{0, "Automatically"}, {1, "Manually"}, {2, "Locked"}};
inline constexpr TValueName k_va_type[] = {{0, "Common"}, {1, "Prompt"}, {2, "Title"}};
// This holds k_mouse_navigation_limit's four names with "Default" added at 0, so "Form" is 1 here
// but 0 there, and "Item" is 4 here but 3 there.
inline constexpr TValueName k_validation_unit[] = {{0, "Default"}, {1, "Form"}, {2, "Block"}, {3, "Record"}, {4, "Item"}};
// k_vertical_justification and k_vertical_origin are identical: Top 0, Center 1, Bottom 2.
inline constexpr TValueName k_vertical_justification[] = {{0, "Top"}, {1, "Center"}, {2, "Bottom"}};
inline constexpr TValueName k_vertical_origin[] = {{0, "Top"}, {1, "Center"}, {2, "Bottom"}};
inline constexpr TValueName k_window_style[] = {{0, "Document"}, {1, "Dialog"}};
// "Character" is 1 here but 0 in k_column_data_type and in k_coordinate_system.
inline constexpr TValueName k_wrap_style[] = {{0, "None"}, {1, "Character"}, {2, "Word"}};
// clang-format on

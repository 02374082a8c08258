#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

#include "openapi/forms_defaults.h"
#include "test_support.h"

namespace {

// The rows of a tab-separated table of tests/data/openapi/tables, header line dropped.
std::vector<std::vector<std::string>> ReadTable(const std::string& name) {
    std::ifstream in(DataFile("tables/" + name));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream fields(line);
        std::string cell;
        while (std::getline(fields, cell, '\t'))
            cells.push_back(cell);
        if (!line.empty() && line.back() == '\t')
            cells.emplace_back();
        rows.push_back(cells);
    }
    EXPECT_FALSE(rows.empty()) << name;
    return rows;
}

bool IsInteger(std::string_view s) {
    int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

// Whether the catalogue reads `value` of a property without inventing a value for it (an empty
// value reads as false or 0).
bool IsReadable(const TPropertyDef& def, const std::string& value) {
    if (value.empty())
        return true;
    switch (def.type) {
        case TPropType::Boolean:
            return value == "true" || value == "false";
        case TPropType::Number:
            return IsInteger(value) || ValueFromName(def, value).has_value();
        default:
            return true;
    }
}

std::vector<const TPropertyDef*> PropertiesOfAttribute(const std::string& attribute) {
    std::vector<const TPropertyDef*> found;
    for (const TPropertyDef& def : Properties())
        if (def.kind == TPropKind::Attribute && attribute == def.xml)
            found.push_back(&def);
    return found;
}

}  // namespace

// Every default of the converter's table is in the catalogue's table with the same value; the
// catalogue's other rows are marked as Forms' own defaults.
TEST(FormsTables, DefaultsAgreeWithTheConvertersTable) {
    using TKey = std::tuple<std::string, std::string, std::string>;
    std::map<TKey, const TFormsDefault*> ours;
    for (const TFormsDefault& row : FormsDefaults())
        EXPECT_TRUE(ours.emplace(TKey{row.element, row.itemType, row.attribute}, &row).second)
            << "twice: " << row.element << " " << row.attribute;
    std::set<TKey> theirs;
    for (const auto& cells : ReadTable("forms-defaults.tsv")) {
        ASSERT_GE(cells.size(), 4u);
        const TKey key{cells[0], cells[1], cells[2]};
        SCOPED_TRACE(cells[0] + " " + cells[1] + " " + cells[2]);
        theirs.insert(key);
        const auto it = ours.find(key);
        ASSERT_NE(it, ours.end());
        if (cells[3] == "(varies)") {
            EXPECT_EQ(it->second->origin, TDefaultOrigin::SameAs);
        } else {
            EXPECT_EQ(it->second->origin, TDefaultOrigin::Observed);
            EXPECT_EQ(it->second->value, cells[3]);
        }
    }
    for (const auto& [key, row] : ours) {
        SCOPED_TRACE(row->element + std::string(" ") + row->attribute);
        EXPECT_EQ(theirs.count(key) > 0, row->origin != TDefaultOrigin::Forms);
    }
}

// Each default is a value the catalogue can read for its property.
TEST(FormsTables, DefaultsAreReadableValues) {
    for (const TFormsDefault& row : FormsDefaults()) {
        if (row.origin == TDefaultOrigin::SameAs)
            continue;
        for (const TPropertyDef* def : PropertiesOfAttribute(row.attribute)) {
            SCOPED_TRACE(row.element + std::string(" ") + row.attribute + "=" + row.value);
            EXPECT_TRUE(IsReadable(*def, row.value));
        }
    }
}

// The value names of the enumerations are the converter's spellings, and each property's data
// type holds what the files hold.
TEST(FormsTables, ConvertersValuesAreReadable) {
    for (const auto& cells : ReadTable("forms-values.tsv")) {
        ASSERT_GE(cells.size(), 4u);
        if (cells[2] != "enum" && cells[2] != "numeric-code")
            continue;
        for (const TPropertyDef* def : PropertiesOfAttribute(cells[1])) {
            SCOPED_TRACE(cells[0] + " " + cells[1] + "=" + cells[3] + " (" + def->name + ")");
            EXPECT_TRUE(IsReadable(*def, cells[3]));
        }
    }
}

namespace {

// A property's value as text: Booleans as true/false, enumerations by their value name.
std::string ReadAsText(TContext& ctx, THandle object, const char* property) {
    const TPropId id = Prop(property);
    const TPropertyDef& def = Property(id);
    switch (def.type) {
        case TPropType::Boolean: {
            bool b = false;
            EXPECT_EQ(ctx.GetBool(object, id, &b), TStatus::Success);
            return b ? "true" : "false";
        }
        case TPropType::Number: {
            int32_t n = 0;
            EXPECT_EQ(ctx.GetNumber(object, id, &n), TStatus::Success);
            const std::string_view name = ValueName(def, n);
            return name.empty() ? std::to_string(n) : std::string(name);
        }
        default: {
            std::string text;
            EXPECT_EQ(ctx.GetText(object, id, &text), TStatus::Success);
            return text;
        }
    }
}

}  // namespace

TEST(FormsTables, AbsentAttributesReadAsFormsDefaults) {
    TModuleFixture f("defaults_fmb.xml");
    const struct {
        const char* path;
        const char* property;
        const char* value;
    } kReads[] = {
        {"BLOCK:EMP/TRIGGER:KEY-EXIT", "Fire in Enter-Query Mode", "true"},
        {"BLOCK:EMP/TRIGGER:POST-QUERY", "Fire in Enter-Query Mode", "false"},
        {"BLOCK:EMP/ITEM:ENAME", "Bevel", "Lowered"},
        {"BLOCK:EMP/ITEM:BTN", "Bevel", "Raised"},
        {"BLOCK:EMP/ITEM:ENAME", "Item Type", "Text Item"},
        {"BLOCK:EMP/ITEM:ENAME", "Initial Keyboard State", "Default"},
        {"BLOCK:EMP/ITEM:BTN", "Compress", "Automatic"},
        {"BLOCK:EMP/ITEM:BTN", "Maximum Length", "30"},
        {"BLOCK:EMP", "DML Data Target Name", "EMP"},
        {"BLOCK:EMP", "Number of Records Displayed", "1"},
        {"WINDOW:WINDOW1", "Maximize Allowed", "true"},
        {"WINDOW:WINDOW1", "Minimize Allowed", "true"},
        {"WINDOW:WINDOW1", "Close Allowed", "true"},
        {"WINDOW:WINDOW1", "Move Allowed", "false"},
        {"CANVAS:MAIN", "Canvas Type", "Content"},
        {"CANVAS:MAIN/GRAPHIC:FRAME1", "Frame Title Alignment", "Right"},
        {"", "Cursor Mode", "Open"},
        {"", "Defer Required Enforcement", "1"},
        {"", "Savepoint Mode", "false"},
        // A subclassed item whose parent module is not loaded answers the default.
        {"BLOCK:EMP/ITEM:INHERITS", "Bevel", "Lowered"},
    };
    for (const auto& c : kReads) {
        SCOPED_TRACE(std::string(c.path) + " " + c.property);
        const THandle object = *c.path ? f.At(c.path) : f.module;
        ASSERT_NE(object, 0u);
        EXPECT_EQ(ReadAsText(f.ctx, object, c.property), c.value);
    }
}

// A value set to the default is written, so the file means the same whatever the table says;
// a carriage return is written as the converter's line feed.
TEST(FormsTables, WritesAreExplicit) {
    TModuleFixture f("defaults_fmb.xml");
    const THandle trigger = f.At("BLOCK:EMP/TRIGGER:KEY-EXIT");
    ASSERT_EQ(f.ctx.SetBool(trigger, Prop("Fire in Enter-Query Mode"), true), TStatus::Success);
    ASSERT_EQ(f.ctx.SetText(trigger, Prop("Trigger Text"), "a\r\nb\rc"), TStatus::Success);
    EXPECT_EQ(f.Saved(),
              ReplaceOnce(
                  f.Original(), R"(TriggerText="exit_form;" DirtyInfo="true"/>)",
                  R"(TriggerText="a&amp;#10;b&amp;#10;c" DirtyInfo="true" FireInQuery="true"/>)"));
}

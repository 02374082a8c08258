/*
 * Turns the one option table into the three things the command line needs: a row found from a
 * typed name, the list of all names for suggestions, and the usage text. Every public function
 * reads a row's names through NamesOf, so an alias added to a row is found, suggested and shown at
 * once. The usage text lists the Top and Sub rows in table order, then the fixed lines about file
 * kinds and conventions, then the Footer rows. A row with Hidden layout is still found and
 * suggested but is never shown.
 */
#include "option_table.h"

#include <algorithm>
#include <iterator>

#include "operations/text_functions.h"
#include "option_handlers.h"

namespace {

using S = TOptionStage;
using U = TUsageLayout;

// To add an option: one row here (its place is its place in the usage text) and a handler in
// option_handlers.h. A handler records what the option asks for in `TCliRun` (add a field
// there for a new kind of setting) or reports a parameter error. An option that starts
// another mode (browse, extract, compare, compile a list, batch) sets `TCliRun::mode` to the
// function that runs it; the files of the arguments are then in `TCliRun::source`.
// clang-format off
const TOption kOptions[] = {
    // names                value              missing                              stage        layout     syntax                            help                                                          handler
    {"exec|load",           ".qlo",            "missing .qlo file after {}",        S::Document, U::Top,    "-exec .qlo | -load .qlo | .qlo", "execute .qlo file",                                          OnExec},
    {"text",                nullptr,           nullptr,                             S::Setting,  U::Top,    nullptr,                          "find/replace text",                                          OnText},
    {"i",                   nullptr,           nullptr,                             S::Setting,  U::Sub,    nullptr,                          "ignore case",                                                OnIgnoreCase},
    {"b",                   nullptr,           nullptr,                             S::Setting,  U::Sub,    nullptr,                          "begin of word",                                              OnBeginOfWord},
    {"w",                   nullptr,           nullptr,                             S::Setting,  U::Sub,    nullptr,                          "whole word only",                                            OnWholeWord},
    {"contains",            nullptr,           nullptr,                             S::Setting,  U::Sub,    nullptr,                          "find the text as it is (% is no LIKE wildcard)",             OnContains},
    {"num|number|numeric",  nullptr,           nullptr,                             S::Setting,  U::Top,    nullptr,                          "find/replace numbers",                                       OnNumeric},
    {"bool|boolean",        nullptr,           nullptr,                             S::Setting,  U::Top,    nullptr,                          "find/replace boolean values",                                OnBoolean},
    {"find",                "expression",      "missing expression after {}",       S::Setting,  U::Top,    nullptr,                          "value to find",                                              OnFind},
    {"repl|replace",        "expr",            "missing value after {}",            S::Setting,  U::Top,    nullptr,                          "replace what -find matches by this value",                   OnReplace},
    {"set",                 "value",           "missing value after {}",            S::Setting,  U::Top,    nullptr,                          "set every selected value (not with -find)",                  OnSet},
    {"list",                nullptr,           nullptr,                             S::Setting,  U::Top,    nullptr,                          "list-only (do not replace or set)",                          OnListOnly},
    {"compile",             "connect",         "missing connect string",            S::Setting,  U::Top,    nullptr,                          "compile using connect string; alone: compile the files",    OnCompile},
    {"prop",                "name[,name...]",  "missing property name after {}",    S::Setting,  U::Top,    nullptr,                          "properties to work on, for all object types (? lists them)", OnProperties},
    {"type",                "name",            "missing object type after {}",      S::Setting,  U::Top,    nullptr,                          "objects of this type only (? lists the types)",              OnType},
    {"name",                "pattern",         "missing name pattern after {}",     S::Setting,  U::Top,    nullptr,                          "objects whose name is like this (% any text, _ one letter)", OnName},
    {"parent",              "TYPE[:NAME]",     "missing parent after {}",           S::Setting,  U::Top,    nullptr,                          "objects owned by such an object (NAME is a pattern)",        OnParent},
    {"delete",              nullptr,           nullptr,                             S::Setting,  U::Top,    nullptr,                          "delete the matching objects (-sqlscript: write DELETEs)",    OnDelete},
    {"add",                 "TYPE:NAME",       "missing object to add after {}",    S::Setting,  U::Top,    nullptr,                          "add this object under each object that matches",             OnAdd},
    {"from",                "file",            "missing file after {}",             S::Setting,  U::Sub,    nullptr,                          "from this .fmb (NAME is its path) or .olb",                  OnFrom},
    {"subclass",            nullptr,           nullptr,                             S::Setting,  U::Sub,    nullptr,                          "subclass it from the .olb instead of copying",               OnSubclass},
    {"replicate",           nullptr,           nullptr,                             S::Setting,  U::Sub,    nullptr,                          "copy keeping its inheritance",                               OnReplicate},
    {"addmode",             "create|replace|always", "missing add mode after {}",  S::Setting,  U::Sub,    nullptr,                          "if it exists: skip (default), replace, add anyway",          OnAddMode},
    {"attach",              "library",         "missing library after {}",          S::Setting,  U::Top,    nullptr,                          "attach this PL/SQL library to every form module",            OnAttach},
    {"coords",              "system[,unit][,WxH][,noscaling]", "missing coordinate system after {}", S::Setting, U::Top, nullptr,         "set the coordinate system of every module",                  OnCoords},
    {"save",                "file.qlo",        "missing .qlo file after {}",        S::Setting,  U::Top,    nullptr,                          "save the operation as a document (run it if files follow)",  OnSave},
    {"browse",                nullptr,       nullptr,                       S::Setting,   U::Top,     "-browse MODULE",                   "print the object tree with every property value",          OnBrowse},
    {"extract",               "quoted|display", "missing quoted or display after {}", S::Setting, U::Top, "-extract quoted|display FILES", "list the quoted texts of code, or the display texts",  OnExtract},
    {"sqlscript",             "TABLE",       "missing table name after {}", S::Setting,   U::Top,     "-sqlscript TABLE FILES",           "write the SQL script that loads the display texts",        OnSqlScript},
    {"lang",                  "CODE",        "missing language code after {}", S::Setting, U::Sub,    nullptr,                            "language code of the script's rows",                       OnLanguage},
    {"formname",              "module|file", "missing module or file after {}", S::Setting, U::Sub,   nullptr,                            "form name from the module's name or the file name",        OnFormName},
    {"create",                nullptr,       nullptr,                       S::Setting,   U::Sub,     nullptr,                            "write the CREATE TABLE statement first",                   OnCreate},
    {"json",                  nullptr,       nullptr,                       S::Setting,   U::Top,     nullptr,                            "-browse and -extract write JSON",                          OnJson},
    {"o",                     "FILE",        "missing file name after {}",  S::Setting,   U::Top,     nullptr,                            "write the data of -browse, -extract, -sqlscript to FILE",  OnOutput},
    {"compare",               nullptr,       nullptr,                       S::Document,  U::Top,     "-compare OLD NEW [.qlc]",          "compare two modules (exit code 0 same, 1 different)",      OnCompare},
    {"ic",                    nullptr,       nullptr,                       S::Setting,   U::Sub,     nullptr,                            "ignore case",                                              OnCompareIgnoreCase},
    {"iw",                    nullptr,       nullptr,                       S::Setting,   U::Sub,     nullptr,                            "ignore white-space",                                       OnCompareIgnoreWhitespace},
    {"ib",                    nullptr,       nullptr,                       S::Setting,   U::Sub,     nullptr,                            "ignore blank lines",                                       OnCompareIgnoreBlankLines},
    {"makeproject",           "OUT.qlp",     "missing project file after {}", S::Setting, U::Top,     "-makeproject OUT.qlp FILES",       "write the files into a project",                           OnMakeProject},
    {"matching",              nullptr,       nullptr,                       S::Setting,   U::Sub,     nullptr,                            "only the files where the find matches",                    OnMatching},
    {"notmatching",           nullptr,       nullptr,                       S::Setting,   U::Sub,     nullptr,                            "only the files where the find does not match",             OnNotMatching},
    {"y|yes",                 nullptr,       nullptr,                       S::Setting,   U::Top,     ".qlb [FILES] -y",                  "run a batch; -y lets it change modules without asking",    OnYes},
    {"jobs",                  "N",           "missing number after {}",     S::Setting,   U::Top,     nullptr,                            "process N modules at a time (default: the number of cores)", OnJobs},
    {"trace",                 nullptr,       nullptr,                       S::Adapter,   U::Top,     nullptr,                            "trace the run to standard error; alone, in the trace window", OnTrace},
    {"adapter",               "name",        "missing adapter name after {}", S::Adapter, U::Top,     nullptr,                            "select the adapter (qltf10, ifd2f10, class id; ? lists)",  OnAdapter},
    {"?|help|h",              nullptr,       nullptr,                       S::Setting,   U::Footer,  "-? | -help | ?",                   "display this help text",                                   OnHelp},
};
// clang-format on

constexpr size_t kSyntaxWidth = 37;

// Splits the names field on "|" into its aliases, in the order written. The loop runs while at <=
// size, so the piece after the last bar is taken too. For "exec|load", the bar at 4 gives "exec"
// and at becomes 5. No bar is found after that, so bar is clamped to 9 and "load" is taken; then
// at is 10 and the loop ends. A field with no bar gives one name, and an empty field or a trailing
// bar gives an empty name.
std::vector<std::string> NamesOf(const TOption& o) {
    std::vector<std::string> names;
    const std::string all = o.names;
    for (size_t at = 0; at <= all.size();) {
        // find answers npos when no bar is left. Clamping to the size makes the last piece run to
        // the end and keeps bar + 1 from wrapping round to 0, which would restart the loop for
        // ever.
        const size_t bar = std::min(all.find('|', at), all.size());
        names.push_back(all.substr(at, bar - at));
        at = bar + 1;
    }
    return names;
}

// Builds the left column of the usage text. A row's own syntax text wins; otherwise every alias
// gets "-" with " | " between them, and the value name follows the first alias only.
std::string SyntaxOf(const TOption& o) {
    if (o.syntax)
        return o.syntax;
    std::string text;
    for (const auto& name : NamesOf(o)) {
        text += (text.empty() ? "-" : " | -") + name;
        // The text holds no blank only until the first alias is written, so only that alias gets
        // the value: "repl|replace" with "expr" gives "-repl expr | -replace". Once the value is
        // added, the blank it brings stops any later alias from getting it.
        if (o.value && text.find(' ') == std::string::npos)
            text += std::string(" ") + o.value;
    }
    return text;
}

std::string UsageLine(const TOption& o) {
    // Sub rows get two more spaces, so they stand indented under the row before them.
    std::string left = (o.layout == U::Sub ? "  " : "") + SyntaxOf(o);
    // Pads the left column to kSyntaxWidth but always leaves at least one blank before the help.
    // "-text" is padded to 37 characters. The 39-character "-coords
    // system[,unit][,WxH][,noscaling]" becomes 40, which pushes its help to the right instead of
    // running into it.
    left.resize(std::max(kSyntaxWidth, left.size() + 1), ' ');
    // Two more spaces lead every line, so for a short syntax the help starts after 39 characters.
    return "  " + left + o.help;
}

}  // namespace

// Compares the typed name with every alias in upper case, so "EXEC", "Exec" and "exec" all find
// the same row. The first row in table order that has the alias wins, so an alias given to two
// rows would only ever reach the first. The pointer is into the static table and stays valid for
// the whole run.
const TOption* FindOption(const std::string& name) {
    // The key is upper-cased once, outside the loops, and each alias is upper-cased as it is
    // compared.
    const std::string key = UpperCase(name);
    for (const TOption& o : kOptions)
        for (const auto& n : NamesOf(o))
            if (UpperCase(n) == key)
                return &o;
    return nullptr;
}

// Collects every alias of every row, Footer and Hidden rows included, in table order and in the
// letter case the table writes. "exec|load" gives "-exec" and "-load".
std::vector<std::string> OptionNames() {
    std::vector<std::string> names;
    for (const TOption& o : kOptions)
        for (const auto& n : NamesOf(o))
            names.push_back("-" + n);
    return names;
}

std::vector<std::string> UsageLines() {
    // The first entry is the heading. Each Top or Sub row follows as one line in table order, so a
    // row's place in kOptions is its place in the text.
    std::vector<std::string> lines{"usage: "};
    for (const TOption& o : kOptions)
        if (o.layout == U::Top || o.layout == U::Sub)
            lines.push_back(UsageLine(o));
    // These lines do not come from the table: the file kinds and the rules for expressions, option
    // order, leading dashes and exit codes. They describe how the parser and the handlers behave,
    // and nothing updates them from the table, so they must be edited by hand when that behaviour
    // changes.
    const char* kRest[] = {
        "",
        "  .qlo",
        "  .qlp",
        "  .qlb",
        "  .qlc",
        "  .fmb",
        "  .mmb | .olb | .pll                   any other module file the adapter accepts",
        "",
        "  expression: text (with % it is a LIKE pattern), [= < <= > >=]number, true or false",
        "  Options act wherever they stand and override the settings of the .qlo document.",
        "  A value that begins with - is given as -find=-x or as -find -- -x; a lone --",
        "  ends the options (the arguments after it are files).",
        "  Exit code: 0 done, 1 a file failed, 2 parameter or check errors or no operation.",
        "",
    };
    // The fixed lines go between the table rows and the footer; their empty first and last entries
    // leave a blank line on each side.
    lines.insert(lines.end(), std::begin(kRest), std::end(kRest));
    // Footer rows come after the fixed lines. In the table only the help row has that layout, so
    // "-? | -help | ?" is the last line.
    for (const TOption& o : kOptions)
        if (o.layout == U::Footer)
            lines.push_back(UsageLine(o));
    return lines;
}

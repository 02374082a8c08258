/*
 * Runs the three data modes over the files of TDataModeSettings: browse, extract and the
 * display-texts SQL script. Each mode executes its operation once per file, adds up the failed
 * files and collects its whole output in one string. Only then does it hand that string to Finish,
 * which writes it to standard output, or through a temporary file to the -o file, and turns the
 * failure count into the exit code. RunDataMode picks the mode. IsDataModeCommandLine lets a
 * caller tell from the raw arguments whether one of these modes is asked for.
 */
#include "text_modes.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>

#include "cli/command_line.h"
#include "client/qlt_open_api.h"
#include "core/string_output.h"
#include "core/text_utils.h"
#include "operations/operation_browse.h"
#include "operations/operation_extract.h"
#include "operations/text_functions.h"

namespace {

using TJson = nlohmann::ordered_json;

std::string JsonText(const TJson& json) {
    // Indents by two. Non-ASCII text is written as it is, and invalid UTF-8 in a module's text is
    // replaced rather than making dump throw. A final newline ends the text.
    return json.dump(2, ' ', false, TJson::error_handler_t::replace) + "\n";
}

// Splits a property value into lines on "\n" and drops one "\r" from the end of each, so "a\r\nb"
// gives "a" and "b". The result always has at least one line: an empty value gives one empty line,
// which lets WriteBrowseText read lines[0]. A value ending in "\n" gives a last empty line.
std::vector<std::string> ValueLines(const std::string& value) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = value.find('\n', start);
        std::string line = value.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

using TElementsByNode =
    std::unordered_map<const TContextTreeNodeBase*, std::vector<const TFmbTreeElement*>>;

// Maps each tree node to its property elements, in list order. The map holds pointers into `list`,
// so the list must outlive it.
TElementsByNode GroupByNode(const TFmbPropertyList& list) {
    TElementsByNode byNode;
    for (const TFmbTreeElement& element : list)
        byNode[element.TreeNode].push_back(&element);
    return byNode;
}

// Writes the tree depth first, two spaces per level. Each property gets a line two spaces deeper
// than its node, and further lines of its value go six spaces deeper. For a depth-1 node "BLOCK1"
// with the value "a\nb", the output is "  BLOCK1", then "    Name (Text): a", then "        b".
void WriteBrowseText(std::ostream& out, const TBrowseTreeNode& node, const TElementsByNode& props,
                     int depth) {
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    // A module stands under its file name without the folder: git's text conversion reads a
    // committed version from a temporary folder of its own, and only the name stays the same.
    out << indent
        << (depth == 0 ? std::filesystem::path(node.Caption).filename().string() : node.Caption)
        << '\n';
    // A node without properties prints only its caption.
    if (const auto it = props.find(&node); it != props.end()) {
        for (const TFmbTreeElement* e : it->second) {
            const std::vector<std::string> lines = ValueLines(e->Value);
            out << indent << "  " << e->PropertyName << " (" << e->TypeName << "): " << lines[0]
                << '\n';
            for (size_t i = 1; i < lines.size(); ++i)
                out << indent << "      " << lines[i] << '\n';
        }
    }
    for (const auto& child : node.Children)
        WriteBrowseText(out, *child, props, depth + 1);
}

// Unlike the text form, the root keeps its full caption under "file". "properties" and "children"
// are always present, as empty arrays when there are none.
TJson BrowseJson(const TBrowseTreeNode& node, const TElementsByNode& props, bool isRoot) {
    TJson json;
    if (isRoot) {
        json["file"] = node.Caption;
    } else {
        json["object"] = node.Caption;
        json["path"] = node.Key;
    }
    TJson properties = TJson::array();
    if (const auto it = props.find(&node); it != props.end())
        for (const TFmbTreeElement* e : it->second)
            properties.push_back(
                {{"name", e->PropertyName}, {"type", e->TypeName}, {"value", e->Value}});
    json["properties"] = std::move(properties);
    TJson children = TJson::array();
    for (const auto& child : node.Children)
        children.push_back(BrowseJson(*child, props, false));
    json["children"] = std::move(children);
    return json;
}

// The data of a mode is collected first and written in one piece, so that a failed run leaves
// an earlier -o file as it was.
bool WriteOutput(TContextBase& ctx, const std::string& outFile, const std::string& data) {
    // With no -o file, the data goes to standard output, and the stream's state after the flush
    // decides success.
    if (outFile.empty()) {
        std::cout << data;
        std::cout.flush();
        return static_cast<bool>(std::cout);
    }
    // The data is first written beside the output file, so the existing file is replaced only
    // after the whole data has been written.
    const std::string temporary = outFile + ".qlt-tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << data;
        // Closing before the check makes a failed final flush count as a write error.
        file.close();
        if (!file) {
            std::remove(temporary.c_str());
            ctx.Log("cannot write the output file \"" + outFile + "\"");
            return false;
        }
    }
    std::error_code ec;
    // rename replaces an existing output file. On failure, the temporary file is removed so that
    // it does not stay behind.
    std::filesystem::rename(temporary, outFile, ec);
    if (ec) {
        std::remove(temporary.c_str());
        ctx.Log("cannot write the output file \"" + outFile + "\": " + ec.message());
        return false;
    }
    return true;
}

// Writes the data first, so the output of the files that worked is kept even when others failed. A
// write failure answers 1 at once. Otherwise each failed file is reported as a count: 2 failures
// in 5 files logs "2 of 5 files failed" and answers 1.
int Finish(TContextBase& ctx, const TDataModeSettings& settings, const std::string& data,
           int failedFiles) {
    if (!WriteOutput(ctx, settings.outFile, data))
        return 1;
    if (failedFiles > 0) {
        ctx.Log(std::to_string(failedFiles) + " of " + std::to_string(settings.files.size()) +
                " files failed");
        return 1;
    }
    return 0;
}

// One context and one property list serve all the files, so the roots of every module gather in
// browse.Tree and are written together after the loop.
int RunBrowse(TContextBase& ctx, const TDataModeSettings& settings) {
    // The browse context keeps its log lines for the trace; the command line shows them.
    struct TCliBrowseContext : TContextBrowse {
        explicit TCliBrowseContext(TContextBase& log) : log_(log) {}
        void Log(const std::string& text, const std::string& detail = {}) override {
            log_.Log(text, detail);
        }
        TContextBase& log_;
    } browse(ctx);
    TFmbPropertyList list;
    int failed = 0;
    for (const std::string& file : settings.files) {
        TOperationBrowse op;
        op.PropertyList = &list;
        op.Source = std::make_unique<TSingleFileSource>(file);
        op.Execute(browse);
        // A file that fails is counted and the loop goes on with the next one.
        failed += op.FailedFiles();
    }
    const TElementsByNode props = GroupByNode(list);
    std::ostringstream out;
    if (settings.json) {
        TJson modules = TJson::array();
        for (const auto& root : browse.Tree.Roots)
            modules.push_back(BrowseJson(*root, props, true));
        out << JsonText(modules);
    } else {
        for (const auto& root : browse.Tree.Roots)
            WriteBrowseText(out, *root, props, 0);
    }
    return Finish(ctx, settings, out.str(), failed);
}

// Each file gets its own operation and row vector. The rows go straight into the text stream, or
// into one JSON array written after all the files. The line column appears only in the
// quoted-texts mode.
int RunExtract(TContextBase& ctx, const TDataModeSettings& settings) {
    const bool quoted = settings.extractMode == emQuotedTexts;
    std::ostringstream out;
    TJson rows = TJson::array();
    int failed = 0;
    for (const std::string& file : settings.files) {
        std::vector<TExtractRow> found;
        TOperationExtract op;
        op.Mode = settings.extractMode;
        op.Rows = &found;
        op.LogTexts = false;
        op.Source = std::make_unique<TSingleFileSource>(file);
        op.Execute(ctx);
        failed += op.FailedFiles();
        // The file as the command line names it, so that equal names in two folders differ.
        for (const TExtractRow& row : found) {
            if (settings.json) {
                TJson json = {{"file", file}, {"object", row.Object}, {"property", row.Property}};
                if (quoted)
                    json["line"] = row.Line;
                json["text"] = row.Text;
                rows.push_back(std::move(json));
                // In JSON mode the tab-separated line is skipped.
                continue;
            }
            // Fields are escaped, so a tab or newline inside a text cannot split a row: one row is
            // always one line with tab-separated columns.
            out << EscapeField(file) << '\t' << EscapeField(row.Object) << '\t'
                << EscapeField(row.Property) << '\t';
            if (quoted)
                out << std::to_string(row.Line) << '\t';  // not in the stream's locale
            out << EscapeField(row.Text) << '\n';
        }
    }
    if (settings.json)
        out << JsonText(rows);
    return Finish(ctx, settings, out.str(), failed);
}

int RunSqlScript(TContextBase& ctx, const TDataModeSettings& settings) {
    std::ostringstream script;
    TNvStreamOutput out(script);
    int failed = 0;
    // When the script cannot be produced, the answer is 2 and nothing is written, so an earlier -o
    // file stays as it was.
    if (!RunDatabaseDisplayTexts(ctx, settings.script, settings.files, out, LocalDateTimeText(),
                                 &failed, false))
        return 2;
    return Finish(ctx, settings, script.str(), failed);
}

}  // namespace

// Escapes the backslash itself first, so the escapes can be read back without doubt: a tab becomes
// "\t", and a backslash becomes "\\". All other characters pass unchanged.
std::string EscapeField(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\\': escaped += "\\\\"; break;
            case '\t': escaped += "\\t"; break;
            case '\n': escaped += "\\n"; break;
            case '\r': escaped += "\\r"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

// TDataMode::None, and any value the switch does not name, answers the parameter-error code 2.
int RunDataMode(TContextBase& ctx, const TDataModeSettings& settings) {
    switch (settings.mode) {
        case TDataMode::Browse: return RunBrowse(ctx, settings);
        case TDataMode::Extract: return RunExtract(ctx, settings);
        case TDataMode::SqlScript: return RunSqlScript(ctx, settings);
        case TDataMode::None: break;
    }
    return 2;
}

// Looks through the raw arguments before they are parsed, for the full name of a data-mode option
// after "-" or "/". Any letter case is accepted, and a value after "=" is ignored:
// "/Extract=quoted" counts. Arguments after "--" are files, so the search stops there.
bool IsDataModeCommandLine(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--")
            return false;
        // Single characters and arguments without an option sign cannot name an option.
        if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/'))
            continue;
        // Takes the text after the sign up to an "=", or to the end when there is none.
        const std::string name = LowerCase(arg.substr(
            1, arg.find('=') == std::string::npos ? std::string::npos : arg.find('=') - 1));
        if (name == "browse" || name == "extract" || name == "sqlscript")
            return true;
    }
    return false;
}

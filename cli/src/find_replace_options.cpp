// The options and file arguments of the find-and-replace mode, and the mode itself.

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>

#include "cli/command_line.h"
#include "client/qlt_open_api.h"
#include "client/type_names.h"
#include "core/document_header.h"
#include "core/nv_storage.h"
#include "core/text_utils.h"
#include "find_replace_values.h"
#include "operations/text_functions.h"
#include "operations/value_operators.h"
#include "option_handlers.h"

namespace {

enum class TPathKind { Missing, File, Folder, Special, Unreadable };

// Checks run in order: an empty or unstatable path is Missing, then a folder, then anything not a
// regular file, and only then the read permission. std::filesystem::status follows symbolic links,
// so a link to a readable file counts as a File.
TPathKind KindOf(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (path.empty() || ec || !std::filesystem::exists(status))
        return TPathKind::Missing;
    if (std::filesystem::is_directory(status))
        return TPathKind::Folder;
    // A FIFO or a device would block the probe below, or the reading after it.
    if (!std::filesystem::is_regular_file(status))
        return TPathKind::Special;
    if (::access(path.c_str(), R_OK) != 0)
        return TPathKind::Unreadable;
    return TPathKind::File;
}

// The file an argument names: as typed, or without one pair of enclosing quotes that a
// script or another shell left in it.
std::string FileOfArgument(const std::string& arg) {
    // Quotes are removed only when the argument as typed does not exist, is at least two
    // characters long and starts and ends with the same quote. For example the argument "my
    // form.fmb", quotes included, becomes my form.fmb when that file exists; otherwise the
    // argument is kept, so the error message shows what was typed.
    if (KindOf(arg) != TPathKind::Missing || arg.size() < 2 || arg.front() != arg.back() ||
        (arg.front() != '"' && arg.front() != '\''))
        return arg;
    const std::string inner = arg.substr(1, arg.size() - 2);
    return KindOf(inner) == TPathKind::Missing ? arg : inner;
}

std::string ExtensionOf(const std::string& path) {
    return UpperCase(std::filesystem::path(path).extension().string());
}

// False (after the error) when `path` cannot be read as a file.
bool CheckReadable(TCliRun& run, const std::string& arg, const std::string& path, bool document) {
    switch (KindOf(path)) {
        case TPathKind::Missing:
            run.Error(document ? "file not found: " + arg : "file \"" + arg + "\" not found");
            return false;
        case TPathKind::Folder:
            run.Error("\"" + arg + "\" is a folder, not a file; name the files in it");
            return false;
        case TPathKind::Special:
            run.Error("\"" + arg + "\" is not a regular file (a FIFO, a device or a socket)");
            return false;
        case TPathKind::Unreadable:
            run.Error("cannot read file \"" + arg + "\"");
            return false;
        case TPathKind::File:
            return true;
    }
    return false;
}

// Loads a document into the current operation; a document that cannot be used gets a line
// that says why (the check then reports what is missing).
void LoadDocument(TCliRun& run, const std::string& path) {
    // Whatever the checks below find, the document is still loaded into the operation.
    TNvIniStorage storage(path);
    const TDocumentHeader header = ReadDocumentHeader(storage);
    const std::string library = QltOpenApi().GetLibName();
    std::error_code ec;
    // With the error_code overload a size that cannot be read comes back as the largest value, not
    // 0, so only a truly empty file is reported as empty.
    if (std::filesystem::file_size(path, ec) == 0) {
        run.Log("document \"" + path + "\" is empty");
    } else if (!header.Signature && !header.Library) {
        run.Log("\"" + path + "\" is not an operation document: it has no [Header] with " +
                "Signature and Library");
    } else if (header.Signature && *header.Signature != kDocumentSignature) {
        run.Log("\"" + path + "\" is not a Quillet document: its Signature is " +
                std::to_string(*header.Signature) + ", not " + std::to_string(kDocumentSignature));
    } else if (header.Library.value_or("") != library) {
        run.Log("document \"" + path + "\" is for the adapter library \"" +
                header.Library.value_or("") + "\", not for \"" + library +
                "\" of the adapter in use; choose its adapter with -adapter " +
                header.Library.value_or("NAME"));
    }
    run.Op().LoadFrom(storage);
    // Notes the storage collected while the operation read it are logged after loading, each
    // prefixed with the document path.
    for (const std::string& note : storage.Notes)
        run.Log("document \"" + path + "\": " + note);
}

// "0.25 s", whatever the locale.
std::string Seconds(double seconds) {
    // std::to_chars ignores the locale, so the separator is always a point, with two fixed digits:
    // 0.254 gives "0.25 s". A value too long for the 32 characters gives "? s".
    char text[32];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 2);
    return (ec == std::errc() ? std::string(text, end) : std::string("?")) + " s";
}

// Writes a list asked for with "?" and ends the run there.
void ListNames(TCliRun& run, const std::string& what, const std::vector<std::string>& lines) {
    run.Log("The " + what + " of adapter " + QltOpenApi().GetLibName() + ":");
    for (const auto& line : lines)
        run.Log("  " + line);
    // The mode becomes a function that only returns ceSuccess, so running the mode does no find or
    // replace after the list.
    run.mode = [](TCliRun&) { return static_cast<int>(ceSuccess); };
}

std::vector<std::string> PropertyLines() {
    std::vector<std::string> lines;
    TQltOpenApi& api = QltOpenApi();
    // Properties are numbered from 0 to GetFPMax inclusive; unnamed numbers are skipped,
    // enumerated ones get their value names after a colon, as in "Name: A, B", and the lines are
    // sorted alphabetically.
    for (int32_t p = 0; p <= api.GetFPMax(); ++p) {
        std::string line = api.GetFPName(p);
        if (line.empty())
            continue;
        const auto values = ValueNames(p);
        for (size_t i = 0; i < values.size(); ++i)
            line += (i ? ", " : ": ") + values[i];
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> TypeLines() {
    std::vector<std::string> lines;
    TQltOpenApi& api = QltOpenApi();
    for (int32_t t = 1; t <= api.GetFFOMax(); ++t) {
        const std::string display = api.GetFFOName(t);
        const char* constant = TypeConstName(display);
        lines.push_back(display + (constant ? std::string(", ") + constant : std::string()));
    }
    return lines;
}

// A condition on the name of the object (or of its owner): like the pattern, any case.
void AddNameCondition(TCliRun& run, bool parent, const std::string& pattern) {
    auto record = std::make_unique<TOpFilterRecord>();
    record->ParentProperty = parent;
    // If the adapter has no property called Name, property 0 is used instead.
    record->Property = PropertyNumber("Name").value_or(0);
    record->Type = qptText;
    record->OTC = otLike;
    record->Text = pattern;
    record->IgnoreCase = true;
    run.Op().Filter.Add(std::move(record));
}

constexpr const char* kCoordsSyntax = "system[,unit][,WxH][,noscaling]";

// "Real,Point,7x14,noscaling": the coordinate system and its real unit by their value names,
// the character cell size, and no default font scaling.
std::string ApplyCoordinates(TOperationFindReplace& op, const std::string& text) {
    // The operation is switched to setting the coordinate system before parsing, so it stays so
    // even when an error is returned.
    op.Operation = opSetCoordSys;
    std::vector<std::string> parts;
    // Splitting with at <= size yields one part more than there are commas, so "Real, Point
    // ,7x14,noscaling" gives four trimmed parts and "Real," gives a second, empty one.
    for (size_t at = 0; at <= text.size();) {
        const size_t comma = std::min(text.find(',', at), text.size());
        parts.push_back(ApplyTextFunction(text.substr(at, comma - at), rfTrim));
        at = comma + 1;
    }
    const auto system = ValueOfName(PropertyNumber("Coordinate System").value_or(-1), parts[0]);
    if (!system)
        return "unknown coordinate system \"" + parts[0] + "\"";
    op.CoordSys = *system;
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        // Each later part is tried as a scaling word, then as WxH, then as a real-unit name, in
        // any order, a later part overriding an earlier one of the same kind. For "7x14" x is 1,
        // giving width 7 and height 14; "0x14" fails the size test and is then looked up as a unit
        // name.
        const size_t x = UpperCase(part).find('X');
        int width = 0, height = 0;
        if (UpperCase(part) == "NOSCALING") {
            op.DefaultFontScaling = false;
        } else if (UpperCase(part) == "SCALING") {
            op.DefaultFontScaling = true;
        } else if (x != std::string::npos &&
                   std::from_chars(part.data(), part.data() + x, width).ec == std::errc() &&
                   std::from_chars(part.data() + x + 1, part.data() + part.size(), height).ec ==
                       std::errc() &&
                   width > 0 && height > 0) {
            op.CellWidth = width;
            op.CellHeight = height;
        } else if (const auto unit = ValueOfName(PropertyNumber("Real Unit").value_or(-1), part)) {
            op.RealUnit = *unit;
        } else {
            return "invalid part \"" + part + "\" of the coordinate system";
        }
    }
    return {};
}

// Each line of errors becomes one error; an empty string reports nothing, and a final newline adds
// no empty line because at then passes the end.
void ErrorLines(TCliRun& run, const std::string& errors) {
    for (size_t at = 0; at < errors.size();) {
        const size_t end = std::min(errors.find('\n', at), errors.size());
        run.Error(errors.substr(at, end - at));
        at = end + 1;
    }
}

}  // namespace

void OnExec(TCliRun& run, const TOptionUse& use) {
    const std::string path = FileOfArgument(use.value);
    if (!CheckReadable(run, use.value, path, true))
        return;
    // A later -exec starts again from its own document.
    run.op = std::make_unique<TOperationFindReplace>();
    LoadDocument(run, path);
}

// The data type is kept on run and applied in FinishFindReplace, so -text, -num and -bool can come
// before or after -find; the last one given wins.
void OnText(TCliRun& run, const TOptionUse&) {
    run.dataType = qptText;
}

void OnNumeric(TCliRun& run, const TOptionUse&) {
    run.dataType = qptNumeric;
}

void OnBoolean(TCliRun& run, const TOptionUse&) {
    run.dataType = qptBoolean;
}

void OnIgnoreCase(TCliRun& run, const TOptionUse&) {
    run.Op().IgnoreCase = true;
}

void OnBeginOfWord(TCliRun& run, const TOptionUse&) {
    run.Op().BeginOfWord = true;
}

void OnListOnly(TCliRun& run, const TOptionUse&) {
    run.Op().ListOnly = true;
}

// An earlier -repl, -set or -add keeps its operation; -find only makes a plain find of an
// operation that has none yet. The expression is stored raw and parsed in FinishFindReplace once
// the data type is known.
void OnFind(TCliRun& run, const TOptionUse& use) {
    TOperationFindReplace& op = run.Op();
    if (op.Operation == opNone)
        op.Operation = opFind;
    run.find = TPendingValue{use.token, use.value};
}

void OnReplace(TCliRun& run, const TOptionUse& use) {
    // -repl and -set share newValue and both set the operation, so of the two the later option
    // decides.
    run.Op().Operation = opReplace;
    run.newValue = TPendingValue{use.token, use.value};
}

void OnSet(TCliRun& run, const TOptionUse& use) {
    run.Op().Operation = opSet;
    run.newValue = TPendingValue{use.token, use.value};
}

void OnCompile(TCliRun& run, const TOptionUse& use) {
    run.Op().Compile = true;
    run.Op().Connect = use.value;
}

void OnProperties(TCliRun& run, const TOptionUse& use) {
    // "?" lists instead of selecting; otherwise every unknown name gives its own error line while
    // the known ones are still selected.
    if (use.value == "?") {
        ListNames(run, "properties (enumerated ones with their values)", PropertyLines());
        return;
    }
    ErrorLines(run, SelectProperties(run.Op(), use.value, run.props));
}

void OnType(TCliRun& run, const TOptionUse& use) {
    if (use.value == "?") {
        ListNames(run, "object types (display name, constant name)", TypeLines());
        return;
    }
    // Set even when the type name is unknown; FinishFindReplace reads it to decide whether -attach
    // gets its default restriction.
    run.objectsChosen = true;
    if (const std::string e = RestrictToType(run.Op(), use.value); !e.empty())
        run.Error(e);
}

void OnWholeWord(TCliRun& run, const TOptionUse&) {
    run.Op().WholeWord = true;
}

void OnContains(TCliRun& run, const TOptionUse&) {
    run.plainContains = true;
}

void OnName(TCliRun& run, const TOptionUse& use) {
    run.objectsChosen = true;
    AddNameCondition(run, false, use.value);
}

void OnParent(TCliRun& run, const TOptionUse& use) {
    run.objectsChosen = true;
    // The value is TYPE or TYPE:NAME; without a colon substr takes the whole value as the type.
    // For "Canvas:MAIN%" the parent type is Canvas and a parent-name condition MAIN% is added,
    // while "Canvas:" adds no name condition.
    const size_t colon = use.value.find(':');
    const std::string typeName = use.value.substr(0, colon);
    int32_t type = 0;
    if (const std::string e = TypeNumber(typeName, type); !e.empty()) {
        run.Error(e + " in " + use.token + " " + use.value);
        return;
    }
    run.Op().Filter.ParentObjectType = type;
    if (colon != std::string::npos && colon + 1 < use.value.size())
        AddNameCondition(run, true, use.value.substr(colon + 1));
}

// -delete deletes objects, or with -sqlscript makes the script delete rows: which one is
// known once every option is read (ApplyDeleteOption).
void OnDelete(TCliRun& run, const TOptionUse& use) {
    run.deleteUse = use;
}

void ApplyDeleteOption(TCliRun& run) {
    // deleteUse holds one use, so only the last -delete counts.
    if (!run.deleteUse)
        return;
    if (run.data.mode == TDataMode::SqlScript)
        OnDeleteStatements(run, *run.deleteUse);
    else
        run.Op().Operation = opDeleteObject;
}

void OnAdd(TCliRun& run, const TOptionUse& use) {
    run.Op().Operation = opAddObject;
    run.add = TPendingValue{use.token, use.value};
}

void OnFrom(TCliRun& run, const TOptionUse& use) {
    run.Op();
    run.addFrom = FileOfArgument(use.value);
}

void OnSubclass(TCliRun& run, const TOptionUse&) {
    run.Op();
    run.subclass = true;
}

void OnReplicate(TCliRun& run, const TOptionUse&) {
    run.Op();
    run.replicate = true;
}

void OnAddMode(TCliRun& run, const TOptionUse& use) {
    // The value is compared upper-cased, so create, Create and CREATE all give amCreateOnly.
    static const std::pair<const char*, uint8_t> kModes[] = {
        {"CREATE", amCreateOnly}, {"REPLACE", amReplaceOnly}, {"ALWAYS", amAddAlways}};
    for (const auto& [name, mode] : kModes) {
        if (UpperCase(use.value) == name) {
            run.Op().AddObjMode = mode;
            return;
        }
    }
    run.Error("invalid value \"" + use.value + "\" after " + use.token +
              " (use create, replace or always)");
}

void OnAttach(TCliRun& run, const TOptionUse& use) {
    // -attach fills every Add Object field itself and leaves run.add unset, so FinishAdd rejects
    // any -from, -subclass or -replicate given with it.
    TOperationFindReplace& op = run.Op();
    op.Operation = opAddObject;
    op.AddObjCmd = acAttachLibrary;
    op.AddObjType = 0;
    op.AddObjFilename = FileOfArgument(use.value);
    op.AddObjName = UpperCase(FileBaseName(op.AddObjFilename));
}

void OnCoords(TCliRun& run, const TOptionUse& use) {
    if (const std::string e = ApplyCoordinates(run.Op(), use.value); !e.empty())
        run.Error(e + " after " + use.token + " (" + kCoordsSyntax + ")");
}

void OnSave(TCliRun& run, const TOptionUse& use) {
    run.saveTo = use.value;
}

// True for an existing .QLO path of any kind, a folder included, since only Missing is excluded.
bool IsDocumentArgument(const std::string& arg) {
    const std::string path = FileOfArgument(arg);
    return ExtensionOf(path) == ".QLO" && KindOf(path) != TPathKind::Missing;
}

void OnFileArgument(TCliRun& run, const std::string& arg) {
    // After -compare every file argument goes to the comparison list, unquoted, and none of the
    // sorting below applies.
    if (run.takeFile) {
        run.takeFile(run, FileOfArgument(arg));
        return;
    }
    const std::string path = FileOfArgument(arg);
    const std::string ext = ExtensionOf(path);
    // A module is either a .FMB or any name the adapter accepts; the empty-path test keeps an
    // empty name from reaching the adapter.
    const bool isModule = ext == ".FMB" || (!path.empty() && QltOpenApi().IsValidFilename(path));
    // A missing file with a known extension, or one that looks like a module, is "not found";
    // anything else is taken for a mistyped option and called an invalid parameter.
    if (KindOf(path) == TPathKind::Missing) {
        static const char* kKnown[] = {".QLO", ".QLP", ".QLE", ".FMB", ".QLB"};
        if (isModule || std::find(std::begin(kKnown), std::end(kKnown), ext) != std::end(kKnown))
            run.Error("file \"" + arg + "\" not found");
        else
            run.Error("invalid parameter \"" + arg + "\"");
        return;
    }
    if (!CheckReadable(run, arg, path, false))
        return;
    // The extension picks the handler: .QLO loads into the current operation, .QLP replaces any
    // earlier file source with the project, .QLE loads an element selection, .QLB starts the batch
    // mode, and a module is added to the files.
    if (ext == ".QLO") {
        LoadDocument(run, path);
    } else if (ext == ".QLP") {
        run.source = std::make_unique<TProjectFileSource>(path);
    } else if (ext == ".QLE") {
        TOperationFindReplace& op = run.Op();
        // A selection is created only when none exists, so several .QLE files and -prop all load
        // into the same one.
        if (!op.Selection) {
            op.OwnedSelection = std::make_unique<TElementSelection>();
            op.Selection = op.OwnedSelection.get();
        }
        TNvIniStorage storage(path);
        op.Selection->LoadFrom(storage);
    } else if (ext == ".QLB") {
        OnBatchFile(run, path);
    } else if (isModule) {
        run.AddModule(path);
    }
    // Any other existing file: no effect.
}

namespace {

// -add TYPE:NAME with -from FILE, and -subclass or -replicate: the Add Object settings.
void FinishAdd(TCliRun& run) {
    TOperationFindReplace& op = *run.op;
    if (!run.add) {
        if (!run.addFrom.empty() || run.subclass || run.replicate)
            run.Error("-from, -subclass and -replicate go with -add TYPE:NAME");
        return;
    }
    const std::string& spec = run.add->expr;
    const size_t colon = spec.find(':');
    int32_t type = 0;
    // TYPE:NAME needs a colon and a name after it: "Canvas" and "Canvas:" are both refused here,
    // while ":C1" fails the type lookup below.
    if (colon == std::string::npos || colon + 1 == spec.size()) {
        run.Error("give the object to add as TYPE:NAME after " + run.add->option + " (" + spec +
                  ")");
        return;
    }
    if (const std::string e = TypeNumber(spec.substr(0, colon), type); !e.empty()) {
        run.Error(e + " in " + run.add->option + " " + spec);
        return;
    }
    if (run.addFrom.empty()) {
        run.Error(run.add->option + " needs -from FILE: the module or object library to add from");
        return;
    }
    // The .OLB test ignores case. Examples: -add Canvas:C1 -from lib.olb gives acCopyOlb, adding
    // -subclass gives acSubclassOlb, -from form.fmb gives acCopyFmb, and -subclass with form.fmb
    // is refused above.
    const bool library = ExtensionOf(run.addFrom) == ".OLB";
    if (run.subclass && !library) {
        run.Error("-subclass takes the object from an object library (.olb), not from " +
                  run.addFrom);
        return;
    }
    op.AddObjType = type;
    op.AddObjName = spec.substr(colon + 1);
    op.AddObjFilename = run.addFrom;
    op.AddObjCmd = run.subclass ? acSubclassOlb : library ? acCopyOlb : acCopyFmb;
    op.AddObjReplicate = run.replicate;
}

}  // namespace

// The steps run in the order the parsing needs: the data type is settled first because
// ApplyFindExpression and ApplyNewValue parse by it, -contains comes after the find so it
// overrides the ftLike that a % in the pattern picks, and the file source is moved into the
// operation last.
void FinishFindReplace(TCliRun& run) {
    if (!run.op)
        return;
    TOperationFindReplace& op = *run.op;
    std::vector<int32_t> types;
    for (int32_t p : run.props)
        types.push_back(QltOpenApi().GetFPType(p));
    if (run.dataType) {
        op.DataType = *run.dataType;
    } else if (!types.empty() &&
               std::all_of(types.begin(), types.end(),
                           [&](int32_t t) { return t == types.front(); }) &&
               types.front() >= qptBoolean && types.front() <= qptText) {
        // Properties of one data type given without -text, -num or -bool: that type.
        op.DataType = types.front();
    }
    FinishAdd(run);
    // Attaching without a choice of objects attaches to every form module.
    if (op.Operation == opAddObject && op.AddObjCmd == acAttachLibrary && !run.objectsChosen &&
        run.props.empty() && !run.find)
        RestrictToType(op, "Form Module");
    // Checked before any parsing, so this combination ends the finishing with one error and the
    // source is not moved into the operation.
    if (run.find && run.newValue && op.Operation == opSet) {
        run.Error(run.newValue->option + " sets every selected value and does not go with " +
                  run.find->option + ": use -repl to replace what " + run.find->option +
                  " matches, or a filter (-type, -name, -parent) to restrict the Set");
        return;
    }
    if (run.find)
        if (const std::string e =
                ApplyFindExpression(op, run.find->option, run.find->expr, run.props);
            !e.empty())
            run.Error(e);
    if (run.plainContains && op.DataType == qptText)
        op.FindTCmp = ftContains;
    if (run.newValue)
        if (const std::string e =
                ApplyNewValue(op, run.newValue->option, run.newValue->expr, run.props);
            !e.empty())
            run.Error(e);
    // After the move run.source is empty; the files travel with the operation from here.
    if (run.source)
        op.Source = std::move(run.source);
}

namespace {

// Writes the operation into the document of -save, as a new file that replaces the old one
// only when it is complete.
bool SaveDocument(TCliRun& run, TOperationFindReplace& op) {
    // The document is first written under the -save path plus ".qlt-new", after removing any
    // leftover file of that name, and renamed over the target only once its storage has gone out
    // of scope.
    const std::string temporary = run.saveTo + ".qlt-new";
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
    {
        TNvIniStorage storage(temporary);
        op.SaveTo(storage);
    }
    std::filesystem::rename(temporary, run.saveTo, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        run.Log("cannot write the operation document \"" + run.saveTo + "\": " + ec.message());
        return false;
    }
    run.Log("Operation saved to \"" + run.saveTo + "\"");
    return true;
}

}  // namespace

int RunFindReplace(TCliRun& run) {
    if (!run.op) {
        run.Log("no operation defined");
        return ceNotExecuted;
    }
    TOperationFindReplace& op = *run.op;
    // The document is written before Check, so -save writes even an operation that would then fail
    // its check.
    if (!run.saveTo.empty()) {
        if (!SaveDocument(run, op))
            return ceNotExecuted;
        // Without files given, -save only writes the document.
        if (!run.filesGiven)
            return ceSuccess;
    }
    if (!op.Check(run.ctx)) {
        run.Log("exit after error checking parameters");
        return ceNotExecuted;
    }
    op.Jobs = run.JobCount();
    // Only Execute is timed, not the check or the saving.
    const auto start = std::chrono::steady_clock::now();
    op.Execute(run.ctx);
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    const TOperationBase::TRunTally& n = op.Tally();
    run.Log("Summary: modules processed " + std::to_string(n.Processed) + ", changed " +
            std::to_string(n.Changed) + ", unchanged " + std::to_string(n.Unchanged) + ", failed " +
            std::to_string(op.FailedFiles()) +
            (op.Operation == opSet ? "; values set " : "; matches found ") + std::to_string(n.Matches) +
            "; time " + Seconds(taken.count()));
    return op.FailedFiles() == 0 ? ceSuccess : ceFilesFailed;
}

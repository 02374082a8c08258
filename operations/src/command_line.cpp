/*
 * Parses the command-line arguments into one find/replace operation, runs it and returns an exit
 * code. Run tokenizes the arguments first. It then applies each -adapter that has a value before
 * anything else, so documents, -prop and -type are read against the chosen adapter. After that,
 * Read handles every argument in order. Read creates the operation lazily through Op(). The -find
 * and -repl expressions and the data type are held as pending values and applied only after all
 * arguments are read, because a later document load discards them. Errors set one flag, and the
 * operation is checked and executed only when there is no error, no help request and an operation
 * exists.
 */
#include "operations/command_line.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "client/adapter_choice.h"
#include "client/qlt_open_api.h"
#include "command_line_settings.h"
#include "core/document_header.h"
#include "core/file_info.h"
#include "core/nv_storage.h"
#include "operations/operation_find_replace.h"
#include "operations/text_functions.h"

namespace {

// Run prints this line by line when help is asked for or no argument is given.
constexpr const char* kUsage[] = {
    "usage: ",
    "  -exec .qlo | -load .qlo | .qlo       execute .qlo file",
    "  -text                                find/replace text",
    "    -i                                 ignore case",
    "    -b                                 begin of word",
    "  -num | -number | -numeric            find/replace numbers",
    "  -bool | -boolean                     find/replace boolean values",
    "  -find expression                     value to find",
    "  -repl expr | -replace | -set         value to set/replace",
    "  -list                                list-only (do not replace or set)",
    "  -compile connect                     compile using connect string",
    "  -prop name[,name...]                 properties to work on, for all object types",
    "  -type name                           objects of this type only",
    "  -adapter name                        select the adapter (qltf10, ifd2f10 or class id)",
    "",
    "  .qlo",
    "  .qlp",
    "  .qlb",
    "  .qlc",
    "  .fmb",
    "  .mmb | .olb | .pll                   any other module file the adapter accepts",
    "",
    "  expression: text (with % it is a LIKE pattern), [= < <= > >=]number, true or false",
    "  Options and files act on the operation read so far; before any -exec or -load",
    "  they start an empty operation, which a later -exec or -load replaces.",
    "  Exit code: 0 done, 1 a file failed, 2 parameter or check errors or no operation.",
    "",
    "  -? | -help | ?                       display this help text",
};

// Options that take the next argument, which is taken unchanged even when it begins with "-"
// or "/".
constexpr const char* kOptionsWithValue[] = {"EXEC",    "LOAD", "COMPILE", "FIND", "REPL",
                                             "REPLACE", "SET",  "PROP",    "TYPE", "ADAPTER"};

// One argument after tokenizing. `value` is set only for an option in kOptionsWithValue that has a
// following argument. A value-taking option at the very end keeps takesValue true with no value,
// and Read reports it as missing.
struct TArg {
    std::string token;
    std::string name;  // upper-case option name; empty for a non-option or a lone "-"
    bool isOption = false;
    bool takesValue = false;
    std::optional<std::string> value;
};

// The error_code overload keeps a bad or inaccessible path from throwing, and any error counts as
// not existing.
bool IsPath(const std::string& token) {
    std::error_code ec;
    return std::filesystem::exists(token, ec);
}

// Options begin with "-" or "/". A token that begins with "/" and names an existing file or
// folder, or holds a further "/", is an absolute path instead.
bool IsOptionToken(const std::string& token) {
    if (token.empty())
        return false;
    // A lone "/" is an option with an empty name, which Read ignores like a lone "-".
    if (token[0] == '-' || token == "/")
        return true;
    // E.g. "/help" is an option unless something named "/help" exists, while "/tmp/a.fmb" holds a
    // second "/" and is a path.
    return token[0] == '/' && token.find('/', 1) == std::string::npos && !IsPath(token);
}

std::vector<TArg> Tokenize(const std::vector<std::string>& args) {
    std::vector<TArg> items;
    for (size_t i = 0; i < args.size(); ++i) {
        TArg a;
        a.token = args[i];
        a.isOption = IsOptionToken(a.token);
        if (a.isOption) {
            // The leading "-" or "/" is dropped and the rest upper-cased, so "-Find", "/find" and
            // "-FIND" are one option.
            a.name = UpperCase(a.token.substr(1));
            a.takesValue = std::any_of(std::begin(kOptionsWithValue), std::end(kOptionsWithValue),
                                       [&](const char* o) { return a.name == o; });
            // Taking the next argument here means the loop skips it. With -find as the last
            // argument there is nothing to take.
            if (a.takesValue && i + 1 < args.size())
                a.value = args[++i];
        }
        items.push_back(std::move(a));
    }
    return items;
}

enum class TPathKind { Missing, File, Folder, Unreadable };

// Probes the path: empty, a status error or nonexistent gives Missing, a directory gives Folder,
// and a file that an ifstream cannot open gives Unreadable.
TPathKind KindOf(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (path.empty() || ec || !std::filesystem::exists(status))
        return TPathKind::Missing;
    if (std::filesystem::is_directory(status))
        return TPathKind::Folder;
    if (!std::ifstream(path, std::ios::binary))
        return TPathKind::Unreadable;
    return TPathKind::File;
}

// The file an argument names: as typed, or without one pair of enclosing quotes that a
// script or another shell left in it.
std::string FileOfArgument(const std::string& arg) {
    // Quotes are stripped only when the argument as typed is missing, both ends hold the same
    // quote character and the inner text exists. E.g. `"a.fmb"` becomes a.fmb when a.fmb exists;
    // otherwise the typed text is returned so errors name it.
    if (KindOf(arg) != TPathKind::Missing || arg.size() < 2 || arg.front() != arg.back() ||
        (arg.front() != '"' && arg.front() != '\''))
        return arg;
    const std::string inner = arg.substr(1, arg.size() - 2);
    return KindOf(inner) == TPathKind::Missing ? arg : inner;
}

// The extension with its dot, upper-cased: "x.fmb" gives ".FMB", and a path without one gives an
// empty string.
std::string ExtensionOf(const std::string& path) {
    return UpperCase(std::filesystem::path(path).extension().string());
}

// An expression held until every argument is read, kept with the option token as typed so an error
// can name it.
struct TPendingValue {
    std::string option;
    std::string expr;
};

// Holds the parse state of one run, and RunCommandLine uses each instance once.
class TCommandLine {
  public:
    explicit TCommandLine(TContextBase& ctx) : ctx_(ctx) {}

    int Run(const std::vector<std::string>& args) {
        ctx_.Log("Quillet " + ProgramFileInfo().FileVersion + " OpenApi " + OpenApiVersionText());
        ctx_.Log("");
        const std::vector<TArg> items = Tokenize(args);
        // Without any argument the one token read is "?".
        showUsage_ = args.empty();
        // The adapter comes first: documents, -prop and -type are read in its catalogue.
        for (const TArg& a : items)
            if (a.name == "ADAPTER" && a.value)
                SelectAdapter(*a.value);
        // Order matters here, since -exec, a .qlo or a .qlp replaces what earlier arguments set.
        for (const TArg& a : items)
            Read(a);
        // Without an operation there is nothing to apply the pending values to, and Run reports
        // that below.
        if (op_)
            ApplyPendingValues();

        // Parameter errors come before help, so "-? -find" logs the missing expression and returns
        // ceNotExecuted without printing the usage.
        if (paramError_) {
            ctx_.Log("exit after parameter error(s)");
            return ceNotExecuted;
        }
        if (showUsage_) {
            for (const char* line : kUsage)
                ctx_.Log(line);
            return ceSuccess;
        }
        if (!op_) {
            ctx_.Log("no operation defined");
            return ceNotExecuted;
        }
        if (!op_->Check(ctx_)) {
            ctx_.Log("exit after error checking parameters");
            return ceNotExecuted;
        }
        op_->Execute(ctx_);
        // Any failed file gives ceFilesFailed with a line such as "2 of 5 files failed", and a
        // missing Source counts as zero files.
        if (op_->FailedFiles() == 0)
            return ceSuccess;
        const int files = op_->Source ? op_->Source->Count() : 0;
        ctx_.Log(std::to_string(op_->FailedFiles()) + " of " + std::to_string(files) +
                 " files failed");
        return ceFilesFailed;
    }

  private:
    // Every parameter problem passes through here so that Run refuses to execute. The lines
    // LoadDocument logs do not, and they do not stop the run.
    void Error(const std::string& message) {
        ctx_.Log(message);
        paramError_ = true;
    }

    // Creates an empty operation on first use, so options before any -exec or -load have one to
    // act on.
    TOperationFindReplace& Op() {
        if (!op_)
            op_ = std::make_unique<TOperationFindReplace>();
        return *op_;
    }

    // A document's settings replace what options set before it, and module arguments after
    // it make a new list of files.
    void ForgetOptionValues() {
        find_.reset();
        newValue_.reset();
        dataType_.reset();
        propTypes_.clear();
        moduleList_ = nullptr;
    }

    void Read(const TArg& a) {
        if (!a.isOption) {
            if (a.token == "?")
                showUsage_ = true;
            else
                FileArgument(a.token);
            return;
        }
        // A lone "-" or "/" is skipped without an error.
        if (a.name.empty())
            return;
        if (a.takesValue && !a.value) {
            MissingValue(a);
            return;
        }
        const std::string& n = a.name;
        // Each -exec or -load starts a fresh operation, dropping flags that earlier options set on
        // the old one.
        if (n == "EXEC" || n == "LOAD") {
            ExecDocument(*a.value);
        } else if (n == "COMPILE") {
            Op().Compile = true;
            Op().Connect = *a.value;
        } else if (n == "?" || n == "HELP") {
            showUsage_ = true;
        } else if (n == "TEXT") {
            dataType_ = qptText;
        } else if (n == "NUM" || n == "NUMBER" || n == "NUMERIC") {
            dataType_ = qptNumeric;
        } else if (n == "BOOL" || n == "BOOLEAN") {
            dataType_ = qptBoolean;
        } else if (n == "I") {
            Op().IgnoreCase = true;
        } else if (n == "B") {
            Op().BeginOfWord = true;
        } else if (n == "LIST") {
            Op().ListOnly = true;
        } else if (n == "FIND") {
            // -find sets the mode only while none is chosen, so an earlier -repl or -set keeps its
            // mode. The expression waits for ApplyPendingValues.
            if (Op().Operation == opNone)
                Op().Operation = opFind;
            find_ = TPendingValue{a.token, *a.value};
        } else if (n == "REPL" || n == "REPLACE" || n == "SET") {
            // -set, -repl and -replace overwrite any earlier mode, including find.
            Op().Operation = n == "SET" ? opSet : opReplace;
            newValue_ = TPendingValue{a.token, *a.value};
        } else if (n == "PROP") {
            // One line per unknown name.
            const std::string e = SelectProperties(Op(), *a.value, propTypes_);
            // SelectProperties joins its errors with newlines and fills propTypes_. E.g. "x\ny"
            // gives two Error calls, and a trailing newline adds no empty one.
            for (size_t at = 0; at < e.size();) {
                const size_t end = std::min(e.find('\n', at), e.size());
                Error(e.substr(at, end - at));
                at = end + 1;
            }
        } else if (n == "TYPE") {
            // An empty result from RestrictToType means the type was accepted.
            if (const std::string e = RestrictToType(Op(), *a.value); !e.empty())
                Error(e);
        }
        // -adapter acted before the other arguments; any other option is ignored.
    }

    // Picks a message per option, and -repl, -replace and -set get the generic one.
    void MissingValue(const TArg& a) {
        const std::string& n = a.name;
        if (n == "EXEC" || n == "LOAD")
            Error("missing .qlo file after " + a.token);
        else if (n == "COMPILE")
            Error("missing connect string");
        else if (n == "FIND")
            Error("missing expression after " + a.token);
        else if (n == "PROP")
            Error("missing property name after " + a.token);
        else if (n == "TYPE")
            Error("missing object type after " + a.token);
        else if (n == "ADAPTER")
            Error("missing adapter name after " + a.token);
        else
            Error("missing value after " + a.token);
    }

    // False (after the error) when `path` cannot be read as a file.
    bool CheckReadable(const std::string& arg, const std::string& path, bool document) {
        switch (KindOf(path)) {
            case TPathKind::Missing:
                // `document` only chooses the wording for a missing file: -exec/-load or a plain
                // file argument.
                Error(document ? "file not found: " + arg : "file \"" + arg + "\" not found");
                return false;
            case TPathKind::Folder:
                Error("\"" + arg + "\" is a folder, not a file; name the files in it");
                return false;
            case TPathKind::Unreadable:
                Error("cannot read file \"" + arg + "\"");
                return false;
            case TPathKind::File:
                return true;
        }
        // Reached only for a value outside the enum.
        return false;
    }

    void ExecDocument(const std::string& arg) {
        const std::string path = FileOfArgument(arg);
        if (!CheckReadable(arg, path, true))
            return;
        // The new operation is made only after the file proved readable, so a bad -exec leaves the
        // earlier operation in place.
        op_ = std::make_unique<TOperationFindReplace>();
        LoadDocument(path);
    }

    // Loads a document into the current operation; a document that cannot be used gets a line
    // that says why (the check then reports what is missing).
    void LoadDocument(const std::string& path) {
        // The header tests below only log and never set paramError_. The document is loaded in
        // every case, and Check decides whether the run goes on.
        TNvIniStorage storage(path);
        const TDocumentHeader header = ReadDocumentHeader(storage);
        const std::string library = QltOpenApi().GetLibName();
        std::error_code ec;
        // On error, file_size returns -1 cast to unsigned, so only a file that really is empty
        // takes this branch.
        if (std::filesystem::file_size(path, ec) == 0) {
            ctx_.Log("document \"" + path + "\" is empty");
        } else if (!header.Signature && !header.Library) {
            ctx_.Log("\"" + path + "\" is not an operation document: it has no [Header] with " +
                     "Signature and Library");
        } else if (header.Signature && *header.Signature != kDocumentSignature) {
            ctx_.Log("\"" + path + "\" is not a Quillet document: its Signature is " +
                     std::to_string(*header.Signature) + ", not " +
                     std::to_string(kDocumentSignature));
        } else if (header.Library.value_or("") != library) {
            ctx_.Log("document \"" + path + "\" is for the adapter library \"" +
                     header.Library.value_or("") + "\", not for \"" + library +
                     "\" of the adapter in use; choose its adapter with -adapter");
        }
        // ForgetOptionValues comes after LoadFrom, so options given before the document no longer
        // override its settings.
        Op().LoadFrom(storage);
        ForgetOptionValues();
    }

    // Dispatches a non-option argument by its upper-case extension. A .QLO loads into the current
    // operation, a .QLP becomes the file source, and a .QLE loads an element selection. A name the
    // adapter accepts, or any .FMB, joins a module list.
    void FileArgument(const std::string& arg) {
        const std::string path = FileOfArgument(arg);
        const std::string ext = ExtensionOf(path);
        // A .FMB counts as a module whatever IsValidFilename answers.
        const bool isModule =
            ext == ".FMB" || (!path.empty() && QltOpenApi().IsValidFilename(path));
        const TPathKind kind = KindOf(path);
        if (kind == TPathKind::Missing) {
            // A missing file with a known or module extension is "not found", e.g. "x.qlo".
            // Anything else, such as "foo", is an invalid parameter.
            static const char* kKnown[] = {".QLO", ".QLP", ".QLE", ".FMB", ".QLB"};
            if (isModule ||
                std::find(std::begin(kKnown), std::end(kKnown), ext) != std::end(kKnown))
                Error("file \"" + arg + "\" not found");
            else
                Error("invalid parameter \"" + arg + "\"");
            return;
        }
        if (!CheckReadable(arg, path, false))
            return;
        // Unlike -exec, a .QLO argument loads into the existing operation and does not create a
        // new one.
        if (ext == ".QLO") {
            LoadDocument(path);
        } else if (ext == ".QLP") {
            Op().Source = std::make_unique<TProjectFileSource>(path);
        } else if (ext == ".QLE") {
            TOperationFindReplace& op = Op();
            // A selection is created only when the operation has none, and the file is loaded into
            // whichever selection it points to.
            if (!op.Selection) {
                op.OwnedSelection = std::make_unique<TElementSelection>();
                op.Selection = op.OwnedSelection.get();
            }
            TNvIniStorage storage(path);
            op.Selection->LoadFrom(storage);
        } else if (isModule) {
            TOperationFindReplace& op = Op();
            // A new list starts when none exists or the source is no longer that list. E.g. "a.fmb
            // b.fmb" builds one list of two, while "a.fmb x.qlp b.fmb" ends with a list holding
            // only b.fmb.
            if (!moduleList_ || op.Source.get() != moduleList_) {
                auto list = std::make_unique<TListViewFileSource>();
                moduleList_ = list.get();
                op.Source = std::move(list);
            }
            moduleList_->AddFile(path);
        }
        // .qlb and any other existing file: no effect.
    }

    // An explicit -text, -num or -bool wins over a type taken from -prop. The find and new values
    // are applied after DataType is set on the operation.
    void ApplyPendingValues() {
        TOperationFindReplace& op = *op_;
        // E.g. -prop naming two text properties gives qptText. A mix of types, or a type outside
        // qptBoolean to qptText, leaves DataType unchanged.
        if (dataType_) {
            op.DataType = *dataType_;
        } else if (!propTypes_.empty() &&
                   std::all_of(propTypes_.begin(), propTypes_.end(),
                               [&](int32_t t) { return t == propTypes_.front(); }) &&
                   propTypes_.front() >= qptBoolean && propTypes_.front() <= qptText) {
            // Properties of one data type given without -text, -num or -bool: that type.
            op.DataType = propTypes_.front();
        }
        // A bad expression is a parameter error, so the run stops before Check.
        if (find_)
            if (const std::string e = ApplyFindExpression(op, find_->option, find_->expr);
                !e.empty())
                Error(e);
        if (newValue_)
            if (const std::string e = ApplyNewValue(op, newValue_->option, newValue_->expr);
                !e.empty())
                Error(e);
    }

    // Switches only when the name resolves to another class id or no adapter is loaded. If the new
    // adapter cannot load, the previous selection is restored and the API object is recreated.
    // Each -adapter is applied in turn, so the last loadable one stays selected.
    void SelectAdapter(const std::string& name) {
        const TAdapterLookup found = FindAdapter(name);
        if (found.ClassId.empty()) {
            Error(found.Error);
            return;
        }
        if (found.ClassId != SelectedAdapter() || !QltOpenApi().HasAdapter()) {
            const std::string previous = SelectedAdapter();
            SetSelectedAdapter(found.ClassId);
            CreateQltOpenApi();
            if (!QltOpenApi().HasAdapter()) {
                Error("adapter \"" + name + "\" (" + found.ClassId +
                      ") cannot be loaded; the selection stays as it was");
                SetSelectedAdapter(previous);
                CreateQltOpenApi();
                return;
            }
        }
        // Also reached when the adapter was already selected, so the choice is written and logged
        // each time.
        WriteSelection();
        ctx_.Log("Adapter " + found.ClassId + " selected: " + QltOpenApi().GetLibName() +
                 ", OpenApi " + OpenApiVersionText());
    }

    TContextBase& ctx_;
    std::unique_ptr<TOperationFindReplace> op_;
    bool showUsage_ = false;
    bool paramError_ = false;
    std::optional<TPendingValue> find_;
    std::optional<TPendingValue> newValue_;
    // Set by -text, -num or -bool. While empty, ApplyPendingValues may derive the type from
    // propTypes_.
    std::optional<int32_t> dataType_;
    std::vector<int32_t> propTypes_;
    // The list that module arguments add to; a document's own list is replaced, not extended.
    TListViewFileSource* moduleList_ = nullptr;
};

}  // namespace

// A fresh TCommandLine per call means no state carries from one call to the next.
int RunCommandLine(TContextBase& ctx, const std::vector<std::string>& args) {
    return TCommandLine(ctx).Run(args);
}

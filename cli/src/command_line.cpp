/*
 * Reads the arguments into items and then applies them in three passes: adapter options, then
 * document-stage options and document arguments, then settings, reading errors and module
 * arguments. After the passes it chooses a mode and runs it, or runs find and replace. TCliRun
 * queues log lines until the version header is written, so messages from the adapter pass appear
 * after the header. The handlers of -help, -jobs, -trace and -adapter and the test for option
 * tokens are here too.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <thread>

#include "client/adapter_choice.h"
#include "client/qlt_open_api.h"
#include "core/file_info.h"
#include "find_replace_values.h"
#include "operations/text_functions.h"
#include "option_handlers.h"

// Until WriteHeader has run, lines are queued so that the header is always the first output, even
// when an adapter-stage option reports an error.
void TCliRun::Log(const std::string& line) {
    if (headerWritten_)
        ctx.Log(line);
    else
        waiting_.push_back(line);
}

// An error does not stop the reading: every parameter error is logged, and RunCommandLine then
// answers ceNotExecuted instead of running anything.
void TCliRun::Error(const std::string& message) {
    Log(message);
    paramError = true;
}

void TCliRun::WriteHeader(const std::string& header) {
    ctx.Log(header);
    ctx.Log("");
    headerWritten_ = true;
    for (const auto& line : waiting_)
        ctx.Log(line);
    waiting_.clear();
}

TOperationFindReplace& TCliRun::Op() {
    if (!op)
        op = std::make_unique<TOperationFindReplace>();
    return *op;
}

// A new list replaces `source` when none exists or when another source, such as a project, has
// taken its place. Module arguments that come after a project therefore start a new list instead
// of being added to the project.
void TCliRun::AddModule(const std::string& path) {
    if (!moduleList_ || source.get() != moduleList_) {
        auto list = std::make_unique<TListViewFileSource>();
        moduleList_ = list.get();
        source = std::move(list);
    }
    moduleList_->AddFile(path);
    filesGiven = true;
}

void OnHelp(TCliRun& run, const TOptionUse&) {
    run.showUsage = true;
}

// Values below 1 are refused; 0 (the number of cores) can only be had by leaving -jobs out.
void OnJobs(TCliRun& run, const TOptionUse& use) {
    int32_t jobs = 0;
    if (!ParseInt(use.value, jobs) || jobs < 1) {
        run.Error("invalid number of jobs \"" + use.value + "\" after " + use.token +
                  " (1 or more)");
        return;
    }
    run.jobs = jobs;
}

// Registers this object as the trace's window, enables channel 0 and goes online; the destructor
// undoes these steps in reverse order, so no line is sent to a window that no longer exists.
TStandardErrorTrace::TStandardErrorTrace() {
    TraceSetWindow(this);
    TraceSetChannel(0, true);
    TraceSetOffline(false);
}

TStandardErrorTrace::~TStandardErrorTrace() {
    TraceSetOffline(true);
    TraceSetChannel(0, false);
    TraceSetWindow(nullptr);
}

void TStandardErrorTrace::NotifyPending() {
    // Called under the trace's lock, so the lines of several threads never mix.
    for (const std::string& line : TraceTakePendingLines())
        std::cerr << line << '\n';
    std::cerr.flush();
}

// A second -trace keeps the first link, so at most one exists per run.
void OnTrace(TCliRun& run, const TOptionUse&) {
    if (!run.trace)
        run.trace = std::make_unique<TStandardErrorTrace>();
}

// hardware_concurrency may answer 0 when the count is unknown, hence the floor of 1.
int TCliRun::JobCount() const {
    if (jobs > 0)
        return jobs;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

namespace {

// The run of "-adapter ?": the registered adapters, one line each, and how to choose one when
// none is selected.
int ListAdapters(TCliRun& run) {
    const std::vector<std::string> lines = AdapterListLines();
    if (lines.empty())
        run.Log("no adapter is registered (register one with qltregsvr)");
    for (const std::string& line : lines)
        run.Log(line);
    if (!lines.empty() && !QltOpenApi().HasAdapter())
        run.Log("no adapter is selected: choose one with -adapter NAME (kept for later runs)");
    return ceSuccess;
}

}  // namespace

// "?" only chooses the listing mode. Otherwise the adapter is switched only when it differs from
// the selection or none is loaded. If the new one fails to load, the previous selection is
// restored and loaded again, and WriteSelection runs only after a successful choice.
void OnAdapter(TCliRun& run, const TOptionUse& use) {
    if (use.value == "?") {
        run.mode = ListAdapters;
        return;
    }
    const TAdapterLookup found = FindAdapter(use.value);
    if (found.ClassId.empty()) {
        run.Error(found.Error);
        return;
    }
    if (found.ClassId != SelectedAdapter() || !QltOpenApi().HasAdapter()) {
        const std::string previous = SelectedAdapter();
        SetSelectedAdapter(found.ClassId);
        CreateQltOpenApi();
        if (!QltOpenApi().HasAdapter()) {
            run.Error("adapter \"" + use.value + "\" (" + found.ClassId +
                      ") cannot be loaded; the selection stays as it was");
            SetSelectedAdapter(previous);
            CreateQltOpenApi();
            return;
        }
    }
    WriteSelection();
    run.Log("Adapter " + found.ClassId + " selected: " + QltOpenApi().GetLibName() + ", OpenApi " +
            OpenApiVersionText());
}

namespace {

// Any error of the check counts as not existing.
bool IsPath(const std::string& token) {
    std::error_code ec;
    return std::filesystem::exists(token, ec);
}


// Lets "-5" pass as a value, so options that take numbers can accept negative ones.
bool IsNegativeNumber(const std::string& token) {
    return token.size() > 1 && token[0] == '-' &&
           std::isdigit(static_cast<unsigned char>(token[1]));
}

// Whether the argument after an option that needs a value is another option rather than
// the value: "-x" (but not a negative number), or "/x" that names an option.
bool IsOptionInsteadOfValue(const std::string& next) {
    // For example, after -jobs the next argument "-2" is taken as the value and "-type" is not.
    // "/" alone, or "/NAME" where NAME is a known option, counts as an option, while "/tmp/x" is a
    // value.
    if (next.empty() || !IsOptionToken(next))
        return false;
    if (next[0] == '-')
        return !IsNegativeNumber(next);
    return next.size() == 1 || FindOption(next.substr(1)) != nullptr;
}

// One argument as read: an option with its value, a file argument, or an error that is
// reported in its place.
struct TItem {
    const TOption* option = nullptr;
    TOptionUse use;
    std::string file;
    std::string error;
    bool isFile = false;
};

// The option's own text replaces the default, and its first "{}" becomes the token, e.g. "missing
// value after -jobs".
std::string Missing(const TOption& o, const std::string& token) {
    std::string message = o.missing ? o.missing : "missing value after {}";
    if (const size_t at = message.find("{}"); at != std::string::npos)
        message.replace(at, 2, token);
    return message;
}

std::string UnknownOption(const std::string& token, const std::string& name) {
    std::string message = "unknown option \"" + token + "\"";
    const auto close = CloseMatches("-" + name, OptionNames());
    if (!close.empty()) {
        message += "; close matches:";
        for (size_t i = 0; i < close.size(); ++i)
            message += (i ? ", " : " ") + close[i];
    }
    return message + " (qlt -? lists the options)";
}

class TArgumentReader {
  public:
    explicit TArgumentReader(const std::vector<std::string>& args) : args_(args) {}

    // After "--" every token is a file argument, even "-x". Items keep the argument order, and
    // errors are items too, so they are reported later in the settings pass.
    std::vector<TItem> Read() {
        bool optionsEnded = false;
        for (i_ = 0; i_ < args_.size(); ++i_) {
            const std::string& token = args_[i_];
            if (optionsEnded || !IsOptionToken(token)) {
                TItem item;
                item.isFile = true;
                item.file = token;
                items_.push_back(item);
            } else if (token == "--") {
                optionsEnded = true;
            } else if (token.rfind("--", 0) == 0) {
                DoubleDash(token);
            } else if (token.size() > 1) {
                Option(token);
            }
            // A lone "-" or "/" is ignored.
        }
        return std::move(items_);
    }

  private:
    void Error(const std::string& message) {
        TItem item;
        item.error = message;
        items_.push_back(item);
    }

    // "--help" is the usage text; any other "--name" is a mistake for "-name".
    void DoubleDash(const std::string& token) {
        // For "--name=value" only the part between the dashes and "=" is the name.
        const std::string name = token.substr(2, token.find('=') - 2);
        if (UpperCase(name) == "HELP") {
            Option("-help");
            return;
        }
        if (FindOption(name))
            Error("unknown option \"" + token + "\"; options begin with one \"-\": -" + name);
        else
            Error(UnknownOption(token, name));
    }

    void Option(const std::string& token) {
        const size_t eq = token.find('=');
        // The name lies between the leading sign and "=": "-jobs=4" gives the name "jobs", the
        // token "-jobs" and the value "4".
        const std::string name = token.substr(1, eq == std::string::npos ? eq : eq - 1);
        const TOption* option = FindOption(name);
        if (!option) {
            Error(UnknownOption(token, name));
            return;
        }
        TItem item;
        item.option = option;
        item.use.token = token.substr(0, eq);
        // A value is looked for in this order: after "=", then the argument following a "--", then
        // the next argument unless it looks like another option.
        if (!option->value) {
            if (eq != std::string::npos) {
                Error("option " + item.use.token + " takes no value: " + token);
                return;
            }
        } else if (eq != std::string::npos) {
            item.use.value = token.substr(eq + 1);
        } else if (i_ + 2 < args_.size() && args_[i_ + 1] == "--") {
            item.use.value = args_[i_ + 2];
            i_ += 2;
        } else if (i_ + 1 < args_.size() && !IsOptionInsteadOfValue(args_[i_ + 1])) {
            item.use.value = args_[++i_];
        } else {
            Error(Missing(*option, item.use.token));
            return;
        }
        items_.push_back(item);
    }

    const std::vector<std::string>& args_;
    size_t i_ = 0;
    std::vector<TItem> items_;
};

}  // namespace

int RunCommandLine(TContextBase& ctx, const std::vector<std::string>& args) {
    TCliRun run(ctx);
    const std::vector<TItem> items = TArgumentReader(args).Read();
    // Without any argument the one token read is "?".
    run.showUsage = args.empty();

    // The adapter first: documents, -prop and -type are read in its catalogue, and the header
    // shows the Open API of the adapter that the run uses.
    for (const TItem& item : items)
        if (item.option && item.option->stage == TOptionStage::Adapter)
            item.option->handler(run, item.use);
    // The header is written after the adapter pass so that it names the selected adapter's Open
    // API; the queued lines follow it.
    run.WriteHeader("Quillet " + ProgramFileInfo().FileVersion + " OpenApi " +
                    (QltOpenApi().HasAdapter() ? OpenApiVersionText()
                                               : std::string("none (no adapter selected)")));
    // Document options and document arguments come before the settings, so that settings apply on
    // top of the document. This also sets a mode that reads the file arguments itself before any
    // module argument reaches OnFileArgument.
    for (const TItem& item : items) {
        if (item.option && item.option->stage == TOptionStage::Document)
            item.option->handler(run, item.use);
        else if (item.isFile && IsDocumentArgument(item.file))
            OnFileArgument(run, item.file);
    }
    for (const TItem& item : items) {
        // Errors from reading are reported here, in argument order among the settings.
        if (!item.error.empty())
            run.Error(item.error);
        else if (item.option && item.option->stage == TOptionStage::Setting)
            item.option->handler(run, item.use);
        else if (item.isFile && item.file == "?")
            run.showUsage = true;
        else if (item.isFile && !IsDocumentArgument(item.file))
            OnFileArgument(run, item.file);
    }
    // Delete and the data modes are finished first. Batch compile and find and replace are
    // considered only while no mode has been chosen, so a data mode wins over both.
    ApplyDeleteOption(run);
    FinishDataMode(run);
    if (!run.mode)
        ChooseBatchCompile(run);
    if (!run.mode)
        FinishFindReplace(run);

    // Parameter errors win over the usage request: "-? -jobs 0" exits with ceNotExecuted and shows
    // no usage.
    if (run.paramError) {
        run.Log("exit after parameter error(s)");
        return ceNotExecuted;
    }
    if (run.showUsage) {
        for (const auto& line : UsageLines())
            run.Log(line);
        return ceSuccess;
    }
    return run.mode ? run.mode(run) : RunFindReplace(run);
}

// "/" alone is an option token. "/name" is one only when it has no further "/" and no file or
// folder of that name exists, so an existing "/tmp" is a file argument.
bool IsOptionToken(const std::string& token) {
    if (token.empty())
        return false;
    if (token[0] == '-' || token == "/")
        return true;
    return token[0] == '/' && token.find('/', 1) == std::string::npos && !IsPath(token);
}

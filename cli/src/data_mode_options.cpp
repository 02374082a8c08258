/*
 * The handlers of -browse, -extract and -sqlscript and of their companion options fill the run's
 * data settings. Each of the three modes sets the run's mode to RunDataModeFiles, which collects
 * the argument files and hands them to RunDataMode. FinishDataMode, called after every option has
 * been read, reports options used without the mode they belong to.
 */
#include <algorithm>
#include <filesystem>

#include "cli/command_line.h"
#include "operations/operation_extract.h"
#include "operations/text_functions.h"
#include "option_handlers.h"
#include "text_modes.h"

namespace {

std::string Trimmed(const std::string& text) {
    return ApplyTextFunction(text, rfTrim);
}

// Files come only from the run's source, in its order. With no files the run logs "No files
// selected" and answers ceNotExecuted.
int RunDataModeFiles(TCliRun& run) {
    TDataModeSettings& data = run.data;
    data.files.clear();
    if (run.source)
        for (int i = 0; i < run.source->Count(); ++i)
            data.files.push_back(run.source->GetFile(i));
    if (data.files.empty()) {
        run.Log("No files selected");
        return ceNotExecuted;
    }
    return RunDataMode(run.ctx, data);
}

// Starts a data mode; a second mode on the same command line is a parameter error.
void StartMode(TCliRun& run, const TOptionUse& use, TDataMode mode) {
    // The same mode given twice is accepted: -extract quoted followed by -extract display keeps
    // the last kind.
    if (run.data.mode != TDataMode::None && run.data.mode != mode) {
        run.Error("option " + use.token + " cannot be combined with another of -browse, " +
                  "-extract and -sqlscript");
        return;
    }
    run.data.mode = mode;
    run.mode = RunDataModeFiles;
}

}  // namespace

void OnBrowse(TCliRun& run, const TOptionUse& use) {
    StartMode(run, use, TDataMode::Browse);
}

void OnExtract(TCliRun& run, const TOptionUse& use) {
    const std::string kind = UpperCase(use.value);
    // Case does not matter: "Quoted" and "QUOTED" both choose quoted texts.
    if (kind == "QUOTED") {
        run.data.extractMode = emQuotedTexts;
    } else if (kind == "DISPLAY") {
        run.data.extractMode = emDisplayTexts;
    } else {
        run.Error("option " + use.token + " takes quoted or display, not \"" + use.value + "\"");
        return;
    }
    StartMode(run, use, TDataMode::Extract);
}

void OnSqlScript(TCliRun& run, const TOptionUse& use) {
    // The table name is trimmed before it is checked, while the file test that follows uses the
    // value as typed.
    run.data.script.TableName = Trimmed(use.value);
    if (const std::string refusal = CheckTableName(run.data.script.TableName); !refusal.empty()) {
        run.Error(refusal);
        return;
    }
    // "orders.fmb" is also a valid schema.table name: a file of that name was meant as a file.
    std::error_code ec;
    if (std::filesystem::is_regular_file(use.value, ec)) {
        run.Error("option " + use.token + " takes the table name first, then the files: " +
                  "-sqlscript TABLE FILES (\"" + use.value + "\" is a file)");
        return;
    }
    StartMode(run, use, TDataMode::SqlScript);
}

void OnLanguage(TCliRun& run, const TOptionUse& use) {
    run.data.script.LanguageCode = Trimmed(use.value);
    // Each script option records its token, so that FinishDataMode can name the first one when
    // -sqlscript is absent.
    run.data.scriptOptions.push_back(use.token);
}

void OnFormName(TCliRun& run, const TOptionUse& use) {
    const std::string source = UpperCase(use.value);
    if (source == "MODULE") {
        run.data.script.FormNameSource = 0;
    } else if (source == "FILE") {
        run.data.script.FormNameSource = 1;
    } else {
        run.Error("option " + use.token + " takes module or file, not \"" + use.value + "\"");
        return;
    }
    run.data.scriptOptions.push_back(use.token);
}

void OnCreate(TCliRun& run, const TOptionUse& use) {
    run.data.script.GenerateCreate = true;
    run.data.scriptOptions.push_back(use.token);
}

void OnDeleteStatements(TCliRun& run, const TOptionUse& use) {
    run.data.script.GenerateDelete = true;
    run.data.scriptOptions.push_back(use.token);
}

void OnJson(TCliRun& run, const TOptionUse& use) {
    run.data.json = true;
    run.data.jsonOption = use.token;
}

void OnOutput(TCliRun& run, const TOptionUse& use) {
    run.data.outFile = use.value;
    run.data.outOption = use.token;
}

// Each check adds its own parameter error, so every misuse is reported. For example, -json with
// -sqlscript is reported by the second check, and -json with no mode by the third.
void FinishDataMode(TCliRun& run) {
    TDataModeSettings& data = run.data;
    if (data.mode != TDataMode::SqlScript && !data.scriptOptions.empty())
        run.Error("option " + data.scriptOptions.front() + " works with -sqlscript only");
    if (data.mode == TDataMode::SqlScript && data.json)
        run.Error("option " + data.jsonOption + " works with -browse and -extract only");
    if (data.mode == TDataMode::None) {
        if (data.json)
            run.Error("option " + data.jsonOption + " works with -browse and -extract only");
        if (!data.outOption.empty())
            run.Error("option " + data.outOption +
                      " works with -browse, -extract and -sqlscript only");
    }
}

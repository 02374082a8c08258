#pragma once

// The database display-texts script: settings, the statements around the rows, the run over a
// list of modules, and the settings remembered for the user.

#include <string>
#include <vector>

#include "core/context.h"
#include "core/string_output.h"

struct TDatabaseDisplayTextOptions {
    std::string TableName;
    std::string LanguageCode;  // empty for none
    int FormNameSource = 0;    // 0: the module's name; 1: the file name without folder and extension
    bool GenerateCreate = false;
    bool GenerateDelete = false;
};

// Empty when `name` is a table name that the script may write into its statements (an SQL
// identifier, optionally schema.table: a letter, then letters, digits, "_", "$" or "#", at
// most 128 characters a part); otherwise the message that says why it is refused.
std::string CheckTableName(const std::string& name);

// `text` in single quotes with every single quote doubled.
std::string SqlQuote(const std::string& text);

// The lines that open a script: "SET DEFINE OFF" (so that "&" in a text is no substitution
// variable), "SET SQLBLANKLINES ON" (so that an empty line in a text does not end the
// statement), an empty line, the title line with `dateTime`, an empty line.
void WriteScriptHeader(TNvStringOutput& out, const std::string& dateTime);
// CREATE TABLE of the table of `options`, then "/" and an empty line.
void WriteTableDefinition(TNvStringOutput& out, const TDatabaseDisplayTextOptions& options);

// Writes the whole script for `files` into `out`: header, table definition when asked, and per
// module its DELETE (when asked) and INSERT statements; progress and load errors go to `ctx`.
// Answers false, after logging why, when the table name is refused (nothing is written then);
// `failedFiles` receives the number of modules that failed to load. `logTexts`: whether each
// text written is logged too.
bool RunDatabaseDisplayTexts(TContextBase& ctx, const TDatabaseDisplayTextOptions& options,
                             const std::vector<std::string>& files, TNvStringOutput& out,
                             const std::string& dateTime, int* failedFiles = nullptr,
                             bool logTexts = true);

// The settings of the last run, as the user's registry keeps them; defaults for missing ones.
TDatabaseDisplayTextOptions ReadDisplayTextOptions();
// Remembers the settings for the next run; false when the registry cannot be written.
bool WriteDisplayTextOptions(const TDatabaseDisplayTextOptions& options);

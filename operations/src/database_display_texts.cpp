/*
 * Writes an SQL script that fills a database table with texts extracted from module files, and
 * keeps its options in the current user's registry. RunDatabaseDisplayTexts checks the table name,
 * then writes the script header and, if asked, the CREATE TABLE statement. It then runs one
 * extract operation over each file into the same output. ReadDisplayTextOptions and
 * WriteDisplayTextOptions read and write the options under one key.
 */
#include "operations/database_display_texts.h"

#include <memory>

#include "operations/file_source.h"
#include "operations/operation_extract.h"
#include "operations/text_functions.h"
#include "platform/registry.h"

namespace {

constexpr const char* kOptionsKey = "Software\\Norvane\\Quillet\\DatabaseDisplayTexts";
constexpr size_t kMaxIdentifier = 128;

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A letter first, then letters, digits, _, $ or #, with at most kMaxIdentifier characters, and any
// non-ASCII byte fails.
bool IsIdentifier(std::string_view part) {
    if (part.empty() || part.size() > kMaxIdentifier || !IsAsciiLetter(part.front()))
        return false;
    for (const char c : part)
        if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '$' && c != '#')
            return false;
    return true;
}

}  // namespace

// Returns empty when the name is accepted. Only the first dot splits, so "A.B.C" fails because
// "B.C" is no identifier. The name goes into the script unquoted, so only these characters are let
// through.
std::string CheckTableName(const std::string& name) {
    const std::string_view text(name);
    const size_t dot = text.find('.');
    const bool valid = dot == std::string_view::npos
                           ? IsIdentifier(text)
                           : IsIdentifier(text.substr(0, dot)) && IsIdentifier(text.substr(dot + 1));
    if (valid)
        return {};
    return "Table name \"" + name +
           "\" is not an SQL identifier: use a letter, then letters, digits, _, $ or # (at most " +
           std::to_string(kMaxIdentifier) + " characters), optionally as SCHEMA.TABLE";
}

std::string SqlQuote(const std::string& text) {
    return QuoteWith(text, '\'', "''");
}

void WriteScriptHeader(TNvStringOutput& out, const std::string& dateTime) {
    // DEFINE OFF keeps an & in the texts from being read as a substitution variable, and
    // SQLBLANKLINES ON lets blank lines stay inside a statement.
    out.WriteLine("SET DEFINE OFF");
    out.WriteLine("SET SQLBLANKLINES ON");
    out.WriteLine();
    out.WriteLine("-- QLT Database Display Texts " + dateTime);
    out.WriteLine();
}

void WriteTableDefinition(TNvStringOutput& out, const TDatabaseDisplayTextOptions& options) {
    static const char* const kColumns[] = {
        "  FORM_NAME VARCHAR2(256) NOT NULL,",
        "  PROP_NAME VARCHAR2(6) NOT NULL,",
        "  PARENT_NAME VARCHAR2(256),",
        "  ITEM_NAME VARCHAR2(256) NOT NULL,",
        "  RB_NAME VARCHAR2(256),",
        "  LOV_COL NUMBER(3),",
        "  LANGUAGE_CODE VARCHAR(32),",
        "  TEXT_VALUE VARCHAR2(4000)",
    };
    out.WriteLine("CREATE TABLE " + options.TableName + " (");
    for (const char* column : kColumns)
        out.WriteLine(column);
    out.WriteLine(")");
    out.WriteLine("/");
    out.WriteLine();
}

bool RunDatabaseDisplayTexts(TContextBase& ctx, const TDatabaseDisplayTextOptions& options,
                             const std::vector<std::string>& files, TNvStringOutput& out,
                             const std::string& dateTime, int* failedFiles, bool logTexts) {
    // Zeroed before the table check, so a refused run reports no failed files.
    if (failedFiles)
        *failedFiles = 0;
    if (const std::string refusal = CheckTableName(options.TableName); !refusal.empty()) {
        ctx.Log(refusal);
        return false;
    }
    WriteScriptHeader(out, dateTime);
    ctx.SetBusy(true);
    ctx.Clear();
    TOperationExtract operation;
    operation.Mode = emDatabaseDisplayTexts;
    operation.Options = options;
    operation.Output = &out;
    operation.LogTexts = logTexts;
    if (options.GenerateCreate)
        WriteTableDefinition(out, options);
    // One operation serves every file, and only its Source changes. FailedFiles is read after each
    // Execute and added to the total.
    for (const std::string& file : files) {
        operation.Source = std::make_unique<TSingleFileSource>(file);
        operation.Execute(ctx);
        if (failedFiles)
            *failedFiles += operation.FailedFiles();
    }
    operation.Source.reset();
    operation.Output = nullptr;
    ctx.SetBusy(false);
    return true;
}

TDatabaseDisplayTextOptions ReadDisplayTextOptions() {
    const TRegKeyTree hive = RegReadHive(THive::CurrentUser);
    TDatabaseDisplayTextOptions options;
    options.TableName = hive.ReadString(kOptionsKey, "TableName").value_or("");
    options.LanguageCode = hive.ReadString(kOptionsKey, "LanguageCode").value_or("");
    // Only a stored 1 selects form-name source 1, and a missing or any other value gives 0.
    options.FormNameSource = hive.ReadDword(kOptionsKey, "FormName").value_or(0) == 1 ? 1 : 0;
    options.GenerateCreate = hive.ReadDword(kOptionsKey, "GenCreate").value_or(0) != 0;
    options.GenerateDelete = hive.ReadDword(kOptionsKey, "GenDelete").value_or(0) != 0;
    return options;
}

bool WriteDisplayTextOptions(const TDatabaseDisplayTextOptions& options) {
    // Returns what RegUpdate reports for the whole batch of writes.
    return RegUpdate(THive::CurrentUser, [&](TRegKeyTree& hive) {
        hive.WriteDword(kOptionsKey, "FormName", options.FormNameSource == 1 ? 1 : 0);
        hive.WriteDword(kOptionsKey, "GenCreate", options.GenerateCreate ? 1 : 0);
        hive.WriteDword(kOptionsKey, "GenDelete", options.GenerateDelete ? 1 : 0);
        hive.WriteString(kOptionsKey, "LanguageCode", options.LanguageCode);
        hive.WriteString(kOptionsKey, "TableName", options.TableName);
    });
}

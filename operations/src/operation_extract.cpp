/*
 * Extracts texts from form modules in one of three modes. The first collects single-quoted
 * literals from code properties. The second collects display texts. The third writes SQL DELETE
 * and INSERT statements that load display texts into a table. BeforeExecute builds lookup tables
 * of the code and display-text property numbers. ProcessFile loads each module and ParseObject
 * walks it, calling WantProps for each object, which tracks LOV column positions, and TextProp for
 * each text property, which dispatches on Mode. Results go to Rows and the SQL to Output, each
 * only when set.
 */
#include "operations/operation_extract.h"

#include <filesystem>

#include "client/qlt_open_api.h"
#include "core/text_utils.h"
#include "core/trace.h"
#include "operations/object_calls.h"

namespace {

// Only space, tab, CR and LF count as blank, and an empty text is blank.
bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Whether `propNo` is marked in a class table indexed by property number.
bool IsMarked(const std::vector<bool>& marks, int32_t propNo) {
    return propNo >= 0 && static_cast<size_t>(propNo) < marks.size() &&
           marks[static_cast<size_t>(propNo)];
}

// Asks for class members by index from 1 until the API returns a number of 0 or less. The vector
// grows to the largest property number plus one, so IsMarked can index it directly. For example,
// members 3 and 7 give size 8 with entries 3 and 7 set.
std::vector<bool> ClassMarks(QltPropClass propClass) {
    TQltOpenApi& api = QltOpenApi();
    std::vector<bool> marks;
    for (int32_t i = 1;; ++i) {
        const int32_t p = api.GetClassFP(propClass, i);
        if (p <= 0)
            break;
        if (static_cast<size_t>(p) >= marks.size())
            marks.resize(static_cast<size_t>(p) + 1);
        marks[static_cast<size_t>(p)] = true;
    }
    return marks;
}

// Returns an empty name when the object has no owner.
std::string OwnerName(IQltObject* obj) {
    TComPtr<IQltObject> owner = CallGetOwner(obj);
    return owner ? CallGetName(owner.Get()) : std::string();
}

}  // namespace

void ScanQuotedTexts(std::string_view code,
                     const std::function<void(int line, std::string_view text)>& emit) {
    bool inComment = false;
    bool lineComment = false;
    int lineNo = 0;
    // Before the first CR LF, any LF stays inside the line. After the last CR LF, the remaining
    // tail is split at LFs.
    size_t crlf = code.find("\r\n");
    size_t at = 0;
    while (at < code.size()) {
        // A value with CR LF is split at its CR LFs only; one without at its LFs.
        size_t end = 0;
        size_t next = 0;
        if (crlf != std::string_view::npos) {
            end = crlf;
            next = crlf + 2;
            crlf = code.find("\r\n", next);
        } else {
            end = code.find('\n', at);
            if (end == std::string_view::npos)
                end = code.size();
            next = end + 1;
        }
        // The loop stops once at reaches the end, so a trailing break adds no empty line. For
        // "a\r\n", end is 1 and next is 3, which equals the size.
        const std::string_view line = code.substr(at, end - at);
        at = next;
        ++lineNo;

        std::string text;
        char prev = 0;
        bool inQuote = false;
        if (lineComment) {
            inComment = false;
            lineComment = false;
        }
        for (const char c : line) {
            if (inComment) {
                if (!lineComment && c == '/' && prev == '*')
                    inComment = false;
            } else if (inQuote) {
                if (c == '\'') {
                    emit(lineNo, text);
                    inQuote = false;
                } else {
                    text += c;
                }
            } else if (c == '\'') {
                inQuote = true;
                text.clear();
            } else if (c == '*' && prev == '/') {
                inComment = true;
            } else if (c == '-' && prev == '-') {
                inComment = true;
                lineComment = true;
            }
            prev = c;
        }
    }
}

// Both tables are rebuilt at the start of each run, before any file is processed, since
// ExtractQuoted and ExtractDisplay look up every property in them.
void TOperationExtract::BeforeExecute(TContextBase& ctx) {
    (void)ctx;
    codeProps_ = ClassMarks(qpcCode);
    displayProps_ = ClassMarks(qpcDisplayText);
}

void TOperationExtract::ProcessFile(TContextBase& ctx, int index) {
    FileName = GetFile(index);
    Trace(0, "... Opening form");
    TComPtr<IQltFileObject> module;
    const int32_t code = QltOpenApi().LoadFile(FileName, module);
    if (code != 0 || !module) {
        LogLoadError(ctx, code, "form file " + FileName);
        SetFileStatus(index, "Load error");
        return;
    }
    try {
        // The form name comes from the file's base name when FormNameSource is 1, otherwise from
        // the module's own name. The DELETE for that form is written before any of the INSERTs the
        // walk produces.
        if (Mode == emDatabaseDisplayTexts) {
            FormName = Options.FormNameSource == 1 ? FileBaseName(FileName)
                                                   : CallGetName(module.Get());
            if (Options.GenerateDelete)
                WriteDelete();
        }
        ParseObject(ctx, module.Get(), 0, "", nullptr);
    } catch (...) {
        module->Close();
        throw;
    }
    if (ctx.Cancelled()) {
        ctx.Log("Operation Cancelled");
        SetFileStatus(index, "Cancelled");
    }
    Trace(0, "... Closing form");
    module->Close();
}

// An LOV resets the counter to 0 and each LOV column increments it, so columns visited after an
// LOV are numbered 1, 2 and so on.
bool TOperationExtract::WantProps(TContextBase& ctx, TObj& rec) {
    if (CallIsObjectType(rec.Obj, qotLov))
        LovColumn = 0;
    else if (CallIsObjectType(rec.Obj, qotLovColumn))
        ++LovColumn;
    return TOperationBase::WantProps(ctx, rec);
}

void TOperationExtract::TextProp(TContextBase& ctx, TObj& rec, int32_t propNo,
                                 const std::string& value, TContextTreeNodeBase* node) {
    (void)node;
    // Blank texts are skipped in every mode.
    if (IsBlank(value))
        return;
    if (Mode == emQuotedTexts)
        ExtractQuoted(ctx, rec, propNo, value);
    else if (Mode == emDisplayTexts)
        ExtractDisplay(ctx, rec, propNo, value);
    else if (Mode == emDatabaseDisplayTexts)
        WriteInsert(ctx, rec, propNo, value);
}

std::string TOperationExtract::ObjectLabel(const TObj& rec) const {
    return QltOpenApi().GetFFOName(rec.ObjType) + " " + rec.Path;
}

void TOperationExtract::ExtractQuoted(TContextBase& ctx, const TObj& rec, int32_t propNo,
                                      const std::string& value) {
    if (!IsMarked(codeProps_, propNo))
        return;
    // The label and header are built and logged only when the first literal is found, so a code
    // property without literals leaves no output.
    bool headerDue = true;
    std::string label;
    std::string propName;
    ScanQuotedTexts(value, [&](int line, std::string_view text) {
        if (headerDue) {
            label = ObjectLabel(rec);
            propName = QltOpenApi().GetFPName(propNo);
            if (LogTexts)
                ctx.Log(label + " property " + propName);
            headerDue = false;
        }
        if (LogTexts)
            ctx.Log("Line " + std::to_string(line) + ": '" + std::string(text) + "'");
        // Rows record the file name without its directory.
        if (Rows)
            Rows->push_back({std::filesystem::path(FileName).filename().string(), label,
                             propName, line, std::string(text)});
    });
}

void TOperationExtract::ExtractDisplay(TContextBase& ctx, const TObj& rec, int32_t propNo,
                                       const std::string& value) {
    if (!IsMarked(displayProps_, propNo))
        return;
    const std::string label = ObjectLabel(rec);
    const std::string propName = QltOpenApi().GetFPName(propNo);
    if (LogTexts)
        ctx.Log(label + " property " + propName + ": " + value);
    if (Rows)
        Rows->push_back(
            {std::filesystem::path(FileName).filename().string(), label, propName, 0, value});
}

void TOperationExtract::WriteDelete() {
    if (!Output)
        return;
    Output->WriteLine("DELETE FROM " + Options.TableName);
    Output->WriteLine("WHERE FORM_NAME = " + SqlQuote(FormName));
    // An empty language code deletes the rows whose LANGUAGE_CODE is NULL. The "/" line ends each
    // statement in the script.
    if (Options.LanguageCode.empty())
        Output->WriteLine("AND LANGUAGE_CODE IS NULL");
    else
        Output->WriteLine("AND LANGUAGE_CODE = " + SqlQuote(Options.LanguageCode));
    Output->WriteLine("/");
    Output->WriteLine();
}

void TOperationExtract::WriteInsert(TContextBase& ctx, const TObj& rec, int32_t propNo,
                                    const std::string& value) {
    // Properties with no display-text code, or a missing Output, write nothing.
    const std::string code = QltOpenApi().GetDisplayTextFPCode(rec.ObjType, propNo);
    if (code.empty() || !Output)
        return;
    IQltObject* o = rec.Obj;
    const bool isRadioButton = CallIsObjectType(o, qotRadioButton);
    const bool isLovColumn = !isRadioButton && CallIsObjectType(o, qotLovColumn);
    // Radio buttons are tested first, so a radio button is never also treated as an LOV column.
    // PARENT_NAME is written for radio buttons, LOV columns, items and tab pages.
    const bool hasParent = isRadioButton || isLovColumn || CallIsObjectType(o, qotItem) ||
                           CallIsObjectType(o, qotTabPage);
    const bool hasLanguage = !Options.LanguageCode.empty();

    Output->WriteLine("INSERT INTO " + Options.TableName);
    Output->Write("(FORM_NAME, PROP_NAME");
    if (hasParent)
        Output->Write(", PARENT_NAME");
    Output->Write(", ITEM_NAME");
    if (isRadioButton)
        Output->Write(", RB_NAME");
    if (isLovColumn)
        Output->Write(", LOV_COL");
    if (hasLanguage)
        Output->Write(", LANGUAGE_CODE");
    Output->WriteLine(", TEXT_VALUE)");

    Output->Write("VALUES (" + SqlQuote(FormName) + ", " + SqlQuote(code));
    // For a radio button, the values follow the column list. PARENT_NAME is the owner of its
    // owning item, ITEM_NAME is that item, and RB_NAME is the button's own name.
    if (isRadioButton) {
        TComPtr<IQltObject> item = CallGetOwner(o);
        const std::string block = item ? OwnerName(item.Get()) : std::string();
        const std::string itemName = item ? CallGetName(item.Get()) : std::string();
        Output->Write(", " + SqlQuote(block) + ", " + SqlQuote(itemName) + ", " +
                      SqlQuote(rec.Name));
    } else {
        if (hasParent)
            Output->Write(", " + SqlQuote(OwnerName(o)));
        Output->Write(", " + SqlQuote(rec.Name));
        // LOV_COL is written as an unquoted number from the counter kept by WantProps.
        if (isLovColumn)
            Output->Write(", " + std::to_string(LovColumn));
    }
    if (hasLanguage)
        Output->Write(", " + SqlQuote(Options.LanguageCode));
    Output->Write(", " + SqlQuote(value));
    Output->WriteLine(")");
    Output->WriteLine("/");
    if (LogTexts)
        ctx.Log(ObjectLabel(rec) + " property " + QltOpenApi().GetFPName(propNo) + ": " + value);
}

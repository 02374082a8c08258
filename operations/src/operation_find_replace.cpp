/*
 * Runs one find, replace, set, add-object, delete-object or set-coordinate-system pass over module
 * files. CheckParams validates the settings and logs a description, and BeforeExecute opens a
 * compile connection and prepares the object to add or the coordinate-system object. For each
 * file, ProcessFile opens the module and walks it. The handlers BoolProp, NumProp and TextProp
 * test each selected value of the chosen DataType, log matches and, unless listing only, write the
 * new value. The module is then saved only if the run changed it, and compiled on request.
 * Per-file state (outcome_, moduleChanged_, ObjectsFound, ObjectsToDelete) is reset at the start
 * of each file, and FileEnded turns outcome_ into the file's closing line.
 */
#include "operations/operation_find_replace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "client/qlt_open_api.h"
#include "client/type_names.h"
#include "core/trace.h"
#include "operations/connect_string.h"
#include "operations/object_calls.h"
#include "operations/text_functions.h"
#include "operations/value_operators.h"

namespace {

void TraceOp(const std::string& text) {
    if (TraceEnabled(0))
        Trace(0, text);
}

// Only these three comparisons test against the Find string; the empty and not-empty tests do not,
// so FindDescription quotes Find only for them.
bool IsTextCmpWithValue(int cmp) {
    return cmp == ftContains || cmp == ftEqual || cmp == ftLike;
}

// Whether the mode of a file lets it be written. Root passes access() whatever the mode, so
// for root a file without any write bit counts as read-only too.
bool IsWritable(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return true;  // the save itself reports what is wrong
    // Root gets mode bits checked directly: mode 0444 gives false, 0644 or 0464 gives true.
    if (geteuid() == 0)
        return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    return access(path.c_str(), W_OK) == 0;
}

// A number as the match line shows it: in decimal, or as written in the module when it stands
// for a value name that no list of the catalogue holds (its number means nothing to a reader).
std::string NumberText(int32_t propNo, int32_t value) {
    // Values from kQltFirstUnlistedValue up are looked up by name; an empty name falls back to the
    // decimal text.
    if (value >= kQltFirstUnlistedValue) {
        std::string name = QltOpenApi().GetFPValueName(propNo, value);
        if (!name.empty())
            return name;
    }
    return std::to_string(value);
}

}  // namespace

TOperationFindReplace::TOperationFindReplace() = default;

TOperationFindReplace::~TOperationFindReplace() {
    // Adapter objects go before anything they depend on.
    ObjectsFound.Clear();
    ObjectsToDelete.Clear();
    ReleaseRunObjects();
}

void TOperationFindReplace::BeforeCheck(TContextBase& ctx) {
    (void)ctx;
    // Trimming here lets a whitespace-only Connect count as empty in CheckParams.
    Connect = ApplyTextFunction(Connect, rfTrim);
}

bool TOperationFindReplace::CheckParams(TContextBase& ctx) {
    // The base checks run first. Each failure is logged and the checks go on, so one pass reports
    // every problem.
    bool ok = TOperationFile::CheckParams(ctx);
    auto fail = [&](const std::string& message) {
        ctx.Log(message);
        ok = false;
    };
    if (Operation == opNone)
        fail("No operation defined");
    if (Compile && !Connect.empty()) {
        // This is only a trial connection, closed at once; the connection used for compiling is
        // opened again in BeforeExecute.
        if (QltOpenApi().Connect(Connect) != 0) {
            LogConnectFailure(ctx, Connect);
            ok = false;
        } else
            QltOpenApi().Disconnect();
    }
    const bool findOrReplace = Operation == opFind || Operation == opReplace;
    // With no selection, Replace and Set cannot run. The other operations, except SetCoordSys,
    // then need a filter with records or an object type. With a selection, the checks depend on
    // DataType.
    if (!Selection || Selection->IsEmpty()) {
        if (Operation == opReplace || Operation == opSet)
            fail("No elements selected");
        else if (Operation != opSetCoordSys && Filter.Count() == 0 && Filter.ObjectType == 0)
            fail("No elements selected, and no filter defined");
    } else if (DataType == qptBoolean) {
        // A boolean Replace whose two values are equal could change nothing.
        if (Operation == opReplace && FindB == ReplaceB)
            fail("Find and Replace values are identical");
    } else if (DataType == qptNumeric) {
        // A numeric range is checked only when the two comparisons form one; a single comparison
        // needs no check.
        if (findOrReplace && HasNumberRange(ONC1, ONC2)) {
            const TNumberRange range = RangeOfNumber(ONC1, FindN, ONC2, FindN2);
            if (!range.IsValid())
                fail(InvalidRangeMessage(range, "find"));
        }
    } else if (DataType == qptText && findOrReplace) {
        // Every text comparison except the two emptiness tests needs a Find string.
        if (Find.empty() && FindTCmp != ftIsEmpty && FindTCmp != ftIsNotEmpty)
            fail("No search string defined");
        if (Operation == opReplace && FindTCmp == ftLike && ReplTMode == rtLiteral &&
            ReplMode == rmReplaceMatch)
            fail("Cannot Replace a matching LIKE expression");
    }
    if (!Filter.CheckFilterRanges(ctx))
        ok = false;
    if (Operation == opAddObject && (AddObjName.empty() || AddObjFilename.empty()))
        fail("Object to be added is missing");
    // Adding what cannot be found would only rewrite every module: the run stops here.
    if (ok && Operation == opAddObject && AddObjCmd <= acSubclassOlb) {
        // If the object cannot be prepared, the partly prepared run objects are released before
        // the check fails.
        PrepareObjectToAdd(ctx);
        if (!ObjectToAdd) {
            ReleaseRunObjects();
            fail("The object to be added cannot be used; no module is changed");
        }
    }
    // The description is logged only when every check passed.
    if (ok)
        Describe(ctx);
    return ok;
}

std::string TOperationFindReplace::FindDescription() const {
    switch (DataType) {
        case qptBoolean:
            return BoolName(FindB);
        case qptNumeric: {
            std::string text = NumCmpName(ONC1) + " " + std::to_string(FindN);
            // Only a lower bound (Greater or GreaterEqual) takes a second, upper bound. For
            // example, FindN 5 and FindN2 10 give "<lower name> 5 and <upper name> 10".
            if ((ONC1 == nc1Greater || ONC1 == nc1GreaterEqual) && ONC2 != nc2None)
                text += " and " + NumUpperName(ONC2) + " " + std::to_string(FindN2);
            return text;
        }
        case qptText: {
            std::string text = FindTextCmpName(FindTCmp);
            if (IsTextCmpWithValue(FindTCmp))
                text += " \"" + Find + "\"";
            return text;
        }
        default:
            return {};
    }
}

std::string TOperationFindReplace::ReplaceDescription() const {
    switch (DataType) {
        case qptBoolean:
            return BoolName(ReplaceB);
        case qptNumeric:
            return NumReplName(ONR) + " " + std::to_string(ReplaceN);
        case qptText: {
            // Modes other than calculate and literal yield just the mode name and a trailing
            // space.
            std::string text = ReplTextModeName(ReplTMode) + " ";
            if (ReplTMode == rtCalculate)
                text += ReplFuncName(ReplFunc);
            if (ReplTMode == rtLiteral)
                text += ReplModeName(ReplMode) + " " + Replace;
            return text;
        }
        default:
            return {};
    }
}

void TOperationFindReplace::Describe(TContextBase& ctx) {
    // Set and SetCoordSys skip the find lines, and the case and word options are logged for text
    // only.
    if (ListOnly || Operation == opFind)
        ctx.Log("list only: no module is changed");
    if (Operation == opSet) {
        ctx.Log("Set: " + ReplaceDescription());
    } else if (Operation == opSetCoordSys) {
        ctx.Log("Set Coordinate System");
    } else {
        ctx.Log("Find: " + FindDescription());
        if (Operation == opReplace)
            ctx.Log("Replace with: " + ReplaceDescription());
        if (Operation == opDeleteObject)
            ctx.Log("Delete object");
        if (DataType == qptText) {
            ctx.Log(IgnoreCase ? "Ignore Case" : "Use Case");
            if (WholeWord)
                ctx.Log("Whole Word only");
            if (BeginOfWord)
                ctx.Log("Begin of Word");
        }
    }
    if (Filter.Count() > 0) {
        ctx.Log("Filter");
        for (int i = 0; i < Filter.Count(); ++i) {
            const TOpFilterRecord& r = Filter.Records(i);
            ctx.Log(std::string(FilterTargetName(r.ParentProperty)) + " " +
                    QltOpenApi().GetFPName(r.Property) + " " + ConditionText(r));
        }
        ctx.Log("End of Filter");
    }
    ctx.Log("Selected Files");
    for (int i = 0; i < FileCount(); ++i)
        ctx.Log("  " + GetFile(i));
}

void TOperationFindReplace::BeforeExecute(TContextBase& ctx) {
    if (Compile) {
        Connect = ApplyTextFunction(Connect, rfTrim);
        // ConnectResult starts at 1, so an empty Connect counts as not connected. AfterExecute
        // then skips Disconnect, and CanProcessFilesApart does not refuse on its account.
        ConnectResult = 1;
        if (!Connect.empty()) {
            ConnectResult = QltOpenApi().Connect(Connect);
            if (ConnectResult != 0)
                LogConnectFailure(ctx, Connect);
        }
    }
    // The check has prepared the object to add already.
    if (Operation == opAddObject && !ObjectToAdd)
        PrepareObjectToAdd(ctx);
    else if (Operation == opSetCoordSys)
        CreateCoordSysObject(ctx);
}

void TOperationFindReplace::AfterExecute(TContextBase& ctx) {
    (void)ctx;
    // Disconnects only a connection that BeforeExecute actually made.
    if (Compile && ConnectResult == 0)
        QltOpenApi().Disconnect();
    ReleaseRunObjects();
}

bool TOperationFindReplace::WantProps(TContextBase& ctx, TObj& rec) {
    // An object that fails the filter yields false; every other object yields true.
    const TFilterResult result = Filter.FilterPasses(rec.Obj, rec.ObjType, Selection);
    if (result == TFilterResult::Fails)
        return false;
    // Without a selection, an object that passes on filter records alone is the match itself. It
    // is logged and counted, and for add or delete it is collected for the object command.
    if (result == TFilterResult::PassesRecords && (!Selection || Selection->IsEmpty())) {
        ctx.Log("Matching object: " + QltOpenApi().GetFFOName(rec.ObjType) + " " +
                PathPrefix(rec.Path));
        if ((Operation == opAddObject || Operation == opDeleteObject) && !ListOnly)
            ObjectsFound.AddUnique(rec.Obj);
        NoteMatch();
    }
    return true;
}

bool TOperationFindReplace::WantsProp(int32_t objType, int32_t propNo, int32_t propType) {
    // A property is handled only when its type is the run's DataType and the selection lists it
    // for this object type.
    return propType == DataType && Selection && Selection->IsSelectedFor(objType, propNo);
}

bool TOperationFindReplace::CanProcessFilesApart() const {
    // Building a project calls AddToProject for each file, and a live compile connection from
    // BeforeExecute cannot be shared by several processes. Either one keeps the run serial.
    return !MakeProject && !(Compile && ConnectResult == 0);
}

bool TOperationFindReplace::IsSelected(const TObj& rec, int32_t propNo) const {
    return Selection && Selection->IsSelectedFor(rec.ObjType, propNo);
}

void TOperationFindReplace::LogValueLine(TContextBase& ctx, const std::string& head,
                                         const TObj& rec, int32_t propNo, const std::string& value,
                                         bool multiline) {
    const std::string text = head + QltOpenApi().GetFFOName(rec.ObjType) + " " + rec.Path +
                             " property " + QltOpenApi().GetFPName(propNo);
    // A multi-line value goes into the detail of the log entry, after a " >>" marker, instead of
    // being joined to the line.
    if (multiline)
        ctx.Log(text + " >>", value);
    else
        ctx.Log(text + ": " + value);
}

bool TOperationFindReplace::PrepareChange(TContextBase& ctx, TObj& rec, int32_t propNo) {
    // Add and delete only collect the object, to be acted on after the walk; returning false keeps
    // the property itself from being set.
    if (Operation == opAddObject || Operation == opDeleteObject) {
        ctx.Log(Operation == opAddObject ? "add object" : "delete object");
        if (!ListOnly)
            ObjectsFound.AddUnique(rec.Obj);
        return false;
    }
    if (QltOpenApi().IsFPReadOnly(rec.ObjType, propNo)) {
        ctx.Log("property is read-only");
        return false;
    }
    return true;
}

void TOperationFindReplace::CheckSetResult(TContextBase& ctx, int32_t code) {
    if (code == 0) {
        // A Set counts its match only here, once the write succeeded; Find and Replace counted
        // theirs at NoteMatch.
        if (Operation == opSet)
            ++FileTally().Matches;
        return;
    }
    ctx.Log(ErrorLine(code) + " setting property");
    MarkFileFailed();
}

void TOperationFindReplace::BoolProp(TContextBase& ctx, TObj& rec, int32_t propNo, bool value,
                                     TContextTreeNodeBase* node) {
    (void)node;
    if (DataType != qptBoolean || !IsSelected(rec, propNo))
        return;
    // Set writes every selected value; the other operations act only on values equal to FindB, and
    // Find stops after logging the match.
    if (Operation != opSet) {
        if (value != FindB)
            return;
        LogValueLine(ctx, "Match in ", rec, propNo, BoolName(value), false);
        NoteMatch();
        if (Operation == opFind)
            return;
    }
    if (!PrepareChange(ctx, rec, propNo))
        return;
    const bool newValue = ReplaceB;
    if (Operation == opReplace)
        ctx.Log(std::string("replace with: ") + BoolName(newValue));
    if (Operation == opSet)
        LogValueLine(ctx, "set ", rec, propNo, BoolName(newValue), false);
    // ListOnly stops after the logs, so the report shows what would be written.
    if (ListOnly)
        return;
    int32_t code = 0;
    ThrowIfFailed(rec.Obj->SetBoolProp(propNo, ToVariantBool(newValue), &code));
    CheckSetResult(ctx, code);
    // A change counts only when the write succeeded and the value differs, so writing a property's
    // current value back does not count.
    if (code == 0 && newValue != value)
        NoteChange();
}

void TOperationFindReplace::NumProp(TContextBase& ctx, TObj& rec, int32_t propNo, int32_t value,
                                    TContextTreeNodeBase* node) {
    (void)node;
    if (DataType != qptNumeric || !IsSelected(rec, propNo))
        return;
    if (Operation != opSet) {
        if (!MatchNumber(value, ONC1, FindN, ONC2, FindN2))
            return;
        // NumberText shows values from the unlisted range by their name in the module.
        LogValueLine(ctx, "Match in ", rec, propNo, NumberText(propNo, value), false);
        NoteMatch();
        if (Operation == opFind)
            return;
    }
    if (!PrepareChange(ctx, rec, propNo))
        return;
    // Set also computes through CalcNumber, starting from the current value.
    const int32_t newValue = CalcNumber(value, ONR, ReplaceN);
    if (Operation == opReplace)
        ctx.Log("replace with: " + std::to_string(newValue));
    if (Operation == opSet)
        LogValueLine(ctx, "set ", rec, propNo, std::to_string(newValue), false);
    if (ListOnly)
        return;
    int32_t code = 0;
    ThrowIfFailed(rec.Obj->SetNumProp(propNo, newValue, &code));
    CheckSetResult(ctx, code);
    if (code == 0 && newValue != value)
        NoteChange();
}

bool TOperationFindReplace::TextMatches(const std::string& value) const {
    switch (FindTCmp) {
        case ftContains:
            // Contains searches from position 0, and any hit is a match.
            return FindText(value, Find, IgnoreCase, WholeWord, BeginOfWord, 0).has_value();
        case ftEqual:
            return TextEquals(value, Find, IgnoreCase);
        case ftLike:
            return IgnoreCase ? LikeMatchIgnoreCase(value, Find) : LikeMatch(value, Find);
        case ftIsEmpty:
            return value.empty();
        case ftIsNotEmpty:
            return !value.empty();
        // An unknown comparison matches every value.
        default:
            return true;
    }
}

std::string TOperationFindReplace::NewText(const std::string& value) const {
    // Calculation goes first, and modes other than literal leave the text as it is. A literal Set
    // writes Replace unconverted, while the other literal modes convert CRLF to LF. For example,
    // InsertAtBegin with "A\r\nB" and value "x" gives "A\nBx".
    if (ReplTMode == rtCalculate)
        return ApplyTextFunction(value, ReplFunc);
    if (ReplTMode != rtLiteral)
        return value;
    if (Operation == opSet)
        return Replace;
    switch (ReplMode) {
        case rmReplaceMatch:
            return ReplaceMatches(value, Find, Replace, WholeWord, BeginOfWord, IgnoreCase);
        case rmReplaceAll:
            return CrLfToLf(Replace);
        case rmInsertAtBegin:
            return CrLfToLf(Replace) + value;
        case rmInsertAtEnd:
            return value + CrLfToLf(Replace);
        default:
            return value;
    }
}

void TOperationFindReplace::TextProp(TContextBase& ctx, TObj& rec, int32_t propNo,
                                     const std::string& value, TContextTreeNodeBase* node) {
    (void)node;
    if (DataType != qptText || !IsSelected(rec, propNo))
        return;
    if (Operation != opSet) {
        if (!TextMatches(value))
            return;
        // Values with a line break are logged as multi-line details.
        LogValueLine(ctx, "Match in ", rec, propNo, value, HasLineBreak(value));
        NoteMatch();
        if (Operation == opFind)
            return;
    }
    if (!PrepareChange(ctx, rec, propNo))
        return;
    const std::string newValue = NewText(value);
    if (Operation == opReplace) {
        if (HasLineBreak(newValue))
            ctx.Log("replace with: >>", newValue);
        else
            ctx.Log("replace with: " + newValue);
    }
    if (Operation == opSet)
        LogValueLine(ctx, "set ", rec, propNo, newValue, HasLineBreak(newValue));
    if (ListOnly)
        return;
    int32_t code = 0;
    ThrowIfFailed(rec.Obj->SetTextProp(propNo, newValue, &code));
    CheckSetResult(ctx, code);
    if (code == 0 && newValue != value)
        NoteChange();
}

void TOperationFindReplace::ProcessFile(TContextBase& ctx, int index) {
    // The same object handles file after file, so the state left by the last file is cleared
    // first.
    FileMatched = false;
    moduleChanged_ = false;
    outcome_.clear();
    ObjectsFound.Clear();
    ObjectsToDelete.Clear();
    const std::string name = GetFile(index);
    TComPtr<IQltFileObject> module;
    // Only a zero result together with a module counts as opened; anything else logs "not loaded".
    if (OpenForm(ctx, index, module, name) == 0 && module) {
        // The collected adapter objects are dropped before the module that holds them is closed.
        auto closeModule = [&] {
            ObjectsFound.Clear();
            ObjectsToDelete.Clear();
            TraceOp("... Closing form");
            module->Close();
            module.Reset();
        };
        try {
            if (Operation != opSetCoordSys) {
                ParseObject(ctx, module.Get(), 0, "", nullptr);
                TraceOp("opf.processfile after parse");
            }
            // A cancellation noticed after the walk leaves the module unsaved.
            if (ctx.Cancelled()) {
                ctx.Log("Operation Cancelled");
                SetFileStatus(index, "Cancelled");
                outcome_ = "cancelled, not saved";
            } else if (MakeProject) {
                // The file is added when its match state equals IncludeMatching, so
                // IncludeMatching false adds the files without matches.
                if (ObjectsFound.Count() > 0)
                    FileMatched = true;
                if (FileMatched == IncludeMatching && AddToProject)
                    AddToProject(name);
                SetFileStatus(index, "Done");
                outcome_ = "list only, not written";
                ++FileTally().Unchanged;
            } else if (Operation == opFind || ListOnly) {
                TraceOp("...... done");
                SetFileStatus(index, "Done");
                outcome_ = "list only, not written";
                ++FileTally().Unchanged;
            } else {
                // The object command runs on the collected objects before the collected deletions,
                // and the save comes last.
                RunObjectCommand(ctx, module.Get());
                DeleteCollected(ctx);
                SaveModule(ctx, index, module.Get(), name);
            }
        } catch (...) {
            // A module whose walk broke off is closed unsaved.
            closeModule();
            RestoreDir(ctx);
            // The module is closed and the directory restored before the exception goes on to the
            // caller.
            throw;
        }
        closeModule();
    } else {
        outcome_ = "not loaded";
    }
    RestoreDir(ctx);
}

void TOperationFindReplace::FileEnded(TContextBase& ctx, int index, const std::string& name,
                                      bool failed) {
    (void)index;
    // For example, "saved" with status "Processing error" becomes "saved, then a processing
    // error". An empty outcome gives "not saved: processing error". A failed file whose status is
    // not a failure status gets "; some changes failed (see above)".
    std::string text = outcome_;
    if (FileStatus() == "Processing error")
        text = text.empty() ? "not saved: processing error" : text + ", then a processing error";
    else if (failed && !IsFailureStatus(FileStatus()))
        text += "; some changes failed (see above)";
    ctx.Log("File \"" + name + "\": " + text);
}

void TOperationFindReplace::SaveModule(TContextBase& ctx, int index, IQltFileObject* module,
                                       const std::string& name) {
    // A module that the run did not change is left as it is: same bytes, same time, same file.
    if (!moduleChanged_) {
        // An unchanged module still counts as saved and is still compiled when Compile is set.
        ++FileTally().Unchanged;
        outcome_ = "unchanged (not written)";
        SetFileStatus(index, "Saved");
        if (Compile)
            CompileModule(ctx, index, module, name);
        return;
    }
    // The write check uses LoadedName, while the messages show name.
    if (!IsWritable(LoadedName)) {
        ctx.Log("Error saving form file " + name + ": file is read-only");
        SetFileStatus(index, "Save error");
        MarkFileFailed();
        outcome_ = "not saved: file is read-only";
        return;
    }
    TraceOp("... Saving form");
    int32_t code = 0;
    TakeErrorMessage();  // a message left by an earlier call must not pass for the save's
    // An exception from Save is logged and recorded here and not passed on, so the module is still
    // closed by ProcessFile.
    try {
        ThrowIfFailed(module->Save(&code));
    } catch (...) {
        ctx.Log("Exception caught while saving form");
        SetFileStatus(index, "Save error");
        MarkFileFailed();
        outcome_ = "not saved: exception while saving";
        return;
    }
    if (code != 0) {
        // The adapter leaves the system's reason of a refused save as the call's message.
        const std::string reason = TakeErrorMessage();
        ctx.Log(ErrorLine(code) + " saving form file " + name);
        // The system's reason is logged only when the adapter left one.
        if (!reason.empty())
            ctx.Log(reason);
        SetFileStatus(index, "Save error");
        MarkFileFailed();
        outcome_ = "not saved: " + QltOpenApi().GetErrorText(code);
        return;
    }
    ++FileTally().Changed;
    outcome_ = "saved";
    SetFileStatus(index, "Saved");
    if (Compile)
        CompileModule(ctx, index, module, name);
}

void TOperationFindReplace::CompileModule(TContextBase& ctx, int index, IQltFileObject* module,
                                          const std::string& name) {
    TraceOp("... Compiling form");
    // A successful compile turns the status "Saved" into "Compiled", and the result is appended to
    // outcome_ after the save result.
    int32_t compiled = 0;
    ThrowIfFailed(module->CompileFile(&compiled));
    if (compiled == 0) {
        SetFileStatus(index, "Compiled");
        outcome_ += ", compiled";
        return;
    }
    ctx.Log(ErrorLine(compiled) + " compiling form file " + name);
    SetFileStatus(index, "Compilation error");
    MarkFileFailed();
    outcome_ += ", not compiled";
    // The compiler lists the errors beside the module.
    std::error_code ec;
    // The error_code overload keeps a filesystem error from throwing; then only the .err reference
    // is left out.
    if (std::filesystem::exists(std::filesystem::path(LoadedName).replace_extension(".err"), ec))
        outcome_ += ": errors in " + std::filesystem::path(name).replace_extension(".err").string();
}

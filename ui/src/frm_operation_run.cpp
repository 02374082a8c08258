// The operation window's commands: the operation built from the controls and shown in them,
// Check and Execute, Make Project, the file tools, and the document's save and load.

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "client/qlt_open_api.h"
#include "core/nv_storage.h"
#include "operations/project_document.h"
#include "operations/value_operators.h"
#include "platform/exception_log.h"
#include "tool_window_support.h"
#include "ui/dlg_make_project.h"
#include "ui/fr_element_selection.h"
#include "ui/fr_progress_log.h"
#include "ui/fr_select_files.h"
#include "ui/frm_operation.h"
#include "ui/hx_int_edit.h"
#include "ui/prompts.h"
#include "ui/tool_windows.h"

namespace {

// The list's names as a run starts, with the statuses written to the list's rows.
class TRunListControl : public TFileListControl {
  public:
    // Captions come from the copy of the names taken when the run starts, so the run reads those
    // names even if the visible list changes meanwhile. Statuses and added rows go on to the real
    // list. An out-of-range row gives an empty caption.
    TRunListControl(std::vector<std::string> names, TFileListControl& rows)
        : names_(std::move(names)), rows_(rows) {}
    int RowCount() override { return static_cast<int>(names_.size()); }
    std::string RowCaption(int row) override {
        return row >= 0 && row < RowCount() ? names_[row] : std::string();
    }
    void SetRowStatus(int row, const std::string& text) override { rows_.SetRowStatus(row, text); }
    void AddRow(const std::string& caption) override {
        names_.push_back(caption);
        rows_.AddRow(caption);
    }

  private:
    std::vector<std::string> names_;
    TFileListControl& rows_;
};

// Multiline replace text is stored with CRLF breaks. LinesWithLf reverses this for the memo, so
// "a\r\nb" becomes "a\nb".
QString LinesWithCrLf(QString text) {
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString LinesWithLf(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

int CodeOf(const QComboBox* box) {
    // No chosen entry reads as code 0, the same as the empty "no type" entry.
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

void ChooseCode(QComboBox* box, int32_t code) {
    int index = box->findData(code);
    if (index < 0) {
        // A type this adapter does not list stays as the document says.
        box->addItem(QString::fromStdString(QltOpenApi().GetFFOName(code)), code);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

// A run starts in the document's folder, as the command line started there does: the
// document's relative names (modules, working directory, project, object file) mean the same,
// and the log shows them as written. The folder the program was in is entered again after it.
class TDocumentDirScope {
  public:
    // An unsaved document (empty name) changes nothing. If the current folder cannot be read or
    // the change fails, saved_ stays empty, so the destructor restores nothing. Errors while
    // restoring are ignored.
    explicit TDocumentDirScope(const QString& documentFile) {
        if (documentFile.isEmpty())
            return;
        std::error_code ec;
        std::filesystem::path saved = std::filesystem::current_path(ec);
        if (ec)
            return;
        std::filesystem::current_path(QFileInfo(documentFile).absolutePath().toStdString(), ec);
        if (!ec)
            saved_ = std::move(saved);
    }
    ~TDocumentDirScope() {
        std::error_code ec;
        if (!saved_.empty())
            std::filesystem::current_path(saved_, ec);
    }
    TDocumentDirScope(const TDocumentDirScope&) = delete;
    TDocumentDirScope& operator=(const TDocumentDirScope&) = delete;

  private:
    std::filesystem::path saved_;
};

const char* OperationName(int op) {
    return op == opSetCoordSys ? "Set Coordinate System" : "an operation without a choice here";
}

}  // namespace

// CommitChecks runs first so the selection handed over holds the ticks shown in the frame.
void TfrmOperation::ControlsToOperation(TOperationFindReplace& op) {
    frElementSelection->CommitChecks();
    op.Filter.ParentObjectType = CodeOf(cbFilterParentType);
    op.Filter.ObjectType = CodeOf(cbFilterObjectType);
    for (const TOpFilterRecord& r : filterRecords_)
        op.Filter.Add(std::make_unique<TOpFilterRecord>(r));

    const QString project = edProjectFile->text().trimmed();
    // A project file, when named, is the only source; the file list is used only without one.
    if (!project.isEmpty()) {
        op.Source = std::make_unique<TProjectFileSource>(project.toStdString());
    } else {
        auto list = std::make_unique<TListViewFileSource>(&frSelectFiles->FileListControl());
        list->CurrentDir = frSelectFiles->CurrentDir().toStdString();
        op.Source = std::move(list);
    }
    // The selection stays owned by frElementSelection; op only points at it.
    op.Selection = frElementSelection->Selection.get();
    op.DataType = frElementSelection->DataType();

    op.Operation = static_cast<uint8_t>(CheckedOperation());
    // With none of the five buttons checked, the operation and its settings kept from the loaded
    // document are used, so the document saves and runs as loaded.
    if (op.Operation == opNone && otherOperation_) {
        op.Operation = otherOperation_->Operation;
        op.CoordSys = otherOperation_->CoordSys;
        op.RealUnit = otherOperation_->RealUnit;
        op.DefaultFontScaling = otherOperation_->DefaultFontScaling;
        op.CellWidth = otherOperation_->CellWidth;
        op.CellHeight = otherOperation_->CellHeight;
    }
    // Find changes nothing, so list-only is never set for it even if the box is still ticked.
    op.ListOnly = cbListOnly->isChecked() && op.Operation != opFind;
    // isEnabledTo(this) reads the enabling LayoutAction gave within this window, so a compile box
    // greyed for Find or list-only never counts.
    op.Compile = cbCompile->isEnabledTo(this) && cbCompile->isChecked();
    if (op.Compile)
        op.Connect = edConnect->text().trimmed().toStdString();
    op.Description = edDescription->text().trimmed().toStdString();

    if (op.DataType == qptBoolean) {
        op.FindB = rbFindTrue->isChecked();
        op.ReplaceB = rbReplaceTrue->isChecked();
    } else if (op.DataType == qptNumeric) {
        op.ONC1 = static_cast<uint8_t>(cbONC1->currentIndex());
        op.FindN = edFindN->Value();
        op.ONC2 = static_cast<uint8_t>(cbONC2->currentIndex());
        op.FindN2 = edFindN2->Value();
        op.ONR = static_cast<uint8_t>(cbONR->currentIndex());
        op.ReplaceN = edReplaceN->Value();
    } else if (op.DataType == qptText) {
        op.ReplTMode = rbCalculate->isChecked() ? rtCalculate : rtLiteral;
        op.FindTCmp = static_cast<uint8_t>(cbFindTCmp->currentIndex());
        op.Find = edFind->text().toStdString();
        op.ReplFunc = static_cast<uint8_t>(cbReplFunc->currentIndex());
        op.ReplMode = static_cast<uint8_t>(cbReplMode->currentIndex());
        op.TextReplMultiline = cbMultiline->isChecked();
        op.Replace =
            (op.TextReplMultiline ? LinesWithCrLf(memoReplace->toPlainText()) : edReplace->text())
                .toStdString();
        op.IgnoreCase = cbIgnoreCase->isChecked();
        op.WholeWord = cbWholeWord->isChecked();
        op.BeginOfWord = cbBeginOfWord->isChecked();
    }
    // Add-object settings are written only for that operation.
    if (op.Operation == opAddObject) {
        op.AddObjCmd = static_cast<uint8_t>(cbAddObjCmd->currentIndex());
        op.AddObjMode = static_cast<uint8_t>(cbAddObjMode->currentIndex());
        op.AddObjType = addObjTypeCode_;
        op.AddObjName = edAddObjName->text().toStdString();
        op.AddObjFilename = edAddObjFile->text().toStdString();
        op.AddObjFullPath = cbAddObjFullPath->isChecked();
        op.AddObjReplicate = cbAddObjReplicate->isChecked();
    }
}

void TfrmOperation::OperationToControls(TOperationFindReplace& op) {
    // Five exclusive radios cannot all be unchecked; lifting exclusivity lets an operation beyond
    // the five show as none chosen.
    ++quiet_;
    // Exclusive groups cannot show "none chosen" otherwise.
    QRadioButton* radios[] = {rbFind, rbReplace, rbSet, rbAddObject, rbDeleteObject};
    operationGroup_->setExclusive(false);
    for (int i = 0; i < 5; ++i)
        radios[i]->setChecked(op.Operation == i + 1);
    operationGroup_->setExclusive(true);
    if (op.Operation > opDeleteObject) {
        otherOperation_ = op.Settings();
        lblOtherOperation->setText(
            QStringLiteral("This document holds %1 (operation %2), which is saved and run as "
                           "loaded while no operation is chosen here.")
                .arg(QLatin1String(OperationName(op.Operation)))
                .arg(op.Operation));
        lblOtherOperation->show();
    } else {
        otherOperation_.reset();
        lblOtherOperation->hide();
    }
    cbListOnly->setChecked(op.ListOnly);
    cbCompile->setChecked(op.Compile);
    if (op.Compile)
        edConnect->setText(QString::fromStdString(op.Connect));
    edDescription->setText(QString::fromStdString(op.Description));

    // The shown marks must not be written over the selection that the document filled.
    frElementSelection->RefreshSelectedList();
    frElementSelection->SetDataType(op.DataType);
    frElementSelection->RefreshSelectedList();
    // Runs after the data type is set, so the panels filled below are the ones shown.
    LayoutAction();

    if (op.DataType == qptBoolean) {
        (op.FindB ? rbFindTrue : rbFindFalse)->setChecked(true);
        (op.ReplaceB ? rbReplaceTrue : rbReplaceFalse)->setChecked(true);
    } else if (op.DataType == qptNumeric) {
        cbONC1->setCurrentIndex(op.ONC1);
        edFindN->SetValue(op.FindN);
        cbONC2->setCurrentIndex(op.ONC2);
        edFindN2->SetValue(op.FindN2);
        cbONR->setCurrentIndex(op.ONR);
        edReplaceN->SetValue(op.ReplaceN);
        // Runs after both comparisons are set, so the second value's enabling matches the loaded
        // ones.
        UpdateSecondCompare(cbONC1, cbONC2, edFindN2);
    } else if (op.DataType == qptText) {
        cbFindTCmp->setCurrentIndex(op.FindTCmp);
        // Runs before the find text is set so the enabling matches the loaded comparison.
        UpdateTextCompare();
        edFind->setText(QString::fromStdString(op.Find));
        cbMultiline->setChecked(op.TextReplMultiline);
        // Both edits are filled before MultilineChanged. With "a\r\nb" the edit gets "a" and the
        // memo "a\nb", so the memo's first line matches and the memo is kept whole.
        const QString replace = LinesWithLf(QString::fromStdString(op.Replace));
        edReplace->setText(replace.section(QLatin1Char('\n'), 0, 0));
        memoReplace->setPlainText(replace);
        MultilineChanged();
        (op.ReplTMode == rtCalculate ? rbCalculate : rbLiteral)->setChecked(true);
        // UpdateReplaceMode runs LayoutAction, which forces replace-all for Set. The saved
        // function and mode are set after it, so the document's values are what end up shown.
        UpdateReplaceMode();
        cbReplFunc->setCurrentIndex(op.ReplFunc);
        cbReplMode->setCurrentIndex(op.ReplMode);
    }
    cbIgnoreCase->setChecked(op.IgnoreCase);
    cbBeginOfWord->setChecked(op.BeginOfWord);
    // A word option is shown only while the begin-of-word option is off.
    cbWholeWord->setChecked(op.WholeWord && !op.BeginOfWord);

    if (op.Operation == opAddObject) {
        cbAddObjCmd->setCurrentIndex(op.AddObjCmd);
        cbAddObjMode->setCurrentIndex(op.AddObjMode);
        edAddObjFile->setText(QString::fromStdString(op.AddObjFilename));
        addObjTypeCode_ = op.AddObjType;
        edAddObjType->setText(op.AddObjCmd == acAttachLibrary
                                  ? QStringLiteral("Library")
                                  : QString::fromStdString(QltOpenApi().GetFFOName(op.AddObjType)));
        edAddObjName->setText(QString::fromStdString(op.AddObjName));
        // The enabling matches the loaded command before its two options are ticked.
        UpdateAddObjEnabling();
        cbAddObjFullPath->setChecked(op.AddObjFullPath);
        cbAddObjReplicate->setChecked(op.AddObjReplicate);
    }

    ChooseCode(cbFilterObjectType, op.Filter.ObjectType);
    ChooseCode(cbFilterParentType, op.Filter.ParentObjectType);
    // The tree and the record vector are both emptied before AddFilterRow appends, keeping them
    // parallel.
    lvFilter->clear();
    filterRecords_.clear();
    for (int i = 0; i < op.Filter.Count(); ++i)
        AddFilterRow(op.Filter.Records(i));

    // A project source shows only its file name. Any other source's files are appended to the file
    // list.
    if (auto* project = dynamic_cast<TProjectFileSource*>(op.Source.get())) {
        edProjectFile->setText(QString::fromStdString(project->FileName));
    } else if (op.Source) {
        for (int i = 0; i < op.Source->Count(); ++i)
            frSelectFiles->AddRow(QString::fromStdString(op.Source->GetFile(i)));
        if (auto* list = dynamic_cast<TListViewFileSource*>(op.Source.get()))
            frSelectFiles->SetCurrentDir(QString::fromStdString(list->CurrentDir));
        frSelectFiles->UpdateButtons();
    }
    ApplyProjectRule();
    --quiet_;
}

QString TfrmOperation::AnchoredName(const QString& fileName, const QString& currentDir) const {
    // Empty and absolute names come back unchanged. A relative or empty folder is taken from the
    // document's folder; with document "D:/w/op.qlt", folder "forms" and file "a.fmb" the result
    // is "D:/w/forms/a.fmb". Without a document and folder the name stays relative.
    if (fileName.isEmpty() || QDir::isAbsolutePath(fileName))
        return fileName;
    QString base = currentDir;
    if (!FileName().isEmpty() && (base.isEmpty() || QDir::isRelativePath(base)))
        base = QDir(QFileInfo(FileName()).absolutePath()).filePath(base);
    return base.isEmpty() ? fileName : QDir::cleanPath(QDir(base).filePath(fileName));
}

// Only list sources are replaced; a project source returns null. The new source reads the returned
// control, so the caller holds that control while op runs.
std::unique_ptr<TFileListControl> TfrmOperation::SnapshotFiles(TOperationFindReplace& op) {
    auto* list = dynamic_cast<TListViewFileSource*>(op.Source.get());
    if (!list)
        return nullptr;
    auto control =
        std::make_unique<TRunListControl>(ListedNames(), frSelectFiles->FileListControl());
    auto snapshot = std::make_unique<TListViewFileSource>(control.get(), list->SectionName);
    snapshot->CurrentDir = list->CurrentDir;
    op.Source = std::move(snapshot);
    return control;
}

std::vector<std::string> TfrmOperation::ListedNames() const {
    std::vector<std::string> names;
    for (const QString& file : frSelectFiles->Files())
        names.push_back(file.toStdString());
    return names;
}

// Unlike ListedNames, each name is resolved with AnchoredName for the tools that take files
// outside a run.
std::vector<std::string> TfrmOperation::ListedFiles() const {
    std::vector<std::string> files;
    const QString dir = frSelectFiles->CurrentDir();
    for (const QString& file : frSelectFiles->Files())
        files.push_back(AnchoredName(file, dir).toStdString());
    return files;
}

void TfrmOperation::Execute(bool checkOnly) {
    // The progress page is shown even when a run is already going; that second request only beeps.
    pcMain->setCurrentWidget(tsProgress);
    if (running_) {
        Prompts().Beep();
        return;
    }
    running_ = true;
    // The folder change lasts until this method returns. The context, given closeAfterRun_, covers
    // a close requested during the run.
    const TDocumentDirScope inDocumentDir(FileName());
    TClosableContext<TContextFrProgress> ctx(*frProgressLog, closeAfterRun_);
    ctx.SetBusy(true);
    ctx.Clear();
    try {
        TOperationFindReplace op;
        ControlsToOperation(op);
        const auto files = SnapshotFiles(op);
        if (!op.Check(ctx)) {
            ctx.Log("Check failed");
        } else if (checkOnly) {
            ctx.Log("Check successful");
        } else if (op.Operation == opFind || op.ListOnly ||
                   Prompts().ConfirmOkCancel(this, QStringLiteral("This action will modify the "
                                                                  "selected forms.\nClick OK to "
                                                                  "proceed."))) {
            op.Execute(ctx);
        }
    } catch (const std::exception& e) {
        // Exceptions must not cross the event loop: they are logged and shown instead.
        try {
            LogException("TfrmOperation.Execute", e);
            if (!checkOnly)
                LogException("TfrmOperation.btnGoClick", e);
        } catch (const std::exception&) {
        }
        Prompts().Error(this, QString::fromStdString(e.what()));
    }
    // Busy is cleared and RunEnded called on every path, including after a caught exception.
    ctx.SetBusy(false);
    RunEnded();
}

void TfrmOperation::MakeProject() {
    pcMain->setCurrentWidget(tsProgress);
    if (running_) {
        Prompts().Beep();
        return;
    }
    running_ = true;
    const TDocumentDirScope inDocumentDir(FileName());
    TClosableContext<TContextFrProgressMulti> ctx(*frProgressLog, closeAfterRun_);
    ctx.SetBusy(true);
    ctx.Clear();
    try {
        TOperationFindReplace op;
        ControlsToOperation(op);
        const auto files = SnapshotFiles(op);
        if (!op.Check(ctx)) {
            ctx.Log("Check failed");
        } else {
            ctx.Log("Check successful");
            // Busy is off while the two dialogs wait. Cancelling either leaves an empty target, so
            // no project is written.
            ctx.SetBusy(false);
            TdlgMakeProject dialog(this);
            const QString target =
                Prompts().RunDialog(dialog) == QDialog::Accepted
                    ? Prompts().SaveFileName(this,
                                             {QStringLiteral("Save Project"),
                                              QStringLiteral("qlp"),
                                              QStringLiteral("Quillet Projects (*.qlp)|*.qlp"),
                                              {}})
                    : QString();
            if (!target.isEmpty()) {
                ctx.SetBusy(true);
                TProjectDocument project;
                project.CurrentDir = frSelectFiles->CurrentDir().toStdString();
                op.MakeProject = true;
                op.IncludeMatching = dialog.IncludeMatching();
                // The run only lists, so no form changes. AddToProject skips duplicates and keeps
                // first-seen order.
                op.ListOnly = true;
                op.AddToProject = [&project](const std::string& file) {
                    if (std::find(project.Files.begin(), project.Files.end(), file) ==
                        project.Files.end())
                        project.Files.push_back(file);
                };
                op.Execute(ctx);
                SaveProjectDocument(target.toStdString(), project);
                const size_t n = project.Files.size();
                // The count picks singular or plural, so one file logs "1 file".
                ctx.Log("Project \"" + target.toStdString() + "\" written with " +
                        std::to_string(n) + (n == 1 ? " file" : " files"));
            }
        }
    } catch (const std::exception& e) {
        try {
            LogException("TfrmOperation.MakeProject", e);
        } catch (const std::exception&) {
        }
        Prompts().Error(this, QString::fromStdString(e.what()));
    }
    ctx.SetBusy(false);
    RunEnded();
}

void TfrmOperation::RunEnded() {
    // A close asked for during the run is carried out from the event loop once this run's call has
    // returned. An MDI frame is closed when the window sits in one.
    running_ = false;
    if (closeAfterRun_)
        QTimer::singleShot(0, this, [this] {
            closeAfterRun_ = false;
            if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
                frame->close();
            else
                close();
        });
}

void TfrmOperation::closeEvent(QCloseEvent* event) {
    // Closing during a run is refused and recorded; RunEnded closes the window afterwards.
    if (running_) {
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    TfrmDocument::closeEvent(event);
}

void TfrmOperation::BrowseCommand() {
    const QList<QTreeWidgetItem*> chosen = frSelectFiles->lvFiles->selectedItems();
    if (chosen.isEmpty())
        return;
    // Only the first selected row is browsed, with its name resolved against the list's folder.
    ShowBrowse(AnchoredName(chosen.first()->text(0), frSelectFiles->CurrentDir()).toStdString());
}

void TfrmOperation::ExtractCommand(int mode) {
    // With an empty list the command does nothing.
    if (frSelectFiles->RowCount() > 0)
        ShowExtractText(ListedFiles(), mode);
}

void TfrmOperation::DatabaseDisplayTextsCommand() {
    if (frSelectFiles->RowCount() > 0)
        ShowDatabaseDisplayTexts(this, ListedFiles(), *frProgressLog);
}

void TfrmOperation::BatchCompileCommand() {
    std::unique_ptr<TFileSource> source;
    const QString project = edProjectFile->text().trimmed();
    // As in ControlsToOperation, a named project file wins over the file list. The list's names
    // are resolved with ListedFiles.
    if (!project.isEmpty()) {
        source = std::make_unique<TProjectFileSource>(project.toStdString());
    } else {
        auto list = std::make_unique<TListViewFileSource>();
        for (const std::string& file : ListedFiles())
            list->AddFile(file);
        source = std::move(list);
    }
    ShowBatchCompile(std::move(source), edConnect->text().trimmed().toStdString());
}

void TfrmOperation::SaveDocument() {
    setWindowTitle(QStringLiteral("Operation ") + FileName());
    // Written as a new file that replaces the old one when complete, as the command line's
    // -save does: keys of settings no longer chosen do not linger.
    const std::string file = FileName().toStdString();
    // The temporary is removed first so the storage starts from an empty file.
    const std::string temporary = file + ".qlt-new";
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
    {
        TOperationFindReplace op;
        ControlsToOperation(op);
        TNvIniStorage storage(temporary);
        op.SaveTo(storage);
    }
    std::filesystem::rename(temporary, file, ec);
    // If the rename fails, the temporary is removed, the error shown, and the base save skipped.
    if (ec) {
        std::filesystem::remove(temporary, ec);
        Prompts().Error(this, QStringLiteral("Cannot write ") + FileName() + QStringLiteral(": ") +
                                  QString::fromStdString(ec.message()));
        return;
    }
    TfrmDocument::SaveDocument();
}

void TfrmOperation::LoadDocument(const QString& fileName) {
    {
        TNvIniStorage storage(fileName.toStdString());
        TOperationFindReplace op;
        // The selection is attached before loading so the document's element choice fills the
        // frame's own selection.
        op.Selection = frElementSelection->Selection.get();
        // A document of another library was refused by the main window already; one without
        // a library names no settings of this adapter, and the window stays empty.
        if (op.LoadFrom(storage))
            OperationToControls(op);
    }
    // The base load and the title run even when LoadFrom refused the document and the controls
    // stayed empty.
    TfrmDocument::LoadDocument(fileName);
    setWindowTitle(QStringLiteral("Operation ") + fileName);
}

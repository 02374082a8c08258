#include "ui/frm_operation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSaveFile>
#include <QVBoxLayout>
#include <filesystem>

#include "core/nv_storage.h"
#include "operations/file_source.h"
#include "operations/operation_find_replace.h"
#include "platform/exception_log.h"
#include "ui/fr_progress_log.h"
#include "ui/prompts.h"

namespace {

// File names of the document's list are relative to the document's folder, so that the run
// does not depend on the program's current directory.
void AnchorFiles(TOperationFindReplace& op, const QString& documentFile) {
    auto* list = dynamic_cast<TListViewFileSource*>(op.Source.get());
    if (!list)
        return;
    const std::filesystem::path base =
        list->CurrentDir.empty()
            ? std::filesystem::path(QFileInfo(documentFile).absolutePath().toStdString())
            : std::filesystem::path(list->CurrentDir);
    auto anchored = std::make_unique<TListViewFileSource>(nullptr, list->SectionName);
    anchored->CurrentDir = list->CurrentDir;
    for (int i = 0; i < list->Count(); ++i) {
        const std::filesystem::path file(list->GetFile(i));
        anchored->AddFile(file.is_absolute() ? file.string()
                                             : (base / file).lexically_normal().string());
    }
    op.Source = std::move(anchored);
}

}  // namespace

TfrmOperation::TfrmOperation(QWidget* parent) : TfrmDocument(parent) {
    setObjectName(QStringLiteral("frmOperation"));
    setWindowTitle(QStringLiteral("New Operation"));
    lblDescription = new QLabel(this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    frProgressLog = new TfrProgressLog(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblDescription);
    layout->addWidget(frProgressLog, 1);
    resize(600, 420);

    mnOperation = new QMenu(QStringLiteral("&Operation"), this);
    mnOperation->setObjectName(QStringLiteral("mnOperation"));
    QAction* miExecute = mnOperation->addAction(QStringLiteral("&Execute"), this,
                                                &TfrmOperation::Execute);
    miExecute->setObjectName(QStringLiteral("miExecute"));
    miExecute->setShortcut(QKeySequence(Qt::Key_F9));
}

void TfrmOperation::SaveDocument() {
    // The document is written back as it was read; the editor of its settings writes more.
    if (!source_.isNull()) {
        QSaveFile file(FileName());
        const QByteArray bytes = source_.toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            Prompts().Error(this, QStringLiteral("Cannot write ") + FileName() +
                                      QStringLiteral(": ") + file.errorString());
    }
    TfrmDocument::SaveDocument();
    setWindowTitle(QStringLiteral("Operation ") + FileName());
}

void TfrmOperation::LoadDocument(const QString& fileName) {
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly))
        source_ = QString::fromUtf8(file.readAll());
    TNvIniStorage storage(fileName.toStdString());
    TOperationFindReplace op;
    op.LoadFrom(storage);
    lblDescription->setText(QString::fromStdString(op.Description));
    TfrmDocument::LoadDocument(fileName);
    setWindowTitle(QStringLiteral("Operation ") + fileName);
}

void TfrmOperation::Execute() {
    TContextFrProgress ctx(*frProgressLog);
    ctx.SetBusy(true);
    ctx.Clear();
    try {
        TOperationFindReplace op;
        if (!FileName().isEmpty()) {
            TNvIniStorage storage(FileName().toStdString());
            op.LoadFrom(storage);
            AnchorFiles(op, FileName());
        }
        if (!op.Check(ctx)) {
            ctx.Log("Check failed");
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
        } catch (const std::exception&) {
        }
        Prompts().Error(this, QString::fromStdString(e.what()));
    }
    ctx.SetBusy(false);
}

/*
 * Message boxes, file dialogs, URL opening and beeps go through the TUiPrompts reached by
 * Prompts(). That is a test replacement when SetPromptsForTesting installed one, otherwise a real
 * instance created on first use. Message boxes use the application name as caption. File dialogs
 * are set up from a TFileDialogSpec whose filter uses the pipe-separated description/pattern form,
 * which QtNameFilters converts to Qt's filter list. SaveTextAs joins the save prompt with an
 * all-or-nothing write and reports failures through Prompts().Error.
 */
#include "ui/prompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QSaveFile>
#include <QUrl>

namespace {

TUiPrompts& RealPrompts() {
    static TUiPrompts prompts;
    return prompts;
}

// Not owned; passing nullptr to SetPromptsForTesting goes back to the real prompts.
TUiPrompts* current = nullptr;

QString Caption() { return QApplication::applicationName(); }

void PrepareDialog(QFileDialog& dialog, const TFileDialogSpec& spec) {
    dialog.setWindowTitle(spec.Title);
    dialog.setNameFilters(QtNameFilters(spec.Filter).split(QStringLiteral(";;")));
    dialog.setDefaultSuffix(spec.DefaultExt);
    if (!spec.FileName.isEmpty())
        dialog.selectFile(spec.FileName);
}

}  // namespace

TUiPrompts& Prompts() { return current ? *current : RealPrompts(); }

void SetPromptsForTesting(TUiPrompts* prompts) { current = prompts; }

QString QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Reads the parts as description/pattern pairs; a trailing unpaired part is ignored. "Text
    // Files (*.txt)|*.TXT|All Files (*.*)|*.*" becomes "Text Files (*.TXT);;All Files (*.*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Qt reads the patterns from the parentheses, so they get the real pattern list.
        QString description = parts[i];
        const qsizetype paren = description.lastIndexOf(QStringLiteral(" ("));
        // Drops the description's own parenthesised patterns; paren > 0 leaves a description
        // starting with " (" as it is.
        if (paren > 0)
            description.truncate(paren);
        QString patterns = parts[i + 1];
        // Semicolon-separated patterns become space-separated, the separator Qt expects inside the
        // parentheses.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

void TUiPrompts::Information(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, Caption(), text);
}

void TUiPrompts::Warning(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, Caption(), text);
}

void TUiPrompts::Error(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, Caption(), text);
}

bool TUiPrompts::ConfirmOkCancel(QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, Caption(), text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
}

TAnswer TUiPrompts::AskYesNoCancel(QWidget* parent, const QString& text) {
    switch (QMessageBox::question(parent, Caption(), text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Yes)) {
        case QMessageBox::Yes:
            return TAnswer::Yes;
        case QMessageBox::No:
            return TAnswer::No;
        // Cancel and any other dismissal of the box both give Cancel.
        default:
            return TAnswer::Cancel;
    }
}

QString TUiPrompts::SaveFileName(QWidget* parent, const TFileDialogSpec& spec) {
    QFileDialog dialog(parent);
    PrepareDialog(dialog, spec);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An empty name means cancelled; SaveTextAs tests for it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void SaveTextAs(QWidget* parent, const TFileDialogSpec& spec, const QString& text,
                const QString& errorLead) {
    const QString name = Prompts().SaveFileName(parent, spec);
    if (name.isEmpty())
        return;
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file
    // unchanged.
    QSaveFile file(name);
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    // Short-circuits at the first failing step (open, short write or commit), and errorString
    // describes that step.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        Prompts().Error(parent, errorLead + name + QStringLiteral(": ") + file.errorString());
}

QStringList TUiPrompts::OpenFileNames(QWidget* parent, const TFileDialogSpec& spec) {
    QFileDialog dialog(parent);
    PrepareDialog(dialog, spec);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // A cancelled dialog gives an empty list.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

void TUiPrompts::OpenUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

void TUiPrompts::Beep() { QApplication::beep(); }

int TUiPrompts::RunDialog(QDialog& dialog) { return dialog.exec(); }

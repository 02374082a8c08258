#pragma once

// Every message box, file dialog, beep and browser call of the windows goes through one
// TUiPrompts, so that tests answer them instead of a user.

#include <QString>
#include <QStringList>

class QDialog;
class QUrl;
class QWidget;

enum class TAnswer { Yes, No, Cancel };

// A file dialog's settings in the program's own terms ("Text files (*.txt)|*.txt|...").
struct TFileDialogSpec {
    QString Title;
    QString DefaultExt;  // without the dot
    QString Filter;      // description|patterns pairs, joined by "|"
    QString FileName;    // the proposed name
};

class TUiPrompts {
  public:
    virtual ~TUiPrompts() = default;

    virtual void Information(QWidget* parent, const QString& text);
    virtual void Warning(QWidget* parent, const QString& text);
    virtual void Error(QWidget* parent, const QString& text);
    // True for OK.
    virtual bool ConfirmOkCancel(QWidget* parent, const QString& text);
    virtual TAnswer AskYesNoCancel(QWidget* parent, const QString& text);
    // The chosen file, or empty when the dialog was cancelled. Asks before overwriting.
    virtual QString SaveFileName(QWidget* parent, const TFileDialogSpec& spec);
    // The chosen existing files, or none when cancelled.
    virtual QStringList OpenFileNames(QWidget* parent, const TFileDialogSpec& spec);
    virtual void OpenUrl(const QUrl& url);
    virtual void Beep();
    // Shows a modal dialog; the dialog's result code.
    virtual int RunDialog(QDialog& dialog);
};

TUiPrompts& Prompts();
// Puts `prompts` in place (null restores the real ones); the caller keeps ownership.
void SetPromptsForTesting(TUiPrompts* prompts);

// Asks for a file name with `spec` and writes `text` and a final line break into it as UTF-8,
// replacing the file only once all is written. A failure is shown as `errorLead` + the name +
// ": " + the reason. Nothing happens when no name is chosen.
void SaveTextAs(QWidget* parent, const TFileDialogSpec& spec, const QString& text,
                const QString& errorLead);

// "Text files (*.txt)|*.txt|All files (*.*)|*.*" as a Qt name filter list.
QString QtNameFilters(const QString& filter);

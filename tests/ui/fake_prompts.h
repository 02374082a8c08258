/*
 * Stands in for the user behind the UI prompts. Construction installs the object as the prompts
 * hook through SetPromptsForTesting, and destruction removes it. Every message, question, save
 * dialog, URL, beep and dialog run is recorded in a public field. Every answer comes from a public
 * field that the test sets before the code under test asks.
 */
#pragma once

// Answers the windows' questions and dialogs in place of a user and records what was shown.

#include <QDialog>
#include <QStringList>
#include <QUrl>
#include <functional>

#include "ui/prompts.h"

class TFakePrompts : public TUiPrompts {
  public:
    TFakePrompts() { SetPromptsForTesting(this); }
    ~TFakePrompts() override { SetPromptsForTesting(nullptr); }

    void Information(QWidget*, const QString& text) override { Messages << text; }
    void Warning(QWidget*, const QString& text) override { Messages << text; }
    void Error(QWidget*, const QString& text) override { Messages << text; }
    bool ConfirmOkCancel(QWidget*, const QString& text) override {
        Questions << text;
        return ConfirmAnswer;
    }
    TAnswer AskYesNoCancel(QWidget*, const QString& text) override {
        Questions << text;
        return YesNoCancelAnswer;
    }
    // The spec is recorded so tests can check the default extension and filter; an empty
    // SaveAnswer acts as a cancelled dialog.
    QString SaveFileName(QWidget*, const TFileDialogSpec& spec) override {
        SaveDialogs << spec;
        return SaveAnswer;
    }
    // Open dialogs are not recorded; the preset list of file names is returned as the user's
    // choice.
    QStringList OpenFileNames(QWidget*, const TFileDialogSpec&) override { return OpenAnswer; }
    void OpenUrl(const QUrl& url) override { Urls << url; }
    void Beep() override { ++Beeps; }
    int RunDialog(QDialog& dialog) override {
        ++Dialogs;
        // Without an OnDialog handler every dialog is rejected at once and is never shown modally.
        return OnDialog ? OnDialog(dialog) : QDialog::Rejected;
    }

    QStringList Messages;
    QStringList Questions;
    QList<TFileDialogSpec> SaveDialogs;
    QList<QUrl> Urls;
    int Beeps = 0;
    int Dialogs = 0;

    bool ConfirmAnswer = true;
    TAnswer YesNoCancelAnswer = TAnswer::Cancel;
    QString SaveAnswer;
    QStringList OpenAnswer;
    std::function<int(QDialog&)> OnDialog;
};

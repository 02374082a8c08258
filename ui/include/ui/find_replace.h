#pragma once

// The find and replace dialog as a component: it gives a multi-line text a modeless "Find" or
// "Find & Replace" dialog with histories of searched and replacing texts, and searches and
// replaces in a QPlainTextEdit itself when its owner sets no handlers. TTolmIniFile keeps the
// dialog's place, options and histories.

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "ui/find_search.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TTolmIniFile : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // The file: FileName with ".ini" when it has no extension, or the program's name with
    // ".ini"; a bare name lies in the folder of the program's settings.
    QString Path() const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    void WriteBool(const QString& section, const QString& key, bool value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteString(const QString& section, const QString& key, const QString& value);

    QString FileName;
};

enum class TFindStyle { frFind, frFindReplace };

class TdlgFindReplace : public QDialog {
    Q_OBJECT
  public:
    explicit TdlgFindReplace(QWidget* parent);

    void SetStyle(TFindStyle style);

    QLabel* lblFind;
    QComboBox* cbFind;
    QLabel* lblReplace;
    QComboBox* cbReplace;
    QPushButton* btnFindNext;
    QPushButton* btnReplace;
    QPushButton* btnReplaceAll;
    QPushButton* btnHelp;
    QPushButton* btnCancel;
    QCheckBox* chkWholeWord;
    QCheckBox* chkMatchCase;
    QGroupBox* gbDirection;
    QRadioButton* rbUp;
    QRadioButton* rbDown;
};

class TTolmFindReplace : public QObject {
    Q_OBJECT
  public:
    // `owner`: the window the dialog belongs to.
    explicit TTolmFindReplace(QWidget* owner);
    ~TTolmFindReplace() override;

    // Prepares the dialog from the options and the target's selection and shows it.
    void Execute();
    // Find style; shows the dialog when there is nothing to find, else finds the next match.
    void FindNext();
    // Hides the dialog, storing its state in the INI file when there is one.
    void HideDialog();

    void SetTolmIniFile(TTolmIniFile* file) { iniFile_ = file; }
    TTolmIniFile* TolmIniFile() const { return iniFile_; }

    TFindStyle Style = TFindStyle::frFind;
    TFindOptions Options = frDown;
    QString HelpContext;
    QString FindText;
    QString ReplaceText;
    QStringList FindHistory;
    QStringList ReplaceHistory;
    int HistorySize = 20;
    QPlainTextEdit* Target = nullptr;
    QString IniSection;
    std::function<void()> OnFind;
    std::function<void()> OnReplace;

    TdlgFindReplace* Dialog() const { return dialog_; }

  private:
    void FirstShow();
    // The find buttons act only while there is a text to find.
    void EnableFindButtons();
    QString Section() const;
    void RecordFind();
    void RecordReplace();
    void ReadChecks();
    void OnButton(TFindOptions flag);
    void BuiltInSearch();
    void ReplaceAll(QPlainTextEdit* memo);
    void SearchDown(QPlainTextEdit* memo);
    void SetHistory(QComboBox* list, const QStringList& history);

    TdlgFindReplace* dialog_;
    QPointer<TTolmIniFile> iniFile_;
    bool shownBefore_ = false;
};

#pragma once

// The settings of the display-texts script: table, form name source, language code, CREATE
// and DELETE statements, over the list of the files the script covers. The settings of the
// last accepted run are offered again.

#include <QDialog>
#include <string>
#include <vector>

#include "operations/database_display_texts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TdlgDatabaseDisplayTextOptions : public QDialog {
    Q_OBJECT
  public:
    explicit TdlgDatabaseDisplayTextOptions(QWidget* parent = nullptr);

    // Shows `files` in "File(s)", one per line.
    void SetFiles(const std::vector<std::string>& files);
    // Puts `options` into the controls.
    void SetOptions(const TDatabaseDisplayTextOptions& options);

    // The settings taken from the controls on OK, trimmed.
    TDatabaseDisplayTextOptions Options;

    QLineEdit* edTableName;
    QComboBox* cbFormName;
    QLineEdit* edLanguageCode;
    QCheckBox* cbGenCreate;
    QCheckBox* cbGenDelete;
    QPlainTextEdit* memoFiles;
    QLabel* lblTableNameError;
    QPushButton* btnOk;
    QPushButton* btnCancel;

  public slots:
    void accept() override;

  private:
    // "OK" only for a table name that the script may write.
    void UpdateOk();
};

#pragma once

// TdlgMakeProject ("Make Project"): whether a project is made of the files that match an
// operation's criteria or of those that do not.

#include <QDialog>

class QDialogButtonBox;
class QPushButton;
class QRadioButton;

class TdlgMakeProject : public QDialog {
    Q_OBJECT
  public:
    explicit TdlgMakeProject(QWidget* parent = nullptr);

    // True when "Include all files matching the criteria" is chosen.
    bool IncludeMatching() const;

    QRadioButton* rbMatching;
    QRadioButton* rbNotMatching;
    QDialogButtonBox* buttons;
    QPushButton* btnOK;
};

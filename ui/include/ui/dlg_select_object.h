#pragma once

// TdlgSelectObject ("Select Object"): picks an object in a form module from the module's
// object tree.

#include <QDialog>
#include <QString>
#include <cstdint>

class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

class TdlgSelectObject : public QDialog {
    Q_OBJECT
  public:
    explicit TdlgSelectObject(QWidget* parent = nullptr);

    // Runs the file dialog and, on OK, loads the chosen module.
    void ChooseFile();
    // Shows the object tree of `fileName` (a module that cannot be read leaves what the walk
    // produced, usually nothing).
    void LoadForm(const QString& fileName);

    // Valid after OK.
    QString FileName;
    int32_t ObjType = 0;
    QString ObjName;

    QLineEdit* edForm;
    QToolButton* btnForm;
    QTreeWidget* tvObjects;
    QLineEdit* edSelected;
    QDialogButtonBox* buttons;
    QPushButton* btnOK;

  private:
    void NodeChosen();
};

#pragma once

// TdlgSelectOlbObject ("Select OLB Object"): picks an object in an object library, from all of
// the library's objects or from one of its tabs. The library stays open while it is shown.

#include <QDialog>
#include <QString>
#include <cstdint>

#include "platform/com.h"
#include "typelib/qlt_interfaces.h"

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

class TdlgSelectOlbObject : public QDialog {
    Q_OBJECT
  public:
    explicit TdlgSelectOlbObject(QWidget* parent = nullptr);
    ~TdlgSelectOlbObject() override;

    // Closes an open library, runs the file dialog and, on OK, opens the chosen library.
    void ChooseFile();
    // Releases the open library and opens `fileName`: its tabs and "(all tabs)"'s objects are
    // listed, or a message names the error and the lists stay empty.
    void OpenLibrary(const QString& fileName);
    bool IsLibraryOpen() const { return static_cast<bool>(library_); }

    // Valid after OK.
    QString FileName;
    int32_t ObjType = 0;
    QString ObjName;

    QLineEdit* edLibrary;
    QToolButton* btnLibrary;
    QComboBox* cbTab;
    QListWidget* lbObjects;
    QLineEdit* edSelected;
    QDialogButtonBox* buttons;
    QPushButton* btnOK;

  protected:
    void done(int result) override;

  private:
    void CloseLibrary();
    void ShowObjects();
    void EntryChosen();
    // The tab named `name`, or the library itself for "(all tabs)" (index 0).
    TComPtr<IQltObject> Container();
    TComPtr<IQltObject> ObjectAt(IQltObject* container, int32_t pos);

    TComPtr<IQltFileObject> library_;
};

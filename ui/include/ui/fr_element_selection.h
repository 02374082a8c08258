#pragma once

// TfrElementSelection: the properties an operation visits, per object type or for all types,
// of one data type. It owns the element selection that operations built by its host borrow,
// shows the marks of the chosen type in a check list and every selected pair in a sorted list.

#include <memory>

#include "operations/element_selection.h"
#include "ui/frm_document.h"

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTreeWidget;

class TfrElementSelection : public TfrDocumentBase {
    Q_OBJECT
  public:
    // `sorted`: the type list and the check list in name order (else in catalogue order).
    explicit TfrElementSelection(QWidget* parent = nullptr, bool sorted = false);
    ~TfrElementSelection() override;

    // Writes the shown check marks into Selection and updates the data type radios.
    void CommitChecks();
    // Rebuilds the selected-properties list from Selection without writing the shown marks
    // back; for hosts after a document filled Selection.
    void RefreshSelectedList();
    // 1 Boolean, 2 Numeric, 3 Text.
    int DataType() const { return fDataType_; }
    // Checks the radio of `dataType` and applies it as a click does.
    void SetDataType(int dataType);
    // While locked, the data type radios are enabled only when no property is selected.
    void SetLockDataType(bool lock);

    bool IsModified() const override;
    void ClearModified() override;

    // The type code and name of type list entry `index` (entry 0 is "(all types)", code 0).
    int TypeCodeAt(int index) const;

    std::unique_ptr<TElementSelection> Selection;

    QLabel* lblDataType;
    QRadioButton* rbText;
    QRadioButton* rbNumeric;
    QRadioButton* rbBoolean;
    QLabel* lblObjectType;
    QComboBox* cbObjectType;
    QListWidget* liObjEls;
    QPushButton* btnReset;
    QPushButton* btnSet;
    QPushButton* btnResetAll;
    QPushButton* btnSetAll;
    QSplitter* splitter;
    QLabel* lblSelected;
    QTreeWidget* lvProps;

  signals:
    void DataTypeChanged(int dataType);

  private:
    void FillTypes();
    // The type list changed: writes the shown marks back and shows the chosen type's marks.
    void TypeChanged();
    void CheckToggled(QListWidgetItem* item);
    void RunButton(void (TfrElementSelection::*change)(int typeCode));
    void ResetType(int typeCode);
    void SetType(int typeCode);
    void ResetAll(int typeCode);
    void SetAll(int typeCode);
    void RebuildSelectedList();
    void AddSelectedRow(const QString& typeName, const QString& propName);
    void PropsRowChosen();
    void DataTypeClicked();
    void UpdateDataTypeRadios();

    int fDataType_ = 3;
    int fShownType_ = -1;
    bool fLockDataType_ = true;
    bool sorted_;
    bool filling_ = false;
};

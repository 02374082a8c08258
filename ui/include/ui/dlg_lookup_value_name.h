#pragma once

// TdlgLookupValueName: picks a named value of a numeric property ("Lookup Value Name").

#include <QDialog>
#include <cstdint>

class QComboBox;
class QDialogButtonBox;
class QPushButton;
class QTreeWidget;

class TdlgLookupValueName : public QDialog {
    Q_OBJECT
  public:
    explicit TdlgLookupValueName(QWidget* parent = nullptr);

    // `propNo` >= 0: that property alone; -1: every numeric property with a name for the value
    // 0. The first property is chosen and its values are shown.
    void Setup(int32_t propNo);

    // The chosen value; valid after OK.
    int32_t Value = 0;

    QComboBox* cbProperty;
    QTreeWidget* lvValues;
    QDialogButtonBox* buttons;
    QPushButton* btnOK;

  private:
    void ShowValues();
};

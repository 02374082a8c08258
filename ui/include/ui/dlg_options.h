#pragma once

// The choice of the Oracle Forms version: "(Demo)" and every registered adapter.

#include <QDialog>
#include <string>

#include "client/adapter_choice.h"

class QComboBox;
class QPushButton;

class TdlgOptions : public QDialog {
    Q_OBJECT
  public:
    explicit TdlgOptions(QWidget* parent = nullptr);

    // The adapter chosen by OK: the selected entry's class identifier, or the adapter selected
    // before when "(Demo)" or the current one is chosen.
    const std::string& ChosenAdapter() const { return chosen_; }

    void accept() override;

    QComboBox* cbQltOpenApi;
    QPushButton* btnOK;
    QPushButton* btnCancel;

  private:
    TAdapterList list_;
    std::string chosen_;
};

/*
 * Lets the user pick which Open API adapter to use from the list FillAdapterList builds around the
 * currently selected adapter. The constructor keeps that selection in chosen_ and shows list_'s
 * entries with list_.Selected as the current row. accept passes the chosen row, together with the
 * previous choice, to ChosenAdapter and keeps the result in chosen_ for the caller to read.
 */
#include "ui/dlg_options.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/qlt_open_api.h"
#include "ui/ui_help.h"

TdlgOptions::TdlgOptions(QWidget* parent) : QDialog(parent), chosen_(SelectedAdapter()) {
    setObjectName(QStringLiteral("dlgOptions"));
    setWindowTitle(QStringLiteral("Options"));
    auto* label = new QLabel(QStringLiteral("Oracle Forms &Version"), this);
    cbQltOpenApi = new QComboBox(this);
    cbQltOpenApi->setObjectName(QStringLiteral("cbQltOpenApi"));
    cbQltOpenApi->setMinimumWidth(249);
    label->setBuddy(cbQltOpenApi);
    list_ = FillAdapterList(chosen_);
    for (const auto& entry : list_.Entries)
        cbQltOpenApi->addItem(QString::fromStdString(entry.Text));
    // list_.Selected is a size_t index into Entries, converted for the combo.
    cbQltOpenApi->setCurrentIndex(static_cast<int>(list_.Selected));

    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QDialogButtonBox::Ok);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(cbQltOpenApi);
    layout->addSpacing(16);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    InstallHelpKey(this);
}

void TdlgOptions::accept() {
    const int index = cbQltOpenApi->currentIndex();
    // currentIndex is -1 only when the combo is empty; chosen_ then keeps the adapter it started
    // with.
    if (index >= 0)
        chosen_ = ::ChosenAdapter(list_, static_cast<size_t>(index), chosen_);
    QDialog::accept();
}

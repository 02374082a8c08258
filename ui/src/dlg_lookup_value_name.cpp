/*
 * Lets the user pick a named value of a numeric property through the Open API. Setup fills the
 * property combo with either one given property or every numeric property that has a name and a
 * name for value 0. ShowValues then lists that property's value names until the first empty one.
 * Selecting a row stores its number in Value and enables OK; activating a row accepts.
 */
#include "ui/dlg_lookup_value_name.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/qlt_open_api.h"
#include "ui/ui_help.h"

TdlgLookupValueName::TdlgLookupValueName(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgLookupValueName"));
    setWindowTitle(QStringLiteral("Lookup Value Name"));
    cbProperty = new QComboBox(this);
    cbProperty->setObjectName(QStringLiteral("cbProperty"));
    cbProperty->setMaxVisibleItems(20);
    auto* lblProperty = new QLabel(QStringLiteral("&Property"), this);
    lblProperty->setBuddy(cbProperty);
    lvValues = new QTreeWidget(this);
    lvValues->setObjectName(QStringLiteral("lvValues"));
    lvValues->setHeaderLabels({QStringLiteral("Value Name"), QStringLiteral("Value")});
    lvValues->setColumnWidth(0, 185);
    lvValues->setRootIsDecorated(false);
    lvValues->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* lblValues = new QLabel(QStringLiteral("&Values"), this);
    lblValues->setBuddy(lvValues);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnOK = buttons->button(QDialogButtonBox::Ok);
    btnOK->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblProperty);
    layout->addWidget(cbProperty);
    layout->addWidget(lblValues);
    layout->addWidget(lvValues, 1);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(cbProperty, &QComboBox::currentIndexChanged, this, &TdlgLookupValueName::ShowValues);
    connect(lvValues, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Clearing the list reports a null current item, which disables OK but leaves Value at its
        // last number.
        if (item)
            Value = item->data(0, Qt::UserRole).toInt();
        btnOK->setEnabled(item != nullptr);
    });
    connect(lvValues, &QTreeWidget::itemActivated, this, [this] {
        if (btnOK->isEnabled())
            accept();
    });
    InstallHelpKey(this);
    setFixedSize(360, 400);
}

void TdlgLookupValueName::Setup(int32_t propNo) {
    TQltOpenApi& api = QltOpenApi();
    // Blocks currentIndexChanged while the combo is rebuilt, so ShowValues runs once at the end
    // instead of once per added item.
    const QSignalBlocker block(cbProperty);
    cbProperty->clear();
    // A non-negative propNo shows only that property, with no check of its type or value names.
    if (propNo >= 0) {
        cbProperty->addItem(QString::fromStdString(api.GetFPName(propNo)), propNo);
    } else {
        const int32_t max = api.GetFPMax();
        for (int32_t prop = 0; prop <= max; ++prop) {
            if (api.GetFPType(prop) != qptNumeric)
                continue;
            const std::string name = api.GetFPName(prop);
            // Properties without a name, or whose value 0 has no name, are left out because their
            // value list would start empty.
            if (!name.empty() && !api.GetFPValueName(prop, 0).empty())
                cbProperty->addItem(QString::fromStdString(name), prop);
        }
    }
    // On an empty combo, index -1 makes ShowValues return early and leave the list empty.
    cbProperty->setCurrentIndex(cbProperty->count() > 0 ? 0 : -1);
    ShowValues();
}

void TdlgLookupValueName::ShowValues() {
    lvValues->clear();
    btnOK->setEnabled(false);
    if (cbProperty->currentIndex() < 0)
        return;
    const int32_t prop = cbProperty->currentData().toInt();
    // Value names are read by number from 0 until the first empty one; the 100000 bound ends the
    // loop if no empty name ever comes.
    for (int32_t n = 0; n < 100000; ++n) {
        const std::string name = QltOpenApi().GetFPValueName(prop, n);
        if (name.empty())
            break;
        auto* item =
            new QTreeWidgetItem(lvValues, {QString::fromStdString(name), QString::number(n)});
        // The number is kept in UserRole so the selection handler reads it back without parsing
        // the second column.
        item->setData(0, Qt::UserRole, n);
    }
}

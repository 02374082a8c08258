/*
 * Asks whether a project should include the files that match the criteria or those that do not.
 * Neither radio button starts checked, so OK stays disabled until one is toggled. IncludeMatching
 * then reports whether the first button was chosen.
 */
#include "ui/dlg_make_project.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/ui_help.h"

TdlgMakeProject::TdlgMakeProject(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgMakeProject"));
    setWindowTitle(QStringLiteral("Make Project"));
    rbMatching = new QRadioButton(QStringLiteral("Include all files &matching the criteria"), this);
    rbMatching->setObjectName(QStringLiteral("rbMatching"));
    rbNotMatching =
        new QRadioButton(QStringLiteral("Include all files &NOT matching the criteria"), this);
    rbNotMatching->setObjectName(QStringLiteral("rbNotMatching"));
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnOK = buttons->button(QDialogButtonBox::Ok);
    btnOK->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rbMatching);
    layout->addWidget(rbNotMatching);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (QRadioButton* rb : {rbMatching, rbNotMatching})
        connect(rb, &QRadioButton::toggled, btnOK, [this] { btnOK->setEnabled(true); });
    InstallHelpKey(this);
    // Fixed at the layout's preferred size, but at least 340 pixels wide.
    setFixedSize(sizeHint().expandedTo(QSize(340, 0)));
}

bool TdlgMakeProject::IncludeMatching() const {
    return rbMatching->isChecked();
}

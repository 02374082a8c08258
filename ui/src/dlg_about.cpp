/*
 * Builds a fixed-size About dialog that shows the program's version resource, the Open API
 * version, a usage hint and a link to the help page. The constructor reads the version data from
 * the running executable's file, frames each text block with Framed, and stacks the frames, the
 * link and an OK button vertically. All widgets are parented to the dialog, so Qt deletes them
 * with it.
 */
#include "ui/dlg_about.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "client/qlt_open_api.h"
#include "platform/version_info.h"
#include "ui/ui_help.h"

namespace {

// Wraps content in an untitled group box with a horizontal layout. The optional beside widget,
// such as the icon, goes first and is aligned to the top. The content gets stretch 1, so it takes
// the remaining width. The layout reparents both widgets into the box.
QGroupBox* Framed(QWidget* parent, QWidget* content, QWidget* beside = nullptr) {
    auto* box = new QGroupBox(parent);
    auto* layout = new QHBoxLayout(box);
    if (beside)
        layout->addWidget(beside, 0, Qt::AlignTop);
    layout->addWidget(content, 1);
    return box;
}

}  // namespace

TdlgAbout::TdlgAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgAbout"));
    setWindowTitle(QStringLiteral("About Quillet"));
    // Reads the version fields from the executable file at run time. The three fields are joined
    // with blank lines between them.
    const TVersionInfo info = ReadVersionInfo(ExecutablePath());
    lblVersion = new QLabel(QString::fromStdString(info.description) + QStringLiteral("\n\nVersion ") +
                                QString::fromStdString(info.fileVersion) + QStringLiteral("\n\n") +
                                QString::fromStdString(info.copyright),
                            this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    auto* icon = new QLabel(this);
    icon->setPixmap(
        QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    lblOpenApiVersion = new QLabel(QStringLiteral("Open API Version ") +
                                       QString::fromStdString(OpenApiVersionText()),
                                   this);
    lblOpenApiVersion->setObjectName(QStringLiteral("lblOpenApiVersion"));
    auto* usage = new QLabel(QStringLiteral("Usage:\n\nqlt\nqlt filename"), this);
    lblLink = new QLabel(this);
    lblLink->setObjectName(QStringLiteral("lblLink"));
    // The page lies in the help folder beside the program, whose path means nothing to a
    // reader: the link names the page, and its tooltip tells where it is.
    lblLink->setText(QStringLiteral("<a href=\"about\">Quillet Homepage</a>"));
    lblLink->setToolTip(HelpUrl(QStringLiteral("about")).toLocalFile());
    lblLink->setCursor(Qt::PointingHandCursor);
    lblLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The href is not inspected: activating the link always opens the about help page.
    connect(lblLink, &QLabel::linkActivated, this, [] { OpenHelp(QStringLiteral("about")); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Framed(this, lblVersion, icon));
    layout->addWidget(Framed(this, lblOpenApiVersion));
    layout->addWidget(Framed(this, usage));
    layout->addWidget(lblLink);
    layout->addWidget(buttons);
    // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it and it
    // grows to fit longer version texts.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    InstallHelpKey(this);
}

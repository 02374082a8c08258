/*
 * Help pages are local HTML files in a help folder beside the executable, opened through
 * Prompts().OpenUrl. HelpUrl names the page after the context and adds a query with the open-API
 * version, the executable's file version and the context. InstallHelpKey binds F1 on a dialog to
 * the page named after the dialog's objectName.
 */
#include "ui/ui_help.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeySequence>
#include <QShortcut>
#include <QUrlQuery>
#include <QWidget>

#include "client/qlt_open_api.h"
#include "platform/version_info.h"
#include "ui/prompts.h"

namespace {

QString HelpDirectory() { return QCoreApplication::applicationDirPath() + QStringLiteral("/help"); }

}  // namespace

QUrl HelpUrl(const QString& context) {
    // Context "dlgX" gives the file <application dir>/help/dlgX.html.
    QUrl url = QUrl::fromLocalFile(QDir(HelpDirectory()).filePath(context + QStringLiteral(".html")));
    // Built by hand: the keys must stand in this order and the values as they are.
    const QString version = QString::fromStdString(ReadVersionInfo(ExecutablePath()).fileVersion);
    url.setQuery(QStringLiteral("openver=") + QString::fromStdString(OpenApiVersionText()) +
                 QStringLiteral("&ver=") + version + QStringLiteral("&ctx=") + context);
    return url;
}

void OpenHelp(const QString& context) { Prompts().OpenUrl(HelpUrl(context)); }

QUrl HomePageUrl() {
    return QUrl::fromLocalFile(QDir(HelpDirectory()).filePath(QStringLiteral("index.html")));
}

void InstallHelpKey(QWidget* dialog) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    // objectName is read at each key press, so a name set after installation is the one used.
    QObject::connect(shortcut, &QShortcut::activated, dialog,
                     [dialog] { OpenHelp(dialog->objectName()); });
}

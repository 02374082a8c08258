#pragma once

// The online help: local HTML pages in the folder "help" beside the program, one per help
// context (main, frmNvTextViewer, dlgOptions, dlgAbout, about, ...), and "index.html" as the
// product's home page.

#include <QString>
#include <QUrl>

class QWidget;

// The page of `context` with "?openver=<Open API version>&ver=<file version>&ctx=<context>".
QUrl HelpUrl(const QString& context);
// Opens HelpUrl(context) in the default browser.
void OpenHelp(const QString& context);
// The product's home page: the help folder's index page.
QUrl HomePageUrl();
// Lets key F1 in `dialog` open the help page named by the dialog's objectName.
void InstallHelpKey(QWidget* dialog);

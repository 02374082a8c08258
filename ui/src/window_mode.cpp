#include "ui/window_mode.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QStringList>
#include <clocale>
#include <cstdlib>
#include <iostream>

#include "client/notifier.h"
#include "ui/frm_main.h"
#include "ui/prompts.h"

void KeepEngineLocale() {
    std::setlocale(LC_ALL, "C");
    std::setlocale(LC_TIME, "");
}

void SetUpApplication() {
    KeepEngineLocale();
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    QApplication::setWindowIcon(QIcon::fromTheme(
        QStringLiteral("accessories-text-editor"),
        QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView)));
}

int RunWindowMode(int argc, char** argv) {
    // Without a display Qt would end the process before the shutdown lines.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("QT_QPA_PLATFORM")) {
        std::cerr << "qlt: there is no display for the window; run qlt -? for the command line."
                  << std::endl;
        return 0;
    }
    QApplication app(argc, argv);
    SetUpApplication();
    QStringList params;
    for (int i = 1; i < argc; ++i)
        params << QString::fromLocal8Bit(argv[i]);
    TfrmMain main(params);
    const TMessageHandler previous = SetMessageHandler(
        [](const std::string& text) { Prompts().Error(MainWindow(), QString::fromStdString(text)); });
    main.show();
    const int code = QApplication::exec();
    SetMessageHandler(previous);
    return code;
}

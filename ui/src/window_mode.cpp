/*
 * Starts the graphical mode: checks that a display exists, creates the application, collects
 * document arguments and runs the main window's event loop. During the loop RunMainWindow shows
 * messages as error boxes over the main window and restores the previous handler afterwards. With
 * start.Trace it switches trace channel 0 on and online before the loop and back afterwards.
 */
#include "ui/window_mode.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QTimer>
#include <clocale>
#include <cstdlib>
#include <iostream>

#include "client/notifier.h"
#include "core/trace.h"
#include "ui/frm_main.h"
#include "ui/prompts.h"

void KeepEngineLocale() {
    std::setlocale(LC_ALL, "C");
    // Everything stays in the "C" locale except time formatting, which follows the environment.
    std::setlocale(LC_TIME, "");
}

void SetUpApplication() {
    // Called after QApplication is constructed, which on Unix sets the locale from the
    // environment; this puts the "C" settings back.
    KeepEngineLocale();
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    QApplication::setWindowIcon(QIcon::fromTheme(
        QStringLiteral("accessories-text-editor"),
        QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView)));
}

int RunMainWindow(const QStringList& documents, const TWindowStart& start) {
    TfrmMain main(documents);
    const TMessageHandler previous = SetMessageHandler([](const std::string& text) {
        Prompts().Error(MainWindow(), QString::fromStdString(text));
    });
    if (start.Trace) {
        TraceSetChannel(0, true);
        TraceSetOffline(false);
    }
    main.show();
    // The trace window opens after the main window is shown.
    if (start.Trace)
        main.ToggleTraceWindow();
    // Once the loop runs, so that the main window stands behind the message boxes.
    QTimer::singleShot(0, &main, [&start] {
        for (const std::string& text : start.Messages)
            ShowMessage(text);
    });
    const int code = QApplication::exec();
    if (start.Trace) {
        // Tracing is switched off in the reverse order from how it was switched on.
        TraceSetOffline(true);
        TraceSetChannel(0, false);
    }
    SetMessageHandler(previous);
    return code;
}

int RunWindowMode(int argc, char** argv, const TWindowStart& start) {
    // Without a display Qt would end the process before the shutdown lines.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("QT_QPA_PLATFORM")) {
        for (const std::string& text : start.Messages)
            ShowMessage(text);
        std::cerr << "qlt: there is no display for the window; run qlt -? for the command line."
                  << std::endl;
        return 0;
    }
    QApplication app(argc, argv);
    SetUpApplication();
    QStringList documents;
    // With Trace set, the argument at index 1 is skipped, so documents start at index 2.
    for (int i = start.Trace ? 2 : 1; i < argc; ++i)
        documents << QString::fromLocal8Bit(argv[i]);
    return RunMainWindow(documents, start);
}

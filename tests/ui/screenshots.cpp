// Renders every window and dialog of the frame into PNG files:
// `ui_screenshots FOLDER SAMPLE.qlo light|dark [ADAPTER]`. With an adapter (its library's base
// name, as the command line's -adapter takes it), the operation window runs the sample first.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTimer>
#include <cstdio>

#include "client/adapter_choice.h"
#include "client/qlt_open_api.h"
#include "core/trace.h"
#include "ui/dlg_about.h"
#include "ui/dlg_options.h"
#include "ui/find_replace.h"
#include "ui/fr_progress_log.h"
#include "ui/frm_main.h"
#include "ui/frm_operation.h"
#include "ui/frm_rl_trace.h"
#include "ui/frm_text_viewer.h"
#include "ui/window_mode.h"

namespace {

QPalette DarkPalette() {
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(90, 160, 255));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    return p;
}

void Save(QWidget* widget, const QString& folder, const QString& name) {
    widget->show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!widget->grab().save(file))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    else
        std::printf("%s\n", qPrintable(file));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SetUpApplication();
    if (argc < 3) {
        std::fprintf(stderr, "usage: ui_screenshots FOLDER SAMPLE.qlo light|dark [ADAPTER]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString sample = QString::fromLocal8Bit(argv[2]);
    const bool dark = argc > 3 && QByteArray(argv[3]) == "dark";
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (dark)
        QApplication::setPalette(DarkPalette());
    const QString suffix = dark ? QStringLiteral("-dark") : QString();
    QDir().mkpath(folder);

    ReadSelection();
    if (argc > 4)
        SetSelectedAdapter(FindAdapter(argv[4]).ClassId);
    CreateQltOpenApi();
    {
        TfrmMain main({sample});
        main.resize(900, 620);
        main.show();
        auto* operation = qobject_cast<TfrmOperation*>(main.ActiveChild());
        if (operation) {
            main.mdiArea->currentSubWindow()->showMaximized();
            operation->Execute();
            operation->frProgressLog->lbLog->setCurrentRow(0);
        }
        Save(&main, folder, QStringLiteral("main-window") + suffix);
        if (operation) {
            operation->frProgressLog->rbText->click();
            Save(&main, folder, QStringLiteral("progress-log-text") + suffix);
        }

        auto* viewer = new TfrmNvTextViewer;
        viewer->setWindowTitle(QStringLiteral("Trigger Text of WHEN-VALIDATE-ITEM"));
        viewer->SetText(QStringLiteral("begin\n  if :orders.customer_id is null then\n"
                                       "    message('Choose a customer first');\n"
                                       "    raise form_trigger_failure;\n  end if;\nend;"));
        main.AddChild(viewer);
        main.mdiArea->currentSubWindow()->showMaximized();
        Save(&main, folder, QStringLiteral("text-viewer") + suffix);

        TraceSetChannel(0, true);
        TraceSetOffline(false);
        main.ToggleTraceWindow();
        TfrmRlTrace* trace = TfrmRlTrace::Instance();
        for (const char* line : {"ctxfprog.log Find customer", "ctxfprog.log customers.fmb: Done",
                                 "ctxfprog.log orders.fmb: Done"})
            Trace(0, line);
        QApplication::processEvents();
        Save(trace, folder, QStringLiteral("trace-window") + suffix);
        trace->FindReplace->FindText = QStringLiteral("customer");
        trace->FindReplace->Execute();
        Save(trace->FindReplace->Dialog(), folder, QStringLiteral("find-dialog") + suffix);
        trace->FindReplace->HideDialog();
        trace->FindReplace->Style = TFindStyle::frFindReplace;
        trace->FindReplace->ReplaceText = QStringLiteral("client");
        trace->FindReplace->Execute();
        Save(trace->FindReplace->Dialog(), folder, QStringLiteral("find-replace-dialog") + suffix);
        trace->FindReplace->HideDialog();

        TdlgOptions options(&main);
        Save(&options, folder, QStringLiteral("options-dialog") + suffix);
        options.hide();
        TdlgAbout about(&main);
        Save(&about, folder, QStringLiteral("about-dialog") + suffix);
        about.hide();
    }
    DestroyQltOpenApi();
    return 0;
}

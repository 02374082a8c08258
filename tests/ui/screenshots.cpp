// Renders every window and dialog of the frame into PNG files:
// `ui_screenshots FOLDER SAMPLE.qlo light|dark [ADAPTER]`. With an adapter (its library's base
// name, as the command line's -adapter takes it), the operation window runs the sample first.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

#include "client/adapter_choice.h"
#include "client/notifier.h"
#include "client/qlt_open_api.h"
#include "core/trace.h"
#include "operations/file_source.h"
#include "ui/dlg_about.h"
#include "ui/dlg_database_display_text_options.h"
#include "ui/dlg_lookup_value_name.h"
#include "ui/dlg_make_project.h"
#include "ui/dlg_options.h"
#include "ui/dlg_select_object.h"
#include "ui/dlg_select_olb_object.h"
#include "ui/find_replace.h"
#include "ui/fr_progress_log.h"
#include "ui/frm_browse.h"
#include "ui/frm_extract_text.h"
#include "ui/frm_main.h"
#include "ui/frm_operation.h"
#include "ui/frm_progress.h"
#include "ui/frm_rl_trace.h"
#include "ui/frm_text_viewer.h"
#include "ui/prompts.h"
#include "ui/tool_windows.h"
#include "ui/window_mode.h"

namespace {

// Builds a dark palette on the default one: gray window and button colors, a darker base for text
// areas, light text, and a mid gray for disabled text so disabled widgets stay readable.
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

// Shows the widget and lets five rounds of events run so layout and painting settle, then grabs it
// into FOLDER/NAME.png. A failed write is reported on stderr without stopping the run, and each
// written path is printed on stdout.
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

// Answers the display-texts dialog with a table name, so the script can be pictured.
class TFakeDialogAnswer : public TUiPrompts {
  public:
    // While this object lives, every prompt dialog goes to RunDialog below instead of being shown;
    // the destructor sets the hook back to none.
    TFakeDialogAnswer() { SetPromptsForTesting(this); }
    ~TFakeDialogAnswer() override { SetPromptsForTesting(nullptr); }
    // Only the display-texts dialog is answered, by filling in a table name and accepting it; any
    // other dialog returns its result as it stands without being shown.
    int RunDialog(QDialog& dialog) override {
        if (auto* texts = qobject_cast<TdlgDatabaseDisplayTextOptions*>(&dialog)) {
            texts->edTableName->setText(QStringLiteral("FORM_TEXTS"));
            texts->accept();
        }
        return dialog.result();
    }
};
// The operation editor on the sample replace: each page, and the dialogs it opens.
void SaveOperationEditor(TfrmMain& main, const QString& folder, const QString& suffix,
                         const QDir& samples) {
    // Opens the sample replace operation as a new child; if the active child is then no operation
    // editor, this function takes no pictures at all.
    main.OpenDocument(samples.filePath(QStringLiteral("replace-customer.qlo")));
    auto* editor = qobject_cast<TfrmOperation*>(main.ActiveChild());
    if (!editor)
        return;
    // Each page is pictured through the whole main window with the editor maximized, one file per
    // page.
    main.mdiArea->currentSubWindow()->showMaximized();
    const struct {
        QWidget* page;
        const char* name;
    } pages[] = {{editor->tsFiles, "operation-files"},
                 {editor->tsFilter, "operation-filter"},
                 {editor->tsElements, "operation-properties"},
                 {editor->tsAction, "operation-action"}};
    for (const auto& p : pages) {
        editor->pcMain->setCurrentWidget(p.page);
        Save(&main, folder, QLatin1String(p.name) + suffix);
    }
    // The run is made with list-only checked, and the first log row is selected so the picture
    // shows a selected entry.
    editor->cbListOnly->setChecked(true);
    editor->Execute(false);
    editor->frProgressLog->lbLog->setCurrentRow(0);
    Save(&main, folder, QStringLiteral("operation-progress") + suffix);

    TdlgLookupValueName lookup(&main);
    // With -1 the dialog lists every numeric property that names its value zero, as the selection
    // test checks.
    lookup.Setup(-1);
    Save(&lookup, folder, QStringLiteral("lookup-value-name") + suffix);
    // Each dialog is hidden after its picture so it does not stay open over the next one.
    lookup.hide();
    TdlgSelectObject selectObject(&main);
    selectObject.LoadForm(samples.filePath(QStringLiteral("orders.fmb")));
    // The first object under the form's root is selected when there is one, so the dialog shows a
    // selection.
    if (auto* root = selectObject.tvObjects->topLevelItem(0); root && root->childCount() > 0)
        root->child(0)->setSelected(true);
    Save(&selectObject, folder, QStringLiteral("select-object") + suffix);
    selectObject.hide();
    TdlgSelectOlbObject selectOlb(&main);
    selectOlb.OpenLibrary(samples.filePath(QStringLiteral("stdlib.olb")));
    selectOlb.lbObjects->setCurrentRow(0);
    Save(&selectOlb, folder, QStringLiteral("select-olb-object") + suffix);
    selectOlb.hide();
    TdlgMakeProject makeProject(&main);
    // The make project dialog keeps OK disabled until a radio is chosen, so one is checked for the
    // picture.
    makeProject.rbMatching->setChecked(true);
    Save(&makeProject, folder, QStringLiteral("make-project") + suffix);
    makeProject.hide();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SetUpApplication();
    // The mode argument may be left out; only the exact word dark gives the dark look and the
    // -dark file suffix, anything else gives light.
    if (argc < 3) {
        std::fprintf(stderr, "usage: ui_screenshots FOLDER SAMPLE.qlo light|dark [ADAPTER]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString sample = QString::fromLocal8Bit(argv[2]);
    const bool dark = argc > 3 && QByteArray(argv[3]) == "dark";
    // Fusion is set in both modes, before the dark palette, so both palettes are applied to the
    // same style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (dark)
        QApplication::setPalette(DarkPalette());
    const QString suffix = dark ? QStringLiteral("-dark") : QString();
    QDir().mkpath(folder);

    // The saved adapter selection is read first; an adapter named on the command line replaces it,
    // looked up by FindAdapter, before the client is created.
    ReadSelection();
    if (argc > 4)
        SetSelectedAdapter(FindAdapter(argv[4]).ClassId);
    CreateQltOpenApi();
    {
        TfrmMain main({sample});
        main.resize(900, 620);
        main.show();
        // When the sample opened as an operation, it is maximized, run and its first log row
        // selected before the main window is pictured; otherwise the main window is pictured as it
        // is.
        auto* operation = qobject_cast<TfrmOperation*>(main.ActiveChild());
        if (operation) {
            main.mdiArea->currentSubWindow()->showMaximized();
            operation->Execute();
            operation->frProgressLog->lbLog->setCurrentRow(0);
        }
        Save(&main, folder, QStringLiteral("main-window") + suffix);
        if (operation) {
            // Switching the log to its text view gives a second picture of the same run.
            operation->frProgressLog->rbText->click();
            Save(&main, folder, QStringLiteral("progress-log-text") + suffix);
        }

        // The viewer is filled with a fixed trigger text and added as a child, then maximized.
        auto* viewer = new TfrmNvTextViewer;
        viewer->setWindowTitle(QStringLiteral("Trigger Text of WHEN-VALIDATE-ITEM"));
        viewer->SetText(
            QStringLiteral("begin\n  if :orders.customer_id is null then\n"
                           "    message('Choose a customer first');\n"
                           "    raise form_trigger_failure;\n  end if;\nend;"));
        main.AddChild(viewer);
        main.mdiArea->currentSubWindow()->showMaximized();
        Save(&main, folder, QStringLiteral("text-viewer") + suffix);

        // Channel 0 is switched on and tracing set online so the three Trace calls below reach the
        // trace window.
        TraceSetChannel(0, true);
        TraceSetOffline(false);
        main.ToggleTraceWindow();
        TfrmRlTrace* trace = TfrmRlTrace::Instance();
        for (const char* line : {"ctxfprog.log Find customer", "ctxfprog.log customers.fmb: Done",
                                 "ctxfprog.log orders.fmb: Done"})
            Trace(0, line);
        QApplication::processEvents();
        Save(trace, folder, QStringLiteral("trace-window") + suffix);
        // The find dialog is pictured first; the same object is then switched to the
        // find-and-replace style, given a replace text and executed again for the second picture.
        trace->FindReplace->FindText = QStringLiteral("customer");
        trace->FindReplace->Execute();
        Save(trace->FindReplace->Dialog(), folder, QStringLiteral("find-dialog") + suffix);
        trace->FindReplace->HideDialog();
        trace->FindReplace->Style = TFindStyle::frFindReplace;
        trace->FindReplace->ReplaceText = QStringLiteral("client");
        trace->FindReplace->Execute();
        Save(trace->FindReplace->Dialog(), folder, QStringLiteral("find-replace-dialog") + suffix);
        trace->FindReplace->HideDialog();

        // The tool windows on the sample modules beside the document.
        const QString samples = QFileInfo(sample).absolutePath() + QLatin1Char('/');
        const auto sampleFile = [&](const char* name) {
            return (samples + QLatin1String(name)).toStdString();
        };
        // Each tool window is pictured only when it could be shown; in the browse window the first
        // node under the root is expanded and made current when present.
        if (TfrmBrowse* browse = ShowBrowse(sampleFile("orders.fmb"))) {
            QTreeWidgetItem* root = browse->tvFile->topLevelItem(0);
            if (root && root->childCount() > 0) {
                root->child(0)->setExpanded(true);
                browse->tvFile->setCurrentItem(root->child(0));
            }
            Save(&main, folder, QStringLiteral("browse") + suffix);
            browse->cbBrowseObjectType->setCurrentIndex(2);
            Save(&main, folder, QStringLiteral("browse-numeric") + suffix);
        }
        const std::vector<std::string> modules = {sampleFile("orders.fmb"),
                                                  sampleFile("customers.fmb")};
        if (TfrmExtractText* extract = ShowExtractText(modules, 0)) {
            Save(&main, folder, QStringLiteral("extract-quoted") + suffix);
            extract->pcExtract->setCurrentIndex(1);
            Save(&main, folder, QStringLiteral("extract-progress") + suffix);
        }
        // The same modules opened with 1 instead of 0 give the display picture; the window is left
        // as it opens.
        if (TfrmExtractText* extract = ShowExtractText(modules, 1)) {
            (void)extract;
            Save(&main, folder, QStringLiteral("extract-display") + suffix);
        }
        {
            // The batch compile window takes ownership of a source listing four sample files.
            auto source = std::make_unique<TListViewFileSource>();
            for (const char* name : {"orders.fmb", "customers.fmb", "products.fmb", "stdlib.olb"})
                source->AddFile(sampleFile(name));
            ShowBatchCompile(std::move(source), {});
            Save(&main, folder, QStringLiteral("batch-compile") + suffix);
        }
        {
            TdlgDatabaseDisplayTextOptions texts(&main);
            texts.SetFiles(modules);
            texts.edTableName->setText(QStringLiteral("FORM_TEXTS"));
            Save(&texts, folder, QStringLiteral("display-texts-dialog") + suffix);
            // The same dialog is pictured again with a table name holding a space, as the refused
            // state.
            texts.edTableName->setText(QStringLiteral("FORM TEXTS"));
            Save(&texts, folder, QStringLiteral("display-texts-dialog-refused") + suffix);
            texts.hide();
        }
        {
            TfrProgressLog log;
            // The fake answer must live while ShowDatabaseDisplayTexts runs so its dialog is
            // filled and accepted without input; the script is pictured only when that call
            // succeeds.
            TFakeDialogAnswer answer;
            if (ShowDatabaseDisplayTexts(&main, modules, log)) {
                main.mdiArea->currentSubWindow()->showMaximized();
                Save(&main, folder, QStringLiteral("display-texts-script") + suffix);
            }
        }
        // SaveOperationEditor gets the sample's folder to find its own sample files there.
        SaveOperationEditor(main, folder, suffix, QFileInfo(sample).dir());

        TdlgOptions options(&main);
        Save(&options, folder, QStringLiteral("options-dialog") + suffix);
        options.hide();
        TdlgAbout about(&main);
        Save(&about, folder, QStringLiteral("about-dialog") + suffix);
        about.hide();

        // The start-up message of an adapter that cannot be created, as the window shows it.
        std::string startMessage;
        // A handler that stores the text replaces the current one, so the failing creation's
        // start-up message is caught instead of shown.
        const TMessageHandler previous =
            SetMessageHandler([&](const std::string& text) { startMessage = text; });
        const std::string adapter = SelectedAdapter();
        // Creating the client under another class id produces the message; the saved adapter is
        // then restored and the client created again before the old handler comes back.
        SetSelectedAdapter("{00000000-0000-0000-0000-00000000ABCD}");
        CreateQltOpenApi();
        SetSelectedAdapter(adapter);
        CreateQltOpenApi();
        SetMessageHandler(previous);
        // The caught text is shown in a critical message box owned by the main window for the last
        // picture.
        QMessageBox message(QMessageBox::Critical, QApplication::applicationName(),
                            QString::fromStdString(startMessage), QMessageBox::Ok, &main);
        Save(&message, folder, QStringLiteral("start-message") + suffix);
        message.hide();
    }
    // The client is destroyed only after every window of the block is gone.
    DestroyQltOpenApi();
    return 0;
}

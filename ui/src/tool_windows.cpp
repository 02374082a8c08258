/*
 * Entry points that create a tool child window, show it and start its work. Each returns the
 * window, or null when there is nothing to process or the user cancels. Batch compile, browse and
 * extract text hand over to the window's own method. Database display texts asks for options,
 * stores them, runs the operation into a string stream with progress in the given log frame, and
 * loads the collected script into a new text viewer.
 */
#include "ui/tool_windows.h"

#include <QDateTime>
#include <QLocale>
#include <sstream>

#include "operations/database_display_texts.h"
#include "operations/file_source.h"
#include "tool_window_support.h"
#include "ui/dlg_database_display_text_options.h"
#include "ui/fr_progress_log.h"
#include "ui/frm_browse.h"
#include "ui/frm_extract_text.h"
#include "ui/frm_main.h"
#include "ui/frm_progress.h"
#include "ui/frm_text_viewer.h"
#include "ui/prompts.h"

TfrmProgress* ShowBatchCompile(std::unique_ptr<TFileSource> source,
                               const std::string& connectString) {
    auto* window = new TfrmProgress;
    // Shown before the run starts so progress is visible; RunBatchCompile returns only after the
    // run, and the window deletes itself when closed.
    ShowChildWindow(window);
    window->RunBatchCompile(std::move(source), connectString);
    return window;
}

TfrmBrowse* ShowBrowse(const std::string& fileName) {
    // An empty name returns null without creating a window.
    if (fileName.empty())
        return nullptr;
    auto* window = new TfrmBrowse;
    ShowChildWindow(window);
    window->BrowseFile(fileName);
    return window;
}

TfrmExtractText* ShowExtractText(const std::vector<std::string>& files, int mode) {
    if (files.empty())
        return nullptr;
    auto* window = new TfrmExtractText;
    ShowChildWindow(window);
    window->ExtractFiles(files, mode);
    return window;
}

TfrmNvTextViewer* ShowDatabaseDisplayTexts(QWidget* parent, const std::vector<std::string>& files,
                                           TfrProgressLog& log) {
    if (files.empty())
        return nullptr;
    TdlgDatabaseDisplayTextOptions dialog(parent);
    dialog.SetOptions(ReadDisplayTextOptions());
    dialog.SetFiles(files);
    // Goes through Prompts() so a test replacement can answer the dialog.
    if (Prompts().RunDialog(dialog) != QDialog::Accepted)
        return nullptr;
    const TDatabaseDisplayTextOptions options = dialog.Options;

    auto* viewer = new TfrmNvTextViewer;
    viewer->setWindowTitle(QStringLiteral("Database Display Texts"));
    ShowChildWindow(viewer);

    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    // The date and time in the system locale's short formats, joined by a space, are handed to the
    // script writer.
    const QString dateTime = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                             locale.toString(now.time(), QLocale::ShortFormat);
    // The script is collected first and shown at once: one text for the viewer to lay out.
    std::ostringstream script;
    TNvStreamOutput out(script);
    TContextFrProgressMulti ctx(log);
    // A failure to store the options is only logged; the run goes ahead.
    if (!WriteDisplayTextOptions(options))
        ctx.Log(
            "The script settings could not be remembered: the user's registry cannot be "
            "written");
    RunGuarded(parent, "TfrmOperation.DatabaseDisplayTexts",
               [&] { RunDatabaseDisplayTexts(ctx, options, files, out, dateTime.toStdString()); });
    // Runs even when the operation threw, so whatever was written before the error is shown.
    viewer->SetText(QString::fromStdString(script.str()));
    return viewer;
}

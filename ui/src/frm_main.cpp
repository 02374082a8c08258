/*
 * The main MDI window. It owns the menus, the child windows, the recent-file list and the window
 * placement, which it stores under the current user's registry hive. A document opens only after
 * its header signature and library name are checked; it is then dispatched by upper-cased
 * extension through kKinds. The global mainWindow pointer lets ShowChildWindow place windows in
 * the MDI area. showEvent restores settings once and opens the command-line files. closeEvent asks
 * each document back-to-front, then saves settings.
 */
#include "ui/frm_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>
#include <functional>

#include "client/adapter_choice.h"
#include "client/qlt_open_api.h"
#include "core/document_header.h"
#include "core/nv_storage.h"
#include "platform/registry.h"
#include "ui/dlg_about.h"
#include "ui/dlg_options.h"
#include "ui/frm_document.h"
#include "ui/frm_operation.h"
#include "ui/frm_rl_trace.h"
#include "ui/prompts.h"
#include "ui/ui_help.h"

namespace {

// Set at the end of the constructor and cleared in the destructor only while it still points at
// that object.
TfrmMain* mainWindow = nullptr;

// Caps both the recent list and the registry values File0 to File7 that RestoreSettings reads.
constexpr int kRecentMax = 8;
const char* const kKey = "Software\\Norvane\\Quillet";
// SaveSettings deletes this whole key and writes it again at each save.
const char* const kRecentKey = "Software\\Norvane\\Quillet\\RecentFiles";
const char* const kPlacementKey = "Software\\Norvane\\Quillet\\Placement";

struct TDocumentKind {
    // Extension includes the leading dot and is upper-case, matched against "." plus the
    // upper-cased suffix.
    const char* Extension;
    std::function<TfrmDocument*()> Create;
};

// The document windows by upper-cased extension. Projects, batch operations and compare
// options get theirs with their windows.
const TDocumentKind kKinds[] = {
    {".QLO", [] { return new TfrmOperation; }},
};

}  // namespace

TfrmMain* MainWindow() { return mainWindow; }

void ShowChildWindow(TfrmChild* child) {
    // Without a main window the child becomes its own top-level window and deletes itself when
    // closed.
    if (mainWindow) {
        mainWindow->AddChild(child);
    } else {
        child->setAttribute(Qt::WA_DeleteOnClose);
        child->show();
    }
}

TfrmMain::TfrmMain(const QStringList& params) : params_(params) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quillet"));
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea);
    // Drops are handled by dragEnterEvent and dropEvent below.
    setAcceptDrops(true);
    resize(800, 600);
    BuildMenus();
    // Activating another child swaps the merged child menu and recomputes the Save commands.
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this] {
        MergeChildMenu();
        UpdateFileMenu();
    });
    mainWindow = this;
}

TfrmMain::~TfrmMain() {
    // The child windows close while the base classes are destroyed; their activation signals
    // must not reach this object any more.
    disconnect(mdiArea, nullptr, this, nullptr);
    // Deletes the trace window if one exists, so it does not outlive the main window.
    delete TfrmRlTrace::Instance();
    if (mainWindow == this)
        mainWindow = nullptr;
}

void TfrmMain::BuildMenus() {
    mnFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnFile->setObjectName(QStringLiteral("mnFile"));
    QMenu* mnNew = mnFile->addMenu(QStringLiteral("&New"));
    mnNew->setObjectName(QStringLiteral("mnNew"));
    QAction* miNewOperation =
        mnNew->addAction(QStringLiteral("&Operation"), QKeySequence(QStringLiteral("Ctrl+N")), this,
                         &TfrmMain::NewOperation);
    miNewOperation->setObjectName(QStringLiteral("miNewOperation"));
    // These windows come with their documents' editors.
    for (const char* caption : {"&Project", "&Batch Operation", "&Compare Options"})
        mnNew->addAction(QString::fromLatin1(caption))->setEnabled(false);
    QAction* miOpen = mnFile->addAction(QStringLiteral("&Open..."), QKeySequence::Open, this,
                                        &TfrmMain::OpenCommand);
    miOpen->setObjectName(QStringLiteral("miOpen"));
    miSave = mnFile->addAction(QStringLiteral("&Save"), QKeySequence::Save, this,
                               &TfrmMain::SaveCommand);
    miSave->setObjectName(QStringLiteral("miSave"));
    miSave->setEnabled(false);
    miSaveAs = mnFile->addAction(QStringLiteral("Save &As..."), this, &TfrmMain::SaveAsCommand);
    miSaveAs->setObjectName(QStringLiteral("miSaveAs"));
    miSaveAs->setEnabled(false);
    mnFile->addSeparator();
    mnFile->addAction(QStringLiteral("&Compare Files..."))->setEnabled(false);
    mnFile->addSeparator();
    mnFile->addAction(QStringLiteral("&Options..."), this, &TfrmMain::OptionsCommand)
        ->setObjectName(QStringLiteral("miOptions"));
    mnFile->addSeparator();
    mnFile->addAction(QStringLiteral("E&xit"), this, &QWidget::close)
        ->setObjectName(QStringLiteral("miExit"));
    // Save enablement is recomputed each time the menu opens, because a change of the modified
    // flag sends no signal here.
    connect(mnFile, &QMenu::aboutToShow, this, &TfrmMain::UpdateFileMenu);

    mnWindows = menuBar()->addMenu(QStringLiteral("&Windows"));
    mnWindows->setObjectName(QStringLiteral("mnWindows"));
    connect(mnWindows, &QMenu::aboutToShow, this, &TfrmMain::UpdateWindowsMenu);
    // The first build offers only the two fixed commands; windows are listed from the next
    // opening.
    UpdateWindowsMenu();

    mnDebug = menuBar()->addMenu(QStringLiteral("&Debug"));
    mnDebug->setObjectName(QStringLiteral("mnDebug"));
    mnDebug->menuAction()->setVisible(false);
    miTraceWindow = mnDebug->addAction(QStringLiteral("&Trace Window"), this,
                                       &TfrmMain::ToggleTraceWindow);
    miTraceWindow->setObjectName(QStringLiteral("miTraceWindow"));
    // The Debug menu stays hidden; its one command is reached by this shortcut.
    miTraceWindow->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+T")));
    // A shortcut on an action that sits only in a hidden menu does not fire, so the action is also
    // added to the main window.
    addAction(miTraceWindow);

    mnHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnHelp->setObjectName(QStringLiteral("mnHelp"));
    mnHelp->addAction(QStringLiteral("&Online Help"), QKeySequence(Qt::Key_F1), this,
                      [this] { OpenHelp(HelpContext()); })
        ->setObjectName(QStringLiteral("miOnlineHelp"));
    mnHelp->addAction(QStringLiteral("&Quillet Homepage"), this,
                      [] { Prompts().OpenUrl(HomePageUrl()); })
        ->setObjectName(QStringLiteral("miHomepage"));
    mnHelp->addSeparator();
    mnHelp->addAction(QStringLiteral("&About..."), this, &TfrmMain::AboutCommand)
        ->setObjectName(QStringLiteral("miAbout"));
}

QMdiSubWindow* TfrmMain::SubWindowOf(TfrmChild* child) const {
    // A linear search; the result is null when the child is not in the area.
    for (QMdiSubWindow* sub : mdiArea->subWindowList())
        if (sub->widget() == child)
            return sub;
    return nullptr;
}

void TfrmMain::AddChild(TfrmChild* child) {
    QMdiSubWindow* sub = mdiArea->addSubWindow(child);
    // Closing the sub window deletes it, and the child, being its widget, goes with it.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The frame name follows the child's name, for example "frmBrowse" gives "frmBrowseFrame".
    sub->setObjectName(child->objectName() + QStringLiteral("Frame"));
    child->show();
    sub->show();
    mdiArea->setActiveSubWindow(sub);
}

QList<TfrmChild*> TfrmMain::Children() const {
    QList<TfrmChild*> children;
    for (QMdiSubWindow* sub : mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto* child = qobject_cast<TfrmChild*>(sub->widget()))
            children << child;
    return children;
}

TfrmChild* TfrmMain::ActiveChild() const {
    QMdiSubWindow* sub = mdiArea->currentSubWindow();
    return sub ? qobject_cast<TfrmChild*>(sub->widget()) : nullptr;
}

TfrmDocument* TfrmMain::ActiveDocument() const { return qobject_cast<TfrmDocument*>(ActiveChild()); }

QString TfrmMain::HelpContext() const {
    TfrmChild* child = ActiveChild();
    return child ? child->objectName() : QStringLiteral("main");
}

void TfrmMain::MergeChildMenu() {
    TfrmChild* child = ActiveChild();
    // At most one child menu is in the bar at a time, inserted just before Windows.
    QAction* wanted = child && child->ChildMenu() ? child->ChildMenu()->menuAction() : nullptr;
    // An unchanged menu is left in place instead of being removed and inserted again.
    if (wanted == childMenuAction_)
        return;
    if (childMenuAction_)
        menuBar()->removeAction(childMenuAction_);
    childMenuAction_ = wanted;
    if (wanted)
        menuBar()->insertAction(mnWindows->menuAction(), wanted);
}

void TfrmMain::UpdateFileMenu() {
    TfrmDocument* document = ActiveDocument();
    miSave->setEnabled(document && document->IsModified());
    miSaveAs->setEnabled(document != nullptr);
}

void TfrmMain::UpdateWindowsMenu() {
    // The menu is rebuilt at each opening; each entry captures its sub window for that opening
    // only.
    mnWindows->clear();
    mnWindows->addAction(QStringLiteral("&Minimize All"), this, &TfrmMain::MinimizeAll)
        ->setObjectName(QStringLiteral("miMinimizeAll"));
    mnWindows->addAction(QStringLiteral("&Close All"), this, &TfrmMain::CloseAll)
        ->setObjectName(QStringLiteral("miCloseAll"));
    const QList<QMdiSubWindow*> subs = mdiArea->subWindowList(QMdiArea::CreationOrder);
    if (!subs.isEmpty())
        mnWindows->addSeparator();
    int number = 1;
    for (QMdiSubWindow* sub : subs) {
        // Only the first nine windows get a mnemonic, for example the third becomes "&3 Title";
        // the tenth and later get none.
        const QString prefix = number < 10 ? QStringLiteral("&%1 ").arg(number) : QString();
        QAction* item = mnWindows->addAction(prefix + sub->windowTitle(), this,
                                             [this, sub] { mdiArea->setActiveSubWindow(sub); });
        item->setCheckable(true);
        item->setChecked(sub == mdiArea->currentSubWindow());
        ++number;
    }
}

void TfrmMain::RebuildRecentMenu() {
    // The separator is kept in recentActions_ too, so a rebuild removes it together with the file
    // entries.
    for (QAction* action : recentActions_) {
        mnFile->removeAction(action);
        delete action;
    }
    recentActions_.clear();
    if (recentFiles_.isEmpty())
        return;
    QAction* separator = mnFile->addSeparator();
    recentActions_ << separator;
    for (int i = 0; i < recentFiles_.size(); ++i) {
        const QString fileName = recentFiles_[i];
        // Numbering starts at 0, so the first entry reads "&0 path". fileName is captured by value
        // for the click.
        QAction* item = mnFile->addAction(QStringLiteral("&%1 %2").arg(i).arg(fileName), this,
                                          [this, fileName] { OpenDocument(fileName); });
        item->setObjectName(QStringLiteral("miRecent%1").arg(i));
        recentActions_ << item;
    }
}

void TfrmMain::AddRecentFile(const QString& fileName) {
    // Matches are removed case-insensitively, then the oldest entries are dropped from the front,
    // and the new name goes to the end. With 8 entries, adding a new name drops entry 0 and
    // appends, keeping 8.
    for (qsizetype i = recentFiles_.size() - 1; i >= 0; --i)
        if (recentFiles_[i].compare(fileName, Qt::CaseInsensitive) == 0)
            recentFiles_.removeAt(i);
    while (recentFiles_.size() >= kRecentMax)
        recentFiles_.removeFirst();
    recentFiles_ << fileName;
    RebuildRecentMenu();
}

void TfrmMain::OpenDocument(const QString& fileName) {
    // Missing paths and directories are ignored without a message.
    if (!QFileInfo(fileName).isFile())
        return;
    TNvIniStorage storage(fileName.toStdString());
    const TDocumentHeader header = ReadDocumentHeader(storage);
    // A header without a signature is compared as 0.
    if (header.Signature.value_or(0) != kDocumentSignature) {
        Prompts().Error(this, QStringLiteral("File ") + fileName +
                                  QStringLiteral(" is not a valid QLT document"));
        return;
    }
    const std::string library = header.Library.value_or("");
    // A missing or empty library name is accepted under any adapter.
    if (!library.empty() && library != QltOpenApi().GetLibName()) {
        Prompts().Error(this, QStringLiteral("File ") + fileName +
                                  QStringLiteral(" has been created with a different OpenApi library"));
        return;
    }
    const QString extension = QStringLiteral(".") + QFileInfo(fileName).suffix().toUpper();
    // A valid header with an unknown extension opens nothing and is not added to the recent list.
    for (const TDocumentKind& kind : kKinds) {
        if (extension != QLatin1String(kind.Extension))
            continue;
        TfrmDocument* window = kind.Create();
        // The window is already in the area when LoadDocument sets its name and title.
        AddChild(window);
        window->LoadDocument(fileName);
        AddRecentFile(fileName);
        return;
    }
}

void TfrmMain::OpenOrActivateDocument(const QString& fileName) {
    for (TfrmChild* child : Children()) {
        auto* document = qobject_cast<TfrmDocument*>(child);
        // The comparison is exact and case-sensitive; OpenCommand passes absolute paths so the
        // same file matches.
        if (document && document->FileName() == fileName) {
            mdiArea->setActiveSubWindow(SubWindowOf(child));
            return;
        }
    }
    OpenDocument(fileName);
}

void TfrmMain::NewOperation() { AddChild(new TfrmOperation); }

void TfrmMain::OpenCommand() {
    const QStringList files = Prompts().OpenFileNames(
        this, {QStringLiteral("Open"), QStringLiteral("qlo"),
               QStringLiteral("All QLT files (*.ql*)|*.qlo;*.qlp;*.qlb;*.qlc|"
                              "QLT Operation (*.qlo)|*.qlo|QLT Project (*.qlp)|*.qlp|"
                              "QLT Batch (*.qlb)|*.qlb|QLT Compare Options (*.qlc)|*.qlc|"
                              "All files (*.*)|*.*"),
               {}});
    for (const QString& file : files)
        OpenOrActivateDocument(QFileInfo(file).absoluteFilePath());
}

void TfrmMain::SaveDocument(TfrmDocument* document, bool askName) {
    if (!document)
        return;
    // A name is asked for Save As or for an unnamed document; cancelling stops before anything is
    // saved.
    if ((askName || document->FileName().isEmpty()) && !document->AskFileName())
        return;
    document->SaveDocument();
    AddRecentFile(document->FileName());
}

void TfrmMain::SaveCommand() {
    // The shortcut acts only when the menu would offer the command.
    TfrmDocument* document = ActiveDocument();
    if (document && document->IsModified())
        SaveDocument(document, false);
}

void TfrmMain::SaveAsCommand() { SaveDocument(ActiveDocument(), true); }

void TfrmMain::OptionsCommand() {
    TdlgOptions dialog(this);
    // A rejected dialog changes nothing.
    if (Prompts().RunDialog(dialog) != QDialog::Accepted)
        return;
    const std::string chosen = dialog.ChosenAdapter();
    // The same adapter only has its selection written again; no windows are touched.
    if (chosen == SelectedAdapter()) {
        WriteSelection();
        return;
    }
    QList<TfrmChild*> operations;
    for (TfrmChild* child : Children())
        if (qobject_cast<TfrmOperation*>(child))
            operations << child;
    // With no operation windows open, the change goes ahead without asking.
    if (!operations.isEmpty() &&
        !Prompts().ConfirmOkCancel(this, QStringLiteral("You selected a different Oracle Forms "
                                                        "Version\n\nClose all open Operations?")))
        return;
    // Objects of the old adapter must not outlive it: every operation window goes.
    for (qsizetype i = operations.size() - 1; i >= 0; --i) {
        // CanClose offers to save a modified operation before the next line deletes its sub
        // window, and the child with it.
        qobject_cast<TfrmDocument*>(operations[i])->CanClose();
        delete SubWindowOf(operations[i]);
    }
    PutAdapterChoiceIntoEffect(chosen);
}

void TfrmMain::CloseAll() {
    const QList<QMdiSubWindow*> subs = mdiArea->subWindowList(QMdiArea::CreationOrder);
    // Windows close newest first, each through its own closeEvent, so a document can still refuse.
    for (qsizetype i = subs.size() - 1; i >= 0; --i)
        subs[i]->close();
}

void TfrmMain::MinimizeAll() {
    const QList<QMdiSubWindow*> subs = mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (qsizetype i = subs.size() - 1; i >= 0; --i)
        subs[i]->showMinimized();
}

void TfrmMain::ToggleTraceWindow() {
    // Toggles the trace window: an existing one is deleted, otherwise a new one is created and
    // shown.
    if (TfrmRlTrace* trace = TfrmRlTrace::Instance()) {
        delete trace;
        return;
    }
    (new TfrmRlTrace(this))->show();
}

void TfrmMain::AboutCommand() {
    TdlgAbout dialog(this);
    Prompts().RunDialog(dialog);
}

void TfrmMain::RestoreSettings() {
    const TRegKeyTree hive = RegReadHive(THive::CurrentUser);
    recentFiles_.clear();
    for (int i = 0; i < kRecentMax; ++i)
        if (auto file = hive.ReadString(kRecentKey, "File" + std::to_string(i)))
            recentFiles_ << QString::fromStdString(*file);
    const auto left = hive.ReadDword(kPlacementKey, "Left");
    const auto top = hive.ReadDword(kPlacementKey, "Top");
    const auto width = hive.ReadDword(kPlacementKey, "Width");
    const auto height = hive.ReadDword(kPlacementKey, "Height");
    // Placement is applied only when all four values exist and the size is positive. Left and Top
    // go back through int32_t, so a position of -8, stored as 4294967288, comes back as -8.
    if (left && top && width && height && *width > 0 && *height > 0)
        setGeometry(static_cast<int32_t>(*left), static_cast<int32_t>(*top),
                    static_cast<int>(*width), static_cast<int>(*height));
    if (hive.ReadDword(kPlacementKey, "Maximized").value_or(0) != 0)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmMain::SaveSettings() {
    // normalGeometry keeps the unmaximized place, so a window saved maximized gets its normal size
    // back when restored.
    const QRect place = normalGeometry().isValid() ? normalGeometry() : geometry();
    const bool maximized = isMaximized();
    // The recent names are copied before the registry update, and the lambda reads the copy.
    const QStringList recent = recentFiles_;
    RegUpdate(THive::CurrentUser, [&](TRegKeyTree& hive) {
        hive.CreateKey(kKey);
        // Deleting and recreating the key removes entries beyond the current count; for example,
        // with 5 saved before and 3 now, File3 and File4 go.
        hive.DeleteKey(kRecentKey);
        hive.CreateKey(kRecentKey);
        for (qsizetype i = 0; i < recent.size(); ++i)
            hive.WriteString(kRecentKey, "File" + std::to_string(i), recent[i].toStdString());
        hive.WriteDword(kPlacementKey, "Left", static_cast<uint32_t>(place.x()));
        hive.WriteDword(kPlacementKey, "Top", static_cast<uint32_t>(place.y()));
        hive.WriteDword(kPlacementKey, "Width", static_cast<uint32_t>(place.width()));
        hive.WriteDword(kPlacementKey, "Height", static_cast<uint32_t>(place.height()));
        hive.WriteDword(kPlacementKey, "Maximized", maximized ? 1 : 0);
    });
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Runs only on the first show.
    if (shown_)
        return;
    shown_ = true;
    RestoreSettings();
    // With no arguments the program starts with one new operation.
    if (params_.isEmpty()) {
        NewOperation();
    } else {
        for (const QString& param : params_)
            OpenDocument(QFileInfo(param).absoluteFilePath());
    }
    // Stale recent entries are pruned after the arguments are opened, since those may have been
    // added to the list.
    for (qsizetype i = recentFiles_.size() - 1; i >= 0; --i)
        if (!QFileInfo::exists(recentFiles_[i]))
            recentFiles_.removeAt(i);
    RebuildRecentMenu();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    const QList<QMdiSubWindow*> subs = mdiArea->subWindowList(QMdiArea::CreationOrder);
    // Documents are asked newest first; the first refusal keeps the main window open and stops the
    // asking.
    for (qsizetype i = subs.size() - 1; i >= 0; --i) {
        auto* document = qobject_cast<TfrmDocument*>(subs[i]->widget());
        if (document && !document->CanClose()) {
            event->ignore();
            return;
        }
    }
    // The documents have answered; closing them now asks nothing more.
    for (QMdiSubWindow* sub : subs)
        if (auto* document = qobject_cast<TfrmDocument*>(sub->widget()))
            document->ClearModified();
    SaveSettings();
    event->accept();
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    // Any URL is accepted on entry; non-local ones are skipped at drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        OpenDocument(url.toLocalFile());
        // Events run between files, so each new window can paint before the next file opens.
        QApplication::processEvents();
    }
}

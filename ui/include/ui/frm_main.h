#pragma once

// The main window: a frame of child windows (documents and result views) with the commands
// that create, open and save documents, the recent files, the choice of the Forms version,
// the trace window and the help.

#include <QMainWindow>
#include <QStringList>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class TfrmChild;
class TfrmDocument;

class TfrmMain : public QMainWindow {
    Q_OBJECT
  public:
    // `params`: the document files named on the command line, opened on first show.
    explicit TfrmMain(const QStringList& params = {});
    ~TfrmMain() override;

    // Validates a document file and opens it in a new window of its kind; a missing file or an
    // unknown extension does nothing, a file that is no document of this adapter gets a
    // message.
    void OpenDocument(const QString& fileName);
    // Brings the window that shows `fileName` to the front, or opens it.
    void OpenOrActivateDocument(const QString& fileName);
    // Puts `child` into the frame and shows it.
    void AddChild(TfrmChild* child);

    QList<TfrmChild*> Children() const;
    TfrmChild* ActiveChild() const;
    TfrmDocument* ActiveDocument() const;
    // The help context: the active child's name, or "main" without one.
    QString HelpContext() const;

    const QStringList& RecentFiles() const { return recentFiles_; }
    // Moves or appends `fileName` to the end of the recent files (at most 8).
    void AddRecentFile(const QString& fileName);

    void NewOperation();
    void OpenCommand();
    void SaveCommand();
    void SaveAsCommand();
    void OptionsCommand();
    void CloseAll();
    void MinimizeAll();
    void ToggleTraceWindow();
    void AboutCommand();

    QMdiArea* mdiArea;
    QMenu* mnFile;
    QMenu* mnWindows;
    QMenu* mnDebug;
    QMenu* mnHelp;
    QAction* miSave;
    QAction* miSaveAs;
    QAction* miTraceWindow;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void BuildMenus();
    void UpdateFileMenu();
    void UpdateWindowsMenu();
    void MergeChildMenu();
    void RebuildRecentMenu();
    void RestoreSettings();
    void SaveSettings();
    void SaveDocument(TfrmDocument* document, bool askName);
    QMdiSubWindow* SubWindowOf(TfrmChild* child) const;

    QStringList params_;
    QStringList recentFiles_;
    QList<QAction*> recentActions_;
    QAction* childMenuAction_ = nullptr;
    bool shown_ = false;
};

// The program's main window, or null when none exists.
TfrmMain* MainWindow();
// Shows `child` inside the main window, or as a window of its own when there is none.
void ShowChildWindow(TfrmChild* child);

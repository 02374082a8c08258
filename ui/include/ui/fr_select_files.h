#pragma once

// TfrSelectFiles: the list of module files of a document window, with a status column that a
// running operation writes, a file edit whose button adds files through a dialog, "Delete",
// "Clear", the hidden working directory, and the list's pop-up menu. The list is what a
// list-view file source reads (FileListControl).

#include <QStringList>
#include <memory>

#include "operations/file_source.h"
#include "ui/frm_document.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;

class TfrSelectFiles : public TfrDocumentBase {
    Q_OBJECT
  public:
    explicit TfrSelectFiles(QWidget* parent = nullptr);
    ~TfrSelectFiles() override;

    // Appends every dropped file whose extension is ".fmb" in any case, with the status
    // "To Do"; other files are ignored.
    void DropFiles(const QStringList& files);
    // Runs the file dialog and appends every chosen file that exists and that the adapter
    // accepts as a module file name (without an adapter: ".fmb" only), with the status "To Do".
    void AddFilesFromDialog();
    // Appends a row; the list-view file source and document loads use an empty status.
    void AddRow(const QString& fileName, const QString& status = {});
    void DeleteSelected();
    void Clear();

    int RowCount() const;
    QString FileAt(int row) const;
    QString StatusAt(int row) const;
    // The file names in list order.
    QStringList Files() const;
    QString CurrentDir() const;
    void SetCurrentDir(const QString& dir);

    // The list as the control of a list-view file source; it writes the status column.
    TFileListControl& FileListControl() { return *control_; }

    // While a project is named: the list, the file edit, the working directory, "Clear" and
    // "Delete" disabled (the rows stay).
    void SetListEnabled(bool enabled);
    // "Delete" with a selected row (and the list enabled), "Clear" with rows.
    void UpdateButtons();

    QTreeWidget* lvFiles;
    QLabel* lblFilename;
    QLineEdit* edFilename;
    QToolButton* btnFilename;
    QPushButton* btnDelete;
    QPushButton* btnClear;
    QLabel* lblCurrDir;
    QLineEdit* edCurrDir;
    QMenu* pmFiles;
    QAction* miDelete;

  signals:
    // The pop-up menu is about to open (its "Delete" item is updated first), so that the host
    // can update the items it appended.
    void PopupOpening();

  private:
    std::unique_ptr<TFileListControl> control_;
    bool listEnabled_ = true;
};

#pragma once

// TfrmOperation: the window of an operation document (.qlo). Its five pages edit every
// setting of one find and replace: the files (a project or a list), the object filter, the
// properties, and the action with its values; Check and Execute run it in place on the
// Progress page, and the Operation menu starts the file tools on the file list. The window
// keeps no operation between commands: each builds one from the controls
// (ControlsToOperation) and frees it; a load shows one (OperationToControls).

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "operations/file_source.h"
#include "operations/op_filter.h"
#include "operations/operation_find_replace.h"
#include "ui/frm_document.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class THxIntEdit;
class TfrElementSelection;
class TfrProgressLog;
class TfrSelectFiles;

class TfrmOperation : public TfrmDocument {
    Q_OBJECT
  public:
    explicit TfrmOperation(QWidget* parent = nullptr);
    ~TfrmOperation() override;

    QMenu* ChildMenu() override { return mnOperation; }
    QString GetDefaultExt() const override { return QStringLiteral("qlo"); }
    QString GetFilter() const override {
        return QStringLiteral("Quillet Operations (*.qlo)|*.qlo");
    }
    void SaveDocument() override;
    void LoadDocument(const QString& fileName) override;
    bool IsModified() const override;
    void ClearModifiedParts() override;

    // Checks the operation built from the controls and, unless `checkOnly`, executes it (after
    // the modification question when it changes modules), on the Progress page.
    void Execute(bool checkOnly = false);
    // Fills a new operation from the controls; it borrows the frame's element selection.
    void ControlsToOperation(TOperationFindReplace& op);
    // Shows an operation's settings, filter and files.
    void OperationToControls(TOperationFindReplace& op);

    // The Operation menu's commands.
    void MakeProject();
    void BrowseCommand();
    void ExtractCommand(int mode);
    void DatabaseDisplayTextsCommand();
    void BatchCompileCommand();
    // The enabling of the Operation menu and of the file list's pop-up items.
    void UpdateMenu();

    // Drops files onto the list and shows the Select Files page.
    void DropFiles(const QStringList& files);

    QTabWidget* pcMain;
    QWidget* tsFiles;
    QWidget* tsFilter;
    QWidget* tsElements;
    QWidget* tsAction;
    QWidget* tsProgress;

    // Select Files.
    QLineEdit* edProjectFile;
    QToolButton* btnProjectFile;
    TfrSelectFiles* frSelectFiles;

    // Filter Objects.
    QComboBox* cbFilterObjectType;
    QComboBox* cbFilterParentType;
    QGroupBox* gbFilterEditor;
    QComboBox* cbFilterProperty;
    QRadioButton* rbFilterObject;
    QRadioButton* rbFilterParent;
    QStackedWidget* stFilterCondition;
    QWidget* pnFilterBool;
    QRadioButton* rbFilterTrue;
    QRadioButton* rbFilterFalse;
    QWidget* pnFilterNum;
    QComboBox* cbFilterONC1;
    THxIntEdit* edFilterFind;
    QComboBox* cbFilterONC2;
    THxIntEdit* edFilterFind2;
    QPushButton* btnFilterLookup;
    QWidget* pnFilterText;
    QComboBox* cbFilterOTC;
    QLineEdit* edFilterText;
    QCheckBox* cbFilterIgnoreCase;
    QPushButton* btnFilterAdd;
    QPushButton* btnFilterUpdate;
    QPushButton* btnFilterDelete;
    QTreeWidget* lvFilter;

    // Select Properties.
    TfrElementSelection* frElementSelection;

    // Action.
    QRadioButton* rbFind;
    QRadioButton* rbReplace;
    QRadioButton* rbSet;
    QRadioButton* rbAddObject;
    QRadioButton* rbDeleteObject;
    QCheckBox* cbListOnly;
    QLabel* lblOtherOperation;
    QGroupBox* pnFindB;
    QRadioButton* rbFindTrue;
    QRadioButton* rbFindFalse;
    QGroupBox* pnReplaceB;
    QRadioButton* rbReplaceTrue;
    QRadioButton* rbReplaceFalse;
    QGroupBox* pnFindN;
    QComboBox* cbONC1;
    THxIntEdit* edFindN;
    QComboBox* cbONC2;
    THxIntEdit* edFindN2;
    QPushButton* btnLookupFind;
    QGroupBox* pnReplaceN;
    QComboBox* cbONR;
    THxIntEdit* edReplaceN;
    QPushButton* btnLookupReplace;
    QGroupBox* pnFindT;
    QComboBox* cbFindTCmp;
    QLineEdit* edFind;
    QCheckBox* cbIgnoreCase;
    QCheckBox* cbWholeWord;
    QCheckBox* cbBeginOfWord;
    QGroupBox* pnReplaceT;
    QRadioButton* rbCalculate;
    QRadioButton* rbLiteral;
    QComboBox* cbReplFunc;
    QComboBox* cbReplMode;
    QCheckBox* cbMultiline;
    QLineEdit* edReplace;
    QPlainTextEdit* memoReplace;
    QGroupBox* pnAddObject;
    QComboBox* cbAddObjCmd;
    QComboBox* cbAddObjMode;
    QLineEdit* edAddObjFile;
    QLineEdit* edAddObjType;
    QLineEdit* edAddObjName;
    QPushButton* btnAddObjBrowse;
    QCheckBox* cbAddObjFullPath;
    QCheckBox* cbAddObjReplicate;
    QCheckBox* cbCompile;
    QLineEdit* edConnect;
    QLineEdit* edDescription;
    QPushButton* btnCheck;
    QPushButton* btnGo;

    // Progress.
    TfrProgressLog* frProgressLog;

    QMenu* mnOperation;
    QAction* miCheck;
    QAction* miExecute;
    QAction* miBrowse;
    QAction* miExtractQuoted;
    QAction* miExtractDisplay;
    QAction* miDatabaseDisplayTexts;
    QAction* miBatchCompile;
    QAction* miMakeProject;
    QAction* miPopupBrowse;
    QAction* miPopupExtractQuoted;
    QAction* miPopupExtractDisplay;
    QAction* miPopupDatabaseDisplayTexts;

    // The numeric edit that a value lookup fills; null at first.
    THxIntEdit* FLookupTarget = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    // During a run: the run is asked to stop, and the window closes after it.
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    QWidget* BuildFilesPage();
    QWidget* BuildFilterPage();
    QWidget* BuildElementsPage();
    QWidget* BuildActionPage();
    void BuildMenus();
    void ConnectModified();

    // Action page.
    void LayoutAction();
    void OperationClicked();
    void UpdateTextCompare();
    void UpdateReplaceMode();
    void MultilineChanged();
    void UpdateSecondCompare(QComboBox* first, QComboBox* second, THxIntEdit* secondValue);
    void AddObjCmdChanged();
    void AddObjBrowse();
    void UpdateAddObjEnabling();
    void LookupValue(int which);
    int CheckedOperation() const;

    // Filter page.
    void FillFilterLists();
    void FilterPropertyChosen();
    void UpdateFilterAdd();
    TOpFilterRecord FilterEditorRecord() const;
    void ShowFilterRecord(const TOpFilterRecord& record);
    void AddFilterRow(const TOpFilterRecord& record, int row = -1);
    void FilterRowChosen();
    void FilterAdd();
    void FilterUpdate();
    void FilterDelete();

    void ApplyProjectRule();
    // Gives a run the list's file names as they are when it starts; statuses still go to the
    // list's rows. The answer is the control that the operation's source reads (null without
    // a list); it must outlive the operation.
    std::unique_ptr<TFileListControl> SnapshotFiles(TOperationFindReplace& op);
    std::vector<std::string> ListedNames() const;
    // The listed files as a tool opens them: relative names (and a relative working
    // directory) taken from the document's folder, not the program's current directory.
    std::vector<std::string> ListedFiles() const;
    QString AnchoredName(const QString& fileName, const QString& currentDir) const;

    void MarkModified();

    QButtonGroup* operationGroup_ = nullptr;
    std::vector<TOpFilterRecord> filterRecords_;
    // The type code of the object to add, beside its name in edAddObjType.
    int32_t addObjTypeCode_ = 0;
    // A loaded operation that no radio shows (such as the command line's coordinate system
    // operation): kept, saved and run as loaded while no radio is chosen.
    std::optional<TFindReplaceSettings> otherOperation_;
    int quiet_ = 0;
    bool shown_ = false;
    // A run is under way: a second command waits for its end.
    bool running_ = false;
    bool closeAfterRun_ = false;
    void RunEnded();
};

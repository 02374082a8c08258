/*
 * Lets the user pick one object from an object library file, optionally narrowed to one of its
 * tabs. OpenLibrary loads the file through the Open API into library_, lists its tabs in cbTab
 * after an "(all tabs)" entry, and shows the objects. ShowObjects and EntryChosen look objects up
 * by 1-based position in the container that Container resolves from the current tab. The library
 * stays open while the dialog is up. CloseLibrary closes it before another file is chosen, when
 * the dialog finishes, and on destruction. Adapter errors while listing are shown as error prompts
 * instead of being propagated.
 */
#include "ui/dlg_select_olb_object.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/qlt_open_api.h"
#include "operations/object_calls.h"
#include "ui/prompts.h"
#include "ui/ui_help.h"

namespace {

// The first tab of `library`, then each tab after it.
template <class F>
void ForEachTab(IQltFileObject* library, F&& visit) {
    IQltObject* first = nullptr;
    ThrowIfFailed(library->GetFirstOlt(&first));
    // The walk ends when visit returns false or when CallGetNext yields a null pointer.
    for (auto tab = TComPtr<IQltObject>::Attach(first); tab; tab = CallGetNext(tab.Get()))
        if (!visit(tab))
            return;
}

}  // namespace

TdlgSelectOlbObject::TdlgSelectOlbObject(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgSelectOlbObject"));
    setWindowTitle(QStringLiteral("Select OLB Object"));
    edLibrary = new QLineEdit(this);
    edLibrary->setObjectName(QStringLiteral("edLibrary"));
    auto* lblLibrary = new QLabel(QStringLiteral("&Library"), this);
    lblLibrary->setBuddy(edLibrary);
    btnLibrary = new QToolButton(this);
    btnLibrary->setObjectName(QStringLiteral("btnLibrary"));
    btnLibrary->setText(QStringLiteral("..."));
    btnLibrary->setToolTip(QStringLiteral("Choose an object library"));
    cbTab = new QComboBox(this);
    cbTab->setObjectName(QStringLiteral("cbTab"));
    auto* lblTab = new QLabel(QStringLiteral("&Tab"), this);
    lblTab->setBuddy(cbTab);
    lbObjects = new QListWidget(this);
    lbObjects->setObjectName(QStringLiteral("lbObjects"));
    auto* lblObjects = new QLabel(QStringLiteral("&Objects"), this);
    lblObjects->setBuddy(lbObjects);
    edSelected = new QLineEdit(this);
    edSelected->setObjectName(QStringLiteral("edSelected"));
    edSelected->setReadOnly(true);
    auto* lblSelected = new QLabel(QStringLiteral("Selected"), this);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnOK = buttons->button(QDialogButtonBox::Ok);
    btnOK->setEnabled(false);

    auto* file = new QHBoxLayout;
    file->addWidget(lblLibrary);
    file->addWidget(edLibrary, 1);
    file->addWidget(btnLibrary);
    auto* tab = new QHBoxLayout;
    tab->addWidget(lblTab);
    tab->addWidget(cbTab, 1);
    auto* selected = new QHBoxLayout;
    selected->addWidget(lblSelected);
    selected->addWidget(edSelected, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(file);
    layout->addLayout(tab);
    layout->addWidget(lblObjects);
    layout->addWidget(lbObjects, 1);
    layout->addLayout(selected);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnLibrary, &QToolButton::clicked, this, &TdlgSelectOlbObject::ChooseFile);
    connect(edLibrary, &QLineEdit::returnPressed, this, [this] {
        if (QFileInfo(edLibrary->text()).isFile())
            OpenLibrary(edLibrary->text());
    });
    connect(cbTab, &QComboBox::currentIndexChanged, this, &TdlgSelectOlbObject::ShowObjects);
    connect(lbObjects, &QListWidget::currentRowChanged, this, &TdlgSelectOlbObject::EntryChosen);
    connect(lbObjects, &QListWidget::itemActivated, this, [this] {
        if (btnOK->isEnabled())
            accept();
    });
    InstallHelpKey(this);
    setFixedSize(400, 460);
}

TdlgSelectOlbObject::~TdlgSelectOlbObject() {
    CloseLibrary();
}

// QDialog routes both accept and reject through done, so the library is closed as soon as the
// dialog is dismissed, not only when it is destroyed.
void TdlgSelectOlbObject::done(int result) {
    CloseLibrary();
    QDialog::done(result);
}

// Calling this with no library open only resets an already empty pointer, so callers invoke it
// freely before loading.
void TdlgSelectOlbObject::CloseLibrary() {
    if (library_)
        library_->Close();
    library_.Reset();
}

void TdlgSelectOlbObject::ChooseFile() {
    // The current library is closed before the prompt, so cancelling the prompt leaves no library
    // open.
    CloseLibrary();
    const QStringList files = Prompts().OpenFileNames(
        this, {QStringLiteral("Select Object Library"),
               QStringLiteral("olb"),
               QStringLiteral("Object Library files (*.olb)|*.olb|All files (*.*)|*.*"),
               {}});
    if (!files.isEmpty())
        OpenLibrary(files.first());
}

void TdlgSelectOlbObject::OpenLibrary(const QString& fileName) {
    btnOK->setEnabled(false);
    edSelected->clear();
    {
        // Blocked so that clearing the tabs does not trigger ShowObjects on the library that is
        // about to be closed.
        const QSignalBlocker block(cbTab);
        cbTab->clear();
    }
    lbObjects->clear();
    CloseLibrary();
    edLibrary->setText(fileName);
    const std::string name = QFileInfo(fileName).absoluteFilePath().toStdString();
    const int32_t code = QltOpenApi().LoadFile(name, library_);
    // A non-zero code or a null library both count as failure. library_ is reset so later lookups
    // see no library.
    if (code != 0 || !library_) {
        library_.Reset();
        Prompts().Error(
            this, QStringLiteral("Error %1 (%2) opening file %3")
                      .arg(code)
                      .arg(QString::fromStdString(QltOpenApi().GetErrorText(code)), fileName));
        return;
    }
    // Stays blocked for the rest of the method, so adding tabs and selecting index 0 do not call
    // ShowObjects; it is called once at the end.
    const QSignalBlocker block(cbTab);
    cbTab->addItem(QStringLiteral("(all tabs)"));
    try {
        ForEachTab(library_.Get(), [&](const TComPtr<IQltObject>& tab) {
            cbTab->addItem(QString::fromStdString(CallGetName(tab.Get())));
            return true;
        });
    } catch (const EAdapterError& e) {
        Prompts().Error(this, QString::fromStdString(e.what()));
    }
    cbTab->setCurrentIndex(0);
    ShowObjects();
}

TComPtr<IQltObject> TdlgSelectOlbObject::Container() {
    if (!library_)
        return {};
    // Index 0 is "(all tabs)" and -1 is an empty combo; both use the whole library as the
    // container.
    if (cbTab->currentIndex() <= 0)
        return TComPtr<IQltObject>(library_.Get());
    TComPtr<IQltObject> found;
    // Tabs are found again by name, so if names repeat, the first matching tab is used.
    const std::string wanted = cbTab->currentText().toStdString();
    ForEachTab(library_.Get(), [&](const TComPtr<IQltObject>& tab) {
        if (CallGetName(tab.Get()) != wanted)
            return true;
        found = tab;
        return false;
    });
    return found;
}

TComPtr<IQltObject> TdlgSelectOlbObject::ObjectAt(IQltObject* container, int32_t pos) {
    TComPtr<IQltObject> obj;
    // A null container and a non-zero result from CallFindObjByPos both yield a null pointer,
    // which the callers treat as the end of the list.
    if (!container || CallFindObjByPos(container, pos, obj) != 0)
        return {};
    return obj;
}

void TdlgSelectOlbObject::ShowObjects() {
    lbObjects->clear();
    btnOK->setEnabled(false);
    edSelected->clear();
    try {
        const TComPtr<IQltObject> container = Container();
        // Positions are 1-based and are read until the first missing one, so list row r holds the
        // object at position r + 1.
        for (int32_t pos = 1;; ++pos) {
            const TComPtr<IQltObject> obj = ObjectAt(container.Get(), pos);
            if (!obj)
                break;
            lbObjects->addItem(QString::fromStdString(
                QltOpenApi().GetFFOName(CallQueryType(obj.Get())) + " " + CallGetName(obj.Get())));
        }
    } catch (const EAdapterError& e) {
        Prompts().Error(this, QString::fromStdString(e.what()));
    }
}

void TdlgSelectOlbObject::EntryChosen() {
    const int row = lbObjects->currentRow();
    // OK is disabled first, so any early return or failed lookup leaves nothing to accept.
    btnOK->setEnabled(false);
    if (!library_ || row < 0)
        return;
    try {
        // The container and object are looked up again from the current tab instead of being
        // cached, using row + 1 as the position.
        const TComPtr<IQltObject> obj = ObjectAt(Container().Get(), row + 1);
        if (!obj)
            return;
        FileName = edLibrary->text();
        ObjType = CallQueryType(obj.Get());
        ObjName = QString::fromStdString(CallGetName(obj.Get()));
        edSelected->setText(QString::fromStdString(QltOpenApi().GetFFOName(ObjType)) +
                            QStringLiteral(" ") + ObjName);
        btnOK->setEnabled(true);
    } catch (const EAdapterError& e) {
        Prompts().Error(this, QString::fromStdString(e.what()));
    }
}

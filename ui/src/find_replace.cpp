/*
 * Provides a modeless, always-on-top find/replace tool window, a controller that drives it, and an
 * ini-file helper that stores the window's settings. TTolmFindReplace owns TdlgFindReplace.
 * Execute configures the dialog from Style and Options, takes the search text from Target's
 * selection or the word at its cursor, loads stored settings on the first show, and shows the
 * dialog. Button clicks go through OnButton, which records the texts in the histories and calls
 * OnFind or OnReplace if set, otherwise searching Target itself. Hiding the dialog writes its
 * position, checks and histories through iniFile_ when one is set.
 */
#include "ui/find_replace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <filesystem>

#include "platform/private_profile.h"
#include "platform/registry.h"
#include "ui/prompts.h"
#include "ui/ui_help.h"

namespace {

const QString kUpNotSupported = QStringLiteral("Searching UP is not supported (yet).");

// Adds double quotes around a history entry before it is written to the ini file.
QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

}  // namespace

// An empty FileName uses the executable's base name plus ".ini", and a name without a suffix gets
// ".ini". A bare file name is placed in RegStoreDirectory. For example, "tool" becomes "tool.ini"
// in that directory, while "sub/tool.cfg" is returned unchanged.
QString TTolmIniFile::Path() const {
    QString name = FileName;
    if (name.isEmpty())
        name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
               QStringLiteral(".ini");
    else if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".ini");
    // The two names are equal only when name has no directory part.
    if (QFileInfo(name).fileName() == name)
        return QDir(QString::fromStdString(RegStoreDirectory())).filePath(name);
    return name;
}

QString TTolmIniFile::ReadString(const QString& section, const QString& key,
                                 const QString& def) const {
    return QString::fromStdString(GetPrivateProfileString(Path().toStdString(), section.toStdString(),
                                                          key.toStdString(), def.toStdString()));
}

// Booleans are stored as integers, and any non-zero value reads as true.
bool TTolmIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

int TTolmIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    bool ok = false;
    // The default is passed on as text, and stored text that does not parse as an integer also
    // falls back to def.
    const int value = ReadString(section, key, QString::number(def)).toInt(&ok);
    return ok ? value : def;
}

void TTolmIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const std::string path = Path().toStdString();
    std::error_code ec;
    // Creates the folder first; any failure is swallowed into ec, and the write below runs
    // regardless.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    WritePrivateProfileString(path, section.toStdString(), key.toStdString(), value.toStdString());
}

void TTolmIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TTolmIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

// The Qt::Tool flag, stay-on-top and setModal(false) keep the dialog above its owner while the
// owner stays usable.
TdlgFindReplace::TdlgFindReplace(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("dlgFindReplace"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);
    lblFind = new QLabel(QStringLiteral("Fi&nd what:"), this);
    cbFind = new QComboBox(this);
    cbFind->setObjectName(QStringLiteral("cbFind"));
    cbFind->setEditable(true);
    cbFind->setInsertPolicy(QComboBox::NoInsert);
    cbFind->setMinimumWidth(220);
    lblFind->setBuddy(cbFind);
    lblReplace = new QLabel(QStringLiteral("Re&place with:"), this);
    cbReplace = new QComboBox(this);
    cbReplace->setObjectName(QStringLiteral("cbReplace"));
    cbReplace->setEditable(true);
    cbReplace->setInsertPolicy(QComboBox::NoInsert);
    lblReplace->setBuddy(cbReplace);
    btnFindNext = new QPushButton(QStringLiteral("&Find next"), this);
    btnFindNext->setObjectName(QStringLiteral("btnFindNext"));
    btnReplace = new QPushButton(QStringLiteral("&Replace"), this);
    btnReplace->setObjectName(QStringLiteral("btnReplace"));
    btnReplaceAll = new QPushButton(QStringLiteral("Replace &all"), this);
    btnReplaceAll->setObjectName(QStringLiteral("btnReplaceAll"));
    btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    chkWholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    chkWholeWord->setObjectName(QStringLiteral("chkWholeWord"));
    chkMatchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    chkMatchCase->setObjectName(QStringLiteral("chkMatchCase"));
    gbDirection = new QGroupBox(QStringLiteral("Direction"), this);
    rbUp = new QRadioButton(QStringLiteral("&Up"), gbDirection);
    rbUp->setObjectName(QStringLiteral("rbUp"));
    rbDown = new QRadioButton(QStringLiteral("&Down"), gbDirection);
    rbDown->setObjectName(QStringLiteral("rbDown"));
    // Down is the only direction the controller searches; choosing Up is refused.
    rbDown->setChecked(true);
    auto* direction = new QHBoxLayout(gbDirection);
    direction->addWidget(rbUp);
    direction->addWidget(rbDown);

    auto* checks = new QVBoxLayout;
    checks->addWidget(chkWholeWord);
    checks->addWidget(chkMatchCase);
    checks->addStretch(1);
    auto* grid = new QGridLayout(this);
    grid->addWidget(lblFind, 0, 0);
    grid->addWidget(cbFind, 0, 1, 1, 2);
    grid->addWidget(btnFindNext, 0, 3);
    grid->addWidget(lblReplace, 1, 0);
    grid->addWidget(cbReplace, 1, 1, 1, 2);
    grid->addWidget(btnReplace, 1, 3);
    grid->addWidget(btnReplaceAll, 2, 3);
    grid->addLayout(checks, 3, 0, 2, 2);
    grid->addWidget(gbDirection, 3, 2, 2, 1);
    grid->addWidget(btnCancel, 3, 3);
    grid->addWidget(btnHelp, 4, 3);
    grid->setColumnStretch(1, 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Starts in plain find style, so the replace row stays hidden until SetStyle(frFindReplace).
    SetStyle(TFindStyle::frFind);
}

void TdlgFindReplace::SetStyle(TFindStyle style) {
    // The layout closes the gap of the hidden replace row and shrinks the dialog.
    const bool replace = style == TFindStyle::frFindReplace;
    setWindowTitle(replace ? QStringLiteral("Find & Replace") : QStringLiteral("Find"));
    for (QWidget* widget : {static_cast<QWidget*>(lblReplace), static_cast<QWidget*>(cbReplace),
                            static_cast<QWidget*>(btnReplace), static_cast<QWidget*>(btnReplaceAll)})
        widget->setVisible(replace);
    // The default button follows the style: Enter runs Find next in find mode and Replace in
    // replace mode.
    btnFindNext->setDefault(!replace);
    btnReplace->setDefault(replace);
    adjustSize();
}

TTolmFindReplace::TTolmFindReplace(QWidget* owner)
    : QObject(owner), dialog_(new TdlgFindReplace(owner)) {
    // Each button passes its run flag to OnButton, which sets that flag in Options only for the
    // duration of the call.
    connect(dialog_->btnFindNext, &QPushButton::clicked, this, [this] { OnButton(frFindNext); });
    connect(dialog_->btnReplace, &QPushButton::clicked, this, [this] { OnButton(frReplace); });
    connect(dialog_->btnReplaceAll, &QPushButton::clicked, this,
            [this] { OnButton(frReplaceAll); });
    connect(dialog_->btnHelp, &QPushButton::clicked, this, [this] {
        // When HelpContext is empty, the dialog's object name serves as the help topic.
        OpenHelp(HelpContext.isEmpty() ? dialog_->objectName() : HelpContext);
    });
    // Cancel, Escape and the window's close button all end in rejected, so each of them hides the
    // dialog and stores its settings.
    connect(dialog_, &QDialog::rejected, this, &TTolmFindReplace::HideDialog);
    // Clicking Up shows the unsupported message and puts the choice back on Down.
    connect(dialog_->rbUp, &QRadioButton::clicked, this, [this] {
        Prompts().Error(dialog_, kUpNotSupported);
        dialog_->rbDown->setChecked(true);
    });
    connect(dialog_->cbFind, &QComboBox::editTextChanged, this,
            &TTolmFindReplace::EnableFindButtons);
}

TTolmFindReplace::~TTolmFindReplace() { delete dialog_; }

// With no IniSection set, the object names from the dialog up through its parents are joined with
// backslashes, root first. For example, an owner named "frmMain" gives "frmMain\dlgFindReplace".
QString TTolmFindReplace::Section() const {
    if (!IniSection.isEmpty())
        return IniSection;
    QStringList names;
    for (const QObject* object = dialog_; object; object = object->parent())
        names.prepend(object->objectName());
    return names.join(QLatin1Char('\\'));
}

// Clearing and refilling the combo replaces its edit text, so the text is saved first and put back
// afterwards.
void TTolmFindReplace::SetHistory(QComboBox* list, const QStringList& history) {
    const QString text = list->currentText();
    list->clear();
    list->addItems(history);
    list->setEditText(text);
}

// Runs once before the first show. With an ini file, it restores the position, both checks and up
// to HistorySize entries of each history, using the current values as defaults.
void TTolmFindReplace::FirstShow() {
    if (iniFile_) {
        const QString section = Section();
        dialog_->move(iniFile_->ReadInteger(section, QStringLiteral("Left"), dialog_->x()),
                      iniFile_->ReadInteger(section, QStringLiteral("Top"), dialog_->y()));
        dialog_->chkWholeWord->setChecked(iniFile_->ReadBool(
            section, QStringLiteral("WholeWord"), dialog_->chkWholeWord->isChecked()));
        dialog_->chkMatchCase->setChecked(iniFile_->ReadBool(
            section, QStringLiteral("MatchCase"), dialog_->chkMatchCase->isChecked()));
        // Direction is always reset to Down; the stored Down value is never read back.
        dialog_->rbDown->setChecked(true);
        for (int i = 0; i < HistorySize; ++i) {
            const QString find = iniFile_->ReadString(section, QStringLiteral("F%1").arg(i), {});
            // Entries already in the history keep the first slots. With 2 preset entries, keys F0
            // and F1 are skipped and F2 onward are appended; empty keys add nothing.
            if (!find.isEmpty() && FindHistory.size() <= i)
                FindHistory << find;
            const QString replace = iniFile_->ReadString(section, QStringLiteral("R%1").arg(i), {});
            if (!replace.isEmpty() && ReplaceHistory.size() <= i)
                ReplaceHistory << replace;
        }
    }
    SetHistory(dialog_->cbFind, FindHistory);
    SetHistory(dialog_->cbReplace, ReplaceHistory);
}

void TTolmFindReplace::Execute() {
    TdlgFindReplace& d = *dialog_;
    d.SetStyle(Style);
    d.chkMatchCase->setEnabled(!(Options & frDisableMatchCase));
    d.chkWholeWord->setEnabled(!(Options & frDisableWholeWord));
    d.chkMatchCase->setVisible(!(Options & frHideMatchCase));
    d.chkWholeWord->setVisible(!(Options & frHideWholeWord));
    // On the first call, FirstShow runs after these lines, so the checks stored in the ini file
    // win. On later calls, Options decides.
    d.chkMatchCase->setChecked(Options & frMatchCase);
    d.chkWholeWord->setChecked(Options & frWholeWord);
    d.gbDirection->setVisible(!(Options & frHideUpDown));
    d.gbDirection->setEnabled(false);
    d.rbDown->setChecked(true);
    d.btnHelp->setVisible(Options & frShowHelp);

    if (Target) {
        QTextCursor cursor = Target->textCursor();
        // A selection becomes the search text, with QTextCursor's paragraph separators turned back
        // into newlines. Without a selection, the word around the caret is used; for example, the
        // caret between "foo" and "bar" in "foobar x" gives "foobar". If there is no word, the
        // previous FindText is kept.
        if (cursor.hasSelection()) {
            FindText = cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        } else {
            const QString text = Target->toPlainText();
            qsizetype from = cursor.position();
            qsizetype to = from;
            while (from > 0 && IsWordChar(text[from - 1]))
                --from;
            while (to < text.size() && IsWordChar(text[to]))
                ++to;
            if (to > from)
                FindText = text.mid(from, to - from);
        }
    }
    if (!shownBefore_) {
        shownBefore_ = true;
        FirstShow();
    }
    d.cbFind->setEditText(FindText);
    d.cbReplace->setEditText(ReplaceText);
    EnableFindButtons();
    // Restores the label, which becomes Close after a replace.
    d.btnCancel->setText(QStringLiteral("Cancel"));
    d.show();
    d.raise();
    d.activateWindow();
}

void TTolmFindReplace::EnableFindButtons() {
    // All three run buttons require non-empty find text.
    const bool any = !dialog_->cbFind->currentText().isEmpty();
    for (QPushButton* button : {dialog_->btnFindNext, dialog_->btnReplace, dialog_->btnReplaceAll})
        button->setEnabled(any);
}

// Repeats the last search without showing the dialog when a search text is known; otherwise it
// opens the dialog in find style.
void TTolmFindReplace::FindNext() {
    Style = TFindStyle::frFind;
    if (FindText.isEmpty())
        Execute();
    else
        OnButton(frFindNext);
}

void TTolmFindReplace::HideDialog() {
    dialog_->hide();
    if (!iniFile_)
        return;
    const QString section = Section();
    iniFile_->WriteInteger(section, QStringLiteral("Left"), dialog_->x());
    iniFile_->WriteInteger(section, QStringLiteral("Top"), dialog_->y());
    iniFile_->WriteBool(section, QStringLiteral("WholeWord"), dialog_->chkWholeWord->isChecked());
    iniFile_->WriteBool(section, QStringLiteral("MatchCase"), dialog_->chkMatchCase->isChecked());
    iniFile_->WriteInteger(section, QStringLiteral("Down"), dialog_->rbDown->isChecked() ? 1 : 0);
    for (qsizetype i = 0; i < FindHistory.size(); ++i)
        iniFile_->WriteString(section, QStringLiteral("F%1").arg(i), Quoted(FindHistory[i]));
    for (qsizetype i = 0; i < ReplaceHistory.size(); ++i)
        iniFile_->WriteString(section, QStringLiteral("R%1").arg(i), Quoted(ReplaceHistory[i]));
}

void TTolmFindReplace::RecordFind() {
    // A search without the dialog ("Find Next") uses the text shown last.
    if (!dialog_->isVisible())
        dialog_->cbFind->setEditText(FindText);
    FindText = dialog_->cbFind->currentText();
    if (FindText.isEmpty())
        return;
    const Qt::CaseSensitivity cs = Options & frMatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Duplicates are removed under the current case rule, then the text goes to the front and the
    // list is cut to HistorySize. For example, searching case-insensitively for "Foo" and then
    // "foo" leaves only "foo" on top.
    FindHistory.removeIf([&](const QString& entry) { return entry.compare(FindText, cs) == 0; });
    FindHistory.prepend(FindText);
    while (FindHistory.size() > HistorySize)
        FindHistory.removeLast();
    SetHistory(dialog_->cbFind, FindHistory);
    dialog_->cbFind->setCurrentIndex(0);
}

void TTolmFindReplace::RecordReplace() {
    ReplaceText = dialog_->cbReplace->currentText();
    // Unlike the find history, duplicates are matched case-sensitively here, and an empty replace
    // text is recorded too.
    ReplaceHistory.removeAll(ReplaceText);
    ReplaceHistory.prepend(ReplaceText);
    while (ReplaceHistory.size() > HistorySize)
        ReplaceHistory.removeLast();
    SetHistory(dialog_->cbReplace, ReplaceHistory);
    dialog_->cbReplace->setCurrentIndex(0);
}

void TTolmFindReplace::ReadChecks() {
    // Only the two check flags are rebuilt; every other bit in Options is kept.
    Options &= ~(frMatchCase | frWholeWord);
    if (dialog_->chkMatchCase->isChecked())
        Options |= frMatchCase;
    if (dialog_->chkWholeWord->isChecked())
        Options |= frWholeWord;
}

void TTolmFindReplace::OnButton(TFindOptions flag) {
    const TFindOptions kRunFlags = frFindNext | frReplace | frReplaceAll;
    // Run flags are cleared before and after the call, so Options carries exactly one of them only
    // while OnFind, OnReplace or the built-in search runs. The checks are read only while the
    // dialog is visible, so a hidden Find next keeps the previous options.
    Options &= ~kRunFlags;
    if (dialog_->isVisible())
        ReadChecks();
    RecordFind();
    Options |= flag;
    if (flag == frFindNext) {
        if (OnFind)
            OnFind();
        else
            BuiltInSearch();
    } else {
        // Replace and Replace all also record the replace text, and afterwards the Cancel button
        // is relabelled Close.
        RecordReplace();
        if (OnReplace)
            OnReplace();
        else
            BuiltInSearch();
        dialog_->btnCancel->setText(QStringLiteral("Close"));
    }
    Options &= ~kRunFlags;
}

void TTolmFindReplace::BuiltInSearch() {
    if (!Target)
        return;
    // Replace all takes priority; otherwise a search runs only when frDown is set in Options.
    if (Options & frReplaceAll)
        ReplaceAll(Target);
    else if (Options & frDown)
        SearchDown(Target);
    else
        Prompts().Error(dialog_, kUpNotSupported);
}

void TTolmFindReplace::ReplaceAll(QPlainTextEdit* memo) {
    QTextCursor cursor = memo->textCursor();
    const int caret = cursor.position();
    cursor.setPosition(0);
    int count = 0;
    while (true) {
        // The search goes on behind each inserted text, so a replacement holding the searched
        // text does not loop.
        const int found =
            FindTextPosition(memo->toPlainText(), FindText, cursor.position() + 1, Options);
        if (found == 0)
            break;
        cursor.setPosition(found - 1);
        cursor.setPosition(found - 1 + static_cast<int>(FindText.size()), QTextCursor::KeepAnchor);
        cursor.insertText(ReplaceText);
        memo->setTextCursor(cursor);
        memo->ensureCursorVisible();
        ++count;
    }
    if (count > 0) {
        Prompts().Information(dialog_, QStringLiteral("There were %1 occurences of \"%2\" replaced "
                                                      "with \"%3\"")
                                           .arg(count)
                                           .arg(FindText, ReplaceText));
    } else {
        // With nothing replaced, the caret goes back to where it was; after any replacement, it
        // stays behind the last inserted text.
        cursor.setPosition(caret);
        memo->setTextCursor(cursor);
        Prompts().Warning(dialog_,
                          QStringLiteral("There were no occurences found of \"%1\"").arg(FindText));
    }
}

void TTolmFindReplace::SearchDown(QPlainTextEdit* memo) {
    QTextCursor cursor = memo->textCursor();
    // For Replace, a selection that equals the find text under the case rule is replaced first,
    // and the next match is then searched.
    if ((Options & frReplace) && cursor.hasSelection()) {
        const Qt::CaseSensitivity cs =
            Options & frMatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        if (cursor.selectedText().compare(FindText, cs) == 0) {
            cursor.insertText(ReplaceText);
            memo->setTextCursor(cursor);
        }
    }
    // After a replacement, the cursor has no selection and sits behind the inserted text. A
    // selection still present makes the search start one past its first character, so the current
    // match is skipped; for example, selectionStart 4 (0-based) gives start 6.
    const int start = cursor.hasSelection() ? cursor.selectionStart() + 2 : cursor.position() + 1;
    const int found = FindTextPosition(memo->toPlainText(), FindText, start, Options);
    if (found == 0) {
        Prompts().Warning(dialog_,
                          QStringLiteral("There are no (more) occurences of \"%1\"").arg(FindText));
        return;
    }
    cursor.setPosition(found - 1);
    cursor.setPosition(found - 1 + static_cast<int>(FindText.size()), QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    memo->ensureCursorVisible();
}

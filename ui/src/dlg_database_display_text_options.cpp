/*
 * Edits the options for generating database display texts: table name, form-name source, language
 * code, and whether to emit CREATE TABLE and DELETE statements. A read-only list of the files
 * involved is shown alongside. SetOptions fills the controls from a caller's options and SetFiles
 * fills the list. UpdateOk runs on every table-name change to show CheckTableName's refusal and to
 * gate OK. accept copies the controls back into Options only while OK is enabled, so callers read
 * Options after an accepted run.
 */
#include "ui/dlg_database_display_text_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/ui_help.h"

namespace {

// Upper limit on characters for both the table name and the language code fields; QLineEdit cuts
// off typed or set text beyond it.
constexpr int kMaxLength = 32;

}  // namespace

TdlgDatabaseDisplayTextOptions::TdlgDatabaseDisplayTextOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgDatabaseDisplayTextOptions"));
    setWindowTitle(QStringLiteral("Database Display Texts Options"));

    edTableName = new QLineEdit(this);
    edTableName->setObjectName(QStringLiteral("edTableName"));
    edTableName->setMaxLength(kMaxLength);
    lblTableNameError = new QLabel(this);
    lblTableNameError->setObjectName(QStringLiteral("lblTableNameError"));
    lblTableNameError->setWordWrap(true);
    // The PlaceholderText role gives the message a muted colour. UpdateOk keeps the label hidden
    // while there is no refusal.
    lblTableNameError->setForegroundRole(QPalette::PlaceholderText);
    cbFormName = new QComboBox(this);
    cbFormName->setObjectName(QStringLiteral("cbFormName"));
    // Item order is part of the data: accept stores the current index as FormNameSource, and
    // SetOptions maps it back to these two items.
    cbFormName->addItems({QStringLiteral("Module Name"), QStringLiteral("File Name")});
    edLanguageCode = new QLineEdit(this);
    edLanguageCode->setObjectName(QStringLiteral("edLanguageCode"));
    edLanguageCode->setMaxLength(kMaxLength);
    cbGenCreate = new QCheckBox(QStringLiteral("Generate C&REATE TABLE statement"), this);
    cbGenCreate->setObjectName(QStringLiteral("cbGenCreate"));
    cbGenDelete = new QCheckBox(QStringLiteral("Generate &DELETE statement(s)"), this);
    cbGenDelete->setObjectName(QStringLiteral("cbGenDelete"));
    memoFiles = new QPlainTextEdit(this);
    memoFiles->setObjectName(QStringLiteral("memoFiles"));
    memoFiles->setReadOnly(true);
    memoFiles->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves focus on instead of being kept by the editor, so keyboard users can leave the
    // list.
    memoFiles->setTabChangesFocus(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnOk = buttons->button(QDialogButtonBox::Ok);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = buttons->button(QDialogButtonBox::Cancel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Routed to this class's accept, which re-checks OK and copies the fields, rather than
    // straight to QDialog::accept.
    connect(buttons, &QDialogButtonBox::accepted, this, &TdlgDatabaseDisplayTextOptions::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Table Name"), edTableName);
    form->addRow(QString(), lblTableNameError);
    form->addRow(QStringLiteral("&Form Name"), cbFormName);
    form->addRow(QStringLiteral("&Language Code"), edLanguageCode);
    form->addRow(QString(), cbGenCreate);
    form->addRow(QString(), cbGenDelete);
    form->addRow(QStringLiteral("File(&s)"), memoFiles);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addWidget(buttons);
    setSizeGripEnabled(false);
    resize(440, 360);

    connect(edTableName, &QLineEdit::textChanged, this, &TdlgDatabaseDisplayTextOptions::UpdateOk);
    InstallHelpKey(this);
    // Run once at construction so the initially empty name leaves OK disabled and the error label
    // hidden.
    UpdateOk();
}

void TdlgDatabaseDisplayTextOptions::SetFiles(const std::vector<std::string>& files) {
    QStringList lines;
    for (const std::string& file : files)
        lines.append(QString::fromStdString(file));
    // Each file name goes on its own line; an empty vector clears the memo.
    memoFiles->setPlainText(lines.join(QLatin1Char('\n')));
}

void TdlgDatabaseDisplayTextOptions::SetOptions(const TDatabaseDisplayTextOptions& options) {
    edTableName->setText(QString::fromStdString(options.TableName));
    // Any FormNameSource other than 1 selects the first item, so values out of range fall back to
    // index 0.
    cbFormName->setCurrentIndex(options.FormNameSource == 1 ? 1 : 0);
    edLanguageCode->setText(QString::fromStdString(options.LanguageCode));
    cbGenCreate->setChecked(options.GenerateCreate);
    cbGenDelete->setChecked(options.GenerateDelete);
}

void TdlgDatabaseDisplayTextOptions::UpdateOk() {
    const QString name = edTableName->text().trimmed();
    // An empty name is never sent to CheckTableName: it shows no message but still disables OK. A
    // non-empty string from CheckTableName is the refusal text. For example, "   " trims to empty,
    // so no message appears and OK stays off.
    const std::string refusal = name.isEmpty() ? std::string() : CheckTableName(name.toStdString());
    lblTableNameError->setText(QString::fromStdString(refusal));
    lblTableNameError->setVisible(!refusal.empty());
    btnOk->setEnabled(!name.isEmpty() && refusal.empty());
}

void TdlgDatabaseDisplayTextOptions::accept() {
    // Covers accept calls that arrive while the name is empty or refused; Options then stays as it
    // was.
    if (!btnOk->isEnabled())
        return;
    // Both text fields are trimmed, matching the check in UpdateOk, so surrounding blanks are
    // never stored.
    Options.TableName = edTableName->text().trimmed().toStdString();
    Options.LanguageCode = edLanguageCode->text().trimmed().toStdString();
    Options.FormNameSource = cbFormName->currentIndex();
    Options.GenerateCreate = cbGenCreate->isChecked();
    Options.GenerateDelete = cbGenDelete->isChecked();
    QDialog::accept();
}

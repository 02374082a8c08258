/*
 * Base classes for child windows. TfrmDocument keeps a file name and a modified flag and runs the
 * save-on-close dialogue. CanClose asks Yes, No or Cancel for a modified document, asks for a name
 * when there is none, then calls SaveDocument; closeEvent accepts or refuses on its answer.
 * TfrPanelTitle draws a bold title strip over a wrapped text area inside a bordered frame.
 */
#include "ui/frm_document.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/prompts.h"

TfrmChild::TfrmChild(QWidget* parent) : QWidget(parent) {}

TfrmDocument::TfrmDocument(QWidget* parent) : TfrmChild(parent) { ClearModified(); }

void TfrmDocument::ClearModified() {
    // ClearModifiedParts is called after the window's own flag is reset, so both are cleared
    // together.
    fModified_ = false;
    ClearModifiedParts();
}

// The base version writes nothing and only clears the flags.
void TfrmDocument::SaveDocument() { ClearModified(); }

void TfrmDocument::LoadDocument(const QString& fileName) {
    fileName_ = fileName;
    // The title is the name without its directory, for example "/tmp/a.qlo" gives "a.qlo".
    setWindowTitle(QFileInfo(fileName).fileName());
    ClearModified();
}

bool TfrmDocument::AskFileName() {
    // The current name is offered as the starting choice. An empty result counts as cancelled and
    // leaves fileName_ unchanged.
    const QString chosen =
        Prompts().SaveFileName(this, {tr("Save As"), GetDefaultExt(), GetFilter(), fileName_});
    if (chosen.isEmpty())
        return false;
    fileName_ = chosen;
    return true;
}

bool TfrmDocument::CanClose() {
    // Returns true when the window may close: unmodified, No (changes dropped), or Yes with the
    // save done. Cancel, or a declined file name, returns false.
    if (!IsModified())
        return true;
    switch (Prompts().AskYesNoCancel(
        this, QStringLiteral("Save changes of ") + windowTitle() + QStringLiteral(" ?"))) {
        case TAnswer::No:
            return true;
        case TAnswer::Cancel:
            return false;
        case TAnswer::Yes:
            break;
    }
    if (fileName_.isEmpty() && !AskFileName())
        return false;
    SaveDocument();
    return true;
}

void TfrmDocument::closeEvent(QCloseEvent* event) {
    if (CanClose())
        event->accept();
    else
        event->ignore();
}

TfrPanelTitle::TfrPanelTitle(QWidget* parent) : QWidget(parent) {
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    // The selector matches the objectName "panel" set next, so the border applies to this frame
    // alone and not to its labels.
    frame->setStyleSheet(QStringLiteral("QFrame#panel { border: 1px solid black; }"));
    frame->setObjectName(QStringLiteral("panel"));
    lblTitle_ = new QLabel(QStringLiteral("Title"), frame);
    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    // The palette's own colours, so that the strip reads as well on a dark desktop.
    lblTitle_->setStyleSheet(QStringLiteral(
        "background: palette(base); color: palette(text); font-weight: bold; padding: 2px;"));
    lblTitle_->setFixedHeight(20);
    lblText_ = new QLabel(QStringLiteral("Text"), frame);
    lblText_->setObjectName(QStringLiteral("lblText"));
    lblText_->setWordWrap(true);
    lblText_->setStyleSheet(QStringLiteral("color: palette(link);"));
    lblText_->setBackgroundRole(QPalette::Base);
    // The Base role with auto-fill gives the text area the palette's base colour behind the
    // link-coloured text.
    lblText_->setAutoFillBackground(true);
    lblText_->setMargin(8);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(1, 1, 1, 1);
    inner->setSpacing(0);
    inner->addWidget(lblTitle_);
    inner->addWidget(lblText_, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
}

void TfrPanelTitle::SetTitle(const QString& title) { lblTitle_->setText(title); }

void TfrPanelTitle::SetText(const QString& text) { lblText_->setText(text); }

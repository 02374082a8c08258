/*
 * A read-only, fixed-pitch text frame that can copy, save to a file, print and switch word wrap,
 * inside a child window whose Viewer menu forwards each action to the frame. Text arrives whole
 * through SetText or a line at a time through AppendLine, which TfrmNvTextViewerOutput::EmitLine
 * uses to stream output into a viewer. Print draws the document's blocks with a painter, one block
 * per printed line, under a bold caption.
 */
#include "ui/frm_text_viewer.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QVBoxLayout>

#include "ui/prompts.h"

TfrNvTextViewer::TfrNvTextViewer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frNvTextViewer"));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont font(QStringLiteral("Courier New"));
    // The style hint and fixed pitch let font matching pick another monospace face when the named
    // family is absent.
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(13);
    Memo->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo);
}

void TfrNvTextViewer::SetText(const QString& text) {
    QString plain = text;
    // CRLF text becomes one line break per line; a lone carriage return is removed and its two
    // lines join.
    Memo->setPlainText(plain.remove(QLatin1Char('\r')));
}

void TfrNvTextViewer::AppendLine(const QString& line) { Memo->appendPlainText(line); }

QString TfrNvTextViewer::Text() const { return Memo->toPlainText(); }

// Copies the whole text, not the selection.
void TfrNvTextViewer::Copy() { QApplication::clipboard()->setText(Memo->toPlainText()); }

void TfrNvTextViewer::SaveToFile() {
    SaveTextAs(this,
               {QStringLiteral("Save To File"), QStringLiteral("txt"),
                QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*"), {}},
               Memo->toPlainText(), QStringLiteral("Cannot write "));
}

void TfrNvTextViewer::Print(const QString& caption) {
    // An empty document only beeps; no print dialog is shown.
    if (Memo->document()->isEmpty()) {
        Prompts().Beep();
        return;
    }
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter(&printer);
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::Monospace);
    font.setBold(true);
    painter.setFont(font);
    // The viewport is the printable area in device units; its height decides when a page is full.
    const QRect page = painter.viewport();
    // The first baseline lies one ascent below the top, so the caption's letters are not cut off.
    int y = painter.fontMetrics().ascent();
    painter.drawText(0, y, caption);
    font.setBold(false);
    painter.setFont(font);
    // Measured after switching back to the regular font, since the body lines use it.
    const int step = painter.fontMetrics().lineSpacing();
    for (QTextBlock block = Memo->document()->begin(); block.isValid(); block = block.next()) {
        // y advances before each block, so the first block lands one line under the caption. With
        // ascent 40 and spacing 50, the caption is at 40, the first block at 90 and the next at
        // 140.
        y += step;
        if (y > page.height()) {
            printer.newPage();
            // A new page starts at the top without repeating the caption.
            y = painter.fontMetrics().ascent();
        }
        painter.drawText(0, y, block.text());
    }
}

void TfrNvTextViewer::SetWordWrap(bool on) {
    Memo->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // With wrapping at the widget's width no line is wider than the view, so the horizontal bar is
    // turned off.
    Memo->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

TfrmNvTextViewer::TfrmNvTextViewer(QWidget* parent) : TfrmChild(parent) {
    setObjectName(QStringLiteral("frmNvTextViewer"));
    setWindowTitle(QStringLiteral("Text Viewer"));
    frame = new TfrNvTextViewer(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    resize(560, 380);

    mnViewer = new QMenu(QStringLiteral("&Viewer"), this);
    mnViewer->setObjectName(QStringLiteral("mnViewer"));
    mnViewer->addAction(QStringLiteral("&Copy"), this, [this] { frame->Copy(); })
        ->setObjectName(QStringLiteral("miCopy"));
    QAction* miFind = mnViewer->addAction(QStringLiteral("&Find..."));
    miFind->setObjectName(QStringLiteral("miFind"));
    miFind->setEnabled(false);
    mnViewer->addAction(QStringLiteral("&Save To File..."), this, [this] { frame->SaveToFile(); })
        ->setObjectName(QStringLiteral("miSaveToFile"));
    // The printed caption is the window title, which callers may set, as ShowDatabaseDisplayTexts
    // does.
    mnViewer->addAction(QStringLiteral("&Print..."), this, [this] { frame->Print(windowTitle()); })
        ->setObjectName(QStringLiteral("miPrint"));
    mnViewer->addSeparator();
    miWordWrap = mnViewer->addAction(QStringLiteral("&Word Wrap"));
    miWordWrap->setObjectName(QStringLiteral("miWordWrap"));
    miWordWrap->setCheckable(true);
    // Starts unchecked, matching the NoWrap mode the frame's constructor sets.
    connect(miWordWrap, &QAction::toggled, this, [this](bool on) { frame->SetWordWrap(on); });
}

void TfrmNvTextViewerOutput::EmitLine(const std::string& line) {
    // Each emitted line becomes its own paragraph at the end of the viewer's frame.
    viewer_.frame->AppendLine(QString::fromStdString(line));
}

#pragma once

// The text viewer: a read-only text that the user can copy, save, print and wrap, as a frame
// and as a child window of the main window; and the line output that writes into one.

#include <QString>
#include <QWidget>

#include "core/string_output.h"
#include "ui/frm_document.h"

class QMenu;
class QPlainTextEdit;
class QAction;

class TfrNvTextViewer : public QWidget {
    Q_OBJECT
  public:
    explicit TfrNvTextViewer(QWidget* parent = nullptr);

    void SetText(const QString& text);
    void AppendLine(const QString& line);
    QString Text() const;

    // The whole text to the clipboard; the selection stays.
    void Copy();
    // Asks for a file and writes the lines to it.
    void SaveToFile();
    // Beeps for an empty text; otherwise asks for a printer and prints the caption in bold,
    // then every line.
    void Print(const QString& caption);
    void SetWordWrap(bool on);

    QPlainTextEdit* Memo;
};

class TfrmNvTextViewer : public TfrmChild {
    Q_OBJECT
  public:
    explicit TfrmNvTextViewer(QWidget* parent = nullptr);

    QMenu* ChildMenu() override { return mnViewer; }
    void SetText(const QString& text) { frame->SetText(text); }

    TfrNvTextViewer* frame;
    QMenu* mnViewer;
    QAction* miWordWrap;
};

// Writes each finished line into a text viewer window.
class TfrmNvTextViewerOutput : public TNvStringOutput {
  public:
    explicit TfrmNvTextViewerOutput(TfrmNvTextViewer& viewer) : viewer_(viewer) {}

  protected:
    void EmitLine(const std::string& line) override;

  private:
    TfrmNvTextViewer& viewer_;
};

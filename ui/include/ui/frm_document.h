#pragma once

// The child windows of the main window: TfrmChild (any child, with its own menu), the document
// window base TfrmDocument (file name, modified mark, close question, save and load), the
// frame base TfrDocumentBase and the page title strip TfrPanelTitle.

#include <QString>
#include <QWidget>

class QLabel;
class QMenu;

class TfrmChild : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmChild(QWidget* parent = nullptr);
    // The window's own menu, shown between File and Windows while it is active; null for none.
    virtual QMenu* ChildMenu() { return nullptr; }
};

class TfrDocumentBase : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;
    virtual void SetModified() { modified_ = true; }
    virtual void ClearModified() { modified_ = false; }
    virtual bool IsModified() const { return modified_; }

  private:
    bool modified_ = false;
};

class TfrmDocument : public TfrmChild {
    Q_OBJECT
  public:
    explicit TfrmDocument(QWidget* parent = nullptr);

    // The window's own mark, or any of its frames' marks in windows with frames.
    virtual bool IsModified() const { return fModified_; }
    virtual QString GetDefaultExt() const { return QStringLiteral("txt"); }
    virtual QString GetFilter() const { return QStringLiteral("All Files (*.*)|*.*"); }
    // Writes the document to FileName(); overrides write first and call this last.
    virtual void SaveDocument();
    // Takes the file name, captions the window with its base name and clears the marks;
    // overrides read first, call this, then set their caption.
    virtual void LoadDocument(const QString& fileName);
    virtual void ClearModifiedParts() {}

    void SetModified() { fModified_ = true; }
    void ClearModified();

    // The document's file name; empty for a document never saved or loaded.
    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& fileName) { fileName_ = fileName; }

    // Runs the save dialog with the kind's extension and filter; true when a name was chosen
    // (it becomes the file name).
    bool AskFileName();
    // The close question: true when the window may close (saving first when asked to).
    bool CanClose();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    bool fModified_ = false;
    QString fileName_;
};

// A title strip over a page: bold title on white, the page's text in blue below.
class TfrPanelTitle : public QWidget {
    Q_OBJECT
  public:
    explicit TfrPanelTitle(QWidget* parent = nullptr);
    void SetTitle(const QString& title);
    void SetText(const QString& text);

  private:
    QLabel* lblTitle_;
    QLabel* lblText_;
};

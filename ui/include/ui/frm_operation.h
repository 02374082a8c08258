#pragma once

// The operation window as far as the frame needs it: an operation document (.qlo) with its
// description and the progress log of its runs. "&Execute" runs the document as saved.

#include <QString>

#include "ui/frm_document.h"

class QLabel;
class QMenu;
class TfrProgressLog;

class TfrmOperation : public TfrmDocument {
    Q_OBJECT
  public:
    explicit TfrmOperation(QWidget* parent = nullptr);

    QMenu* ChildMenu() override { return mnOperation; }
    QString GetDefaultExt() const override { return QStringLiteral("qlo"); }
    QString GetFilter() const override {
        return QStringLiteral("Quillet Operations (*.qlo)|*.qlo");
    }
    void SaveDocument() override;
    void LoadDocument(const QString& fileName) override;

    // Runs the document: check, then execute (after a question when it changes modules).
    void Execute();

    TfrProgressLog* frProgressLog;
    QLabel* lblDescription;
    QMenu* mnOperation;

  private:
    // The document's text as last loaded or saved; a new operation has none.
    QString source_;
};

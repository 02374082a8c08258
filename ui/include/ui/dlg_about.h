#pragma once

// The program's version, the Open API version, the usage lines and a link to the help.

#include <QDialog>

class QLabel;

class TdlgAbout : public QDialog {
    Q_OBJECT
  public:
    explicit TdlgAbout(QWidget* parent = nullptr);

    QLabel* lblVersion;
    QLabel* lblOpenApiVersion;
    QLabel* lblLink;
};

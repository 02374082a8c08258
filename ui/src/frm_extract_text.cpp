/*
 * A child window that extracts texts from a list of files with TOperationExtract. It shows them in
 * a four-column list, with progress in a second tab. ExtractFiles runs the operation to its end
 * into a row vector, then turns the rows into items in one insertion. A close request during the
 * run only sets closeAfterRun_, which the progress context also receives; the window closes itself
 * once the run is over.
 */
#include "ui/frm_extract_text.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "operations/file_source.h"
#include "operations/operation_extract.h"
#include "tool_window_support.h"
#include "ui/fr_progress_log.h"

namespace {

// Column indexes of lvTexts; the third column shows a line number or, in display mode, a property
// name.
enum TTextColumn { tcFile = 0, tcObject = 1, tcLine = 2, tcText = 3 };

}  // namespace

TfrmExtractText::TfrmExtractText(QWidget* parent) : TfrmChild(parent) {
    setObjectName(QStringLiteral("frmExtractText"));
    setWindowTitle(QStringLiteral("Extract Text"));
    setAttribute(Qt::WA_DeleteOnClose);

    lvTexts = new QTreeWidget;
    lvTexts->setObjectName(QStringLiteral("lvTexts"));
    lvTexts->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Object"),
                              QStringLiteral("Line"), QStringLiteral("Text")});
    lvTexts->headerItem()->setTextAlignment(tcLine, Qt::AlignRight | Qt::AlignVCenter);
    lvTexts->setRootIsDecorated(false);
    lvTexts->setUniformRowHeights(true);
    lvTexts->setAllColumnsShowFocus(true);
    lvTexts->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvTexts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvTexts->setColumnWidth(tcFile, 100);
    lvTexts->setColumnWidth(tcObject, 160);
    lvTexts->setColumnWidth(tcLine, 40);

    frProgressLog = new TfrProgressLog;

    pcExtract = new QTabWidget;
    pcExtract->setObjectName(QStringLiteral("pcExtract"));
    pcExtract->addTab(lvTexts, QStringLiteral("&Texts"));
    pcExtract->addTab(frProgressLog, QStringLiteral("&Progress"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pcExtract);
    resize(608, 420);
}

void TfrmExtractText::ExtractFiles(const std::vector<std::string>& files, int mode) {
    if (mode == emDisplayTexts) {
        // In display mode the third column shows a property name, left-aligned and wider. In other
        // modes it holds right-aligned line numbers.
        lvTexts->headerItem()->setText(tcLine, QStringLiteral("Property"));
        lvTexts->headerItem()->setTextAlignment(tcLine, Qt::AlignLeft | Qt::AlignVCenter);
        lvTexts->setColumnWidth(tcLine, 100);
    }
    std::vector<TExtractRow> rows;
    running_ = true;
    // ctx receives closeAfterRun_, which closeEvent sets while running_ is true.
    TClosingProgressContext ctx(*frProgressLog, closeAfterRun_);
    ctx.SetBusy(true);
    RunGuarded(this, "TfrmExtractText.ExtractFiles", [&] {
        TOperationExtract op;
        op.Mode = mode;
        op.Rows = &rows;
        auto source = std::make_unique<TListViewFileSource>();
        // Files enter the source in the order given.
        for (const std::string& file : files)
            source->AddFile(file);
        op.Source = std::move(source);
        op.Execute(ctx);
    });
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const TExtractRow& row : rows) {
        auto* item = new QTreeWidgetItem(
            QStringList{QString::fromStdString(row.FileName), QString::fromStdString(row.Object),
                        mode == emDisplayTexts ? QString::fromStdString(row.Property)
                                               : QString::number(row.Line),
                        OneLine(QString::fromStdString(row.Text))});
        if (mode != emDisplayTexts)
            item->setTextAlignment(tcLine, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    lvTexts->addTopLevelItems(items);
    // Widths are fitted to the contents only after every row has been inserted.
    for (int column : {tcFile, tcObject, tcLine, tcText})
        lvTexts->resizeColumnToContents(column);
    ctx.SetBusy(false);
    running_ = false;
    if (closeAfterRun_)
        QTimer::singleShot(0, this, &QWidget::close);
}

void TfrmExtractText::closeEvent(QCloseEvent* event) {
    // A run in progress is cancelled first; the window closes when it has ended.
    if (running_) {
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    TfrmChild::closeEvent(event);
}

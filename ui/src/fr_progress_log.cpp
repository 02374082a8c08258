/*
 * Shows a progress log in two ways: a list with one entry per logged text, whose detail can be
 * expanded beneath it by double-click, and a read-only plain-text memo holding every line of texts
 * and details. Only one of the two is visible at a time. TContextFrProgress forwards a long
 * operation's log, progress and cancel checks to the frame; Start clears the log and enables
 * Cancel, and Finish hides the progress bar again. Cancelled pumps the event queue so a Cancel
 * click is seen mid-run.
 */
#include "ui/fr_progress_log.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

#include "core/trace.h"
#include "ui/frm_main.h"
#include "ui/frm_text_viewer.h"
#include "ui/prompts.h"

namespace {

// Holds the address of the entry's TContextString in details_, stored as an integer; entries
// without a detail have none and read back as null.
constexpr int kDetailRole = Qt::UserRole + 1;

// The height of a single-line entry: the font's line and three pixels, at least 16.
int ItemHeight(const QFontMetrics& metrics) { return std::max(16, metrics.height() + 3); }

// Strips every carriage return so CRLF text shows as plain line breaks in the Qt widgets.
QString WithoutCR(QString text) { return text.remove(QLatin1Char('\r')); }

// Measures and draws the entries: single lines centred and indented 2 pixels, multi-line
// details indented 20 pixels and cut with an ellipsis; ampersands are shown as they are.
class TLogItemDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height follows the line count: one line for single-line text, up to ten lines for
    // multi-line text.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString text = index.data(Qt::DisplayRole).toString();
        return {option.rect.width(), LogEntryHeight(text, ItemHeight(option.fontMetrics))};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        painter->save();
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        const QString text = index.data(Qt::DisplayRole).toString();
        const bool rightToLeft = option.direction == Qt::RightToLeft;
        const bool multiLine = text.contains(QLatin1Char('\n'));
        const int indent = multiLine ? 20 : 2;
        // The indent goes on the leading side, left for left-to-right and right for right-to-left
        // layouts.
        QRect area = option.rect.adjusted(rightToLeft ? 0 : indent, 0, rightToLeft ? -indent : 0, 0);
        const Qt::Alignment horizontal = rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
        const QFontMetrics& metrics = option.fontMetrics;
        if (!multiLine) {
            painter->drawText(area, horizontal | Qt::AlignVCenter,
                              metrics.elidedText(text, Qt::ElideRight, area.width()));
        } else {
            const QStringList lines = WithoutCR(text).split(QLatin1Char('\n'));
            // Line step of a multi-line entry: the font height, with a floor of 13.
            const int lineHeight = ItemHeight(metrics) - 3;
            // With the height from LogEntryHeight, e.g. 41 pixels at 13 per line, fit is 3; the
            // last fitting line gets an ellipsis when more lines follow it.
            const int fit = std::max(1, area.height() / lineHeight);
            for (int i = 0; i < std::min<int>(fit, lines.size()); ++i) {
                QString line = lines[i];
                if (i == fit - 1 && lines.size() > fit)
                    line += QStringLiteral("\u2026");
                const QRect lineRect(area.left(), area.top() + i * lineHeight, area.width(),
                                     lineHeight);
                painter->drawText(lineRect, horizontal | Qt::AlignVCenter,
                                  metrics.elidedText(line, Qt::ElideRight, area.width()));
            }
        }
        painter->restore();
    }
};

}  // namespace

std::string NormalizeLineBreaks(const std::string& text) {
    // Text without LF, or with at least one CRLF already, is returned unchanged, so lone LFs in
    // mixed text stay as they are; otherwise every LF becomes CRLF, e.g. "a\nb" becomes "a\r\nb".
    if (text.find('\n') == std::string::npos || text.find("\r\n") != std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

int LogEntryHeight(const QString& text, int itemHeight) {
    // E.g. itemHeight 16 and three lines give 2*13+15 = 41; from ten lines on the height stays at
    // 9*13+15 = 132.
    const int lines = 1 + static_cast<int>(text.count(QLatin1Char('\n')));
    if (lines == 1)
        return itemHeight;
    return std::min(lines - 1, 9) * (itemHeight - 3) + itemHeight - 1;
}

TfrProgressLog::TfrProgressLog(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frProgressLog"));
    auto* lblProgress = new QLabel(QStringLiteral("Progress"), this);
    auto* lblDisplayAs = new QLabel(QStringLiteral("Display as"), this);
    rbList = new QRadioButton(QStringLiteral("&List"), this);
    rbList->setObjectName(QStringLiteral("rbList"));
    rbList->setChecked(true);
    rbText = new QRadioButton(QStringLiteral("&Text"), this);
    rbText->setObjectName(QStringLiteral("rbText"));

    lbLog = new QListWidget(this);
    lbLog->setObjectName(QStringLiteral("lbLog"));
    lbLog->setItemDelegate(new TLogItemDelegate(lbLog));
    // Entries differ in height, so each one is measured by the delegate.
    lbLog->setUniformItemSizes(false);
    lbLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memoLog = new QPlainTextEdit(this);
    memoLog->setObjectName(QStringLiteral("memoLog"));
    memoLog->setReadOnly(true);
    memoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The list view is shown first; ShowList swaps the two views.
    memoLog->hide();

    btnCopyLog = new QPushButton(QStringLiteral("C&opy Log"), this);
    btnCopyLog->setObjectName(QStringLiteral("btnCopyLog"));
    btnSaveLog = new QPushButton(QStringLiteral("&Save Log..."), this);
    btnSaveLog->setObjectName(QStringLiteral("btnSaveLog"));
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setRange(0, 100);
    pbProgress->setFormat(QStringLiteral("%v of %m"));
    pbProgress->hide();
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setEnabled(false);

    auto* top = new QHBoxLayout;
    top->addWidget(lblProgress);
    top->addStretch(1);
    top->addWidget(lblDisplayAs);
    top->addWidget(rbList);
    top->addWidget(rbText);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnCopyLog);
    bottom->addWidget(btnSaveLog);
    bottom->addWidget(pbProgress, 1);
    bottom->addStretch(0);
    bottom->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(lbLog, 1);
    layout->addWidget(memoLog, 1);
    layout->addLayout(bottom);

    connect(rbList, &QRadioButton::clicked, this, [this] { ShowList(true); });
    connect(rbText, &QRadioButton::clicked, this, [this] { ShowList(false); });
    connect(btnCopyLog, &QPushButton::clicked, this, &TfrProgressLog::CopyLog);
    connect(btnSaveLog, &QPushButton::clicked, this, &TfrProgressLog::SaveLog);
    connect(btnCancel, &QPushButton::clicked, this, [this] { CancelRequested = true; });
    connect(lbLog, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { ToggleEntry(lbLog->row(item)); });
}

void TfrProgressLog::ShowList(bool list) {
    lbLog->setVisible(list);
    memoLog->setVisible(!list);
}

void TfrProgressLog::AddLog(const std::string& text, const std::string& detail) {
    // The memo shows every line of both texts; the list one entry that holds the detail.
    memoLog->appendPlainText(WithoutCR(QString::fromStdString(NormalizeLineBreaks(text))));
    // The detail goes into the memo as its own block after the text.
    if (!detail.empty())
        memoLog->appendPlainText(WithoutCR(QString::fromStdString(NormalizeLineBreaks(detail))));
    // The list shows the text as given; a multi-line text becomes one tall entry drawn by the
    // delegate.
    auto* item = new QListWidgetItem(QString::fromStdString(text));
    if (!detail.empty()) {
        // The item keeps the address of this details_ entry, so entries must keep their address
        // while items point at them; ClearLog drops items and details together.
        details_.push_back({false, NormalizeLineBreaks(detail)});
        item->setData(kDetailRole, QVariant::fromValue(reinterpret_cast<quintptr>(&details_.back())));
    }
    lbLog->addItem(item);
    // Each new entry becomes the current item, so the latest line is the selected one.
    lbLog->setCurrentItem(item);
}

void TfrProgressLog::ClearLog() {
    memoLog->clear();
    lbLog->clear();
    details_.clear();
}

void TfrProgressLog::SetRunning(bool running) {
    btnCancel->setEnabled(running);
    // Each run starts with the cancel flag cleared; stopping leaves the flag as it is.
    if (running)
        CancelRequested = false;
    pbProgress->setVisible(running);
}

// A negative maximum is clamped to 0.
void TfrProgressLog::SetProgressMax(int n) { pbProgress->setMaximum(std::max(n, 0)); }

void TfrProgressLog::SetProgressPos(int n) { pbProgress->setValue(n); }

void TfrProgressLog::CopyLog() { QApplication::clipboard()->setText(memoLog->toPlainText()); }

void TfrProgressLog::SaveLog() {
    SaveTextAs(this,
               {QStringLiteral("Save Log"), QStringLiteral("txt"),
                QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*"), {}},
               memoLog->toPlainText(), QStringLiteral("Cannot write the log to "));
}

// Double-click handler: multi-line rows, including expanded multi-line details, open in a separate
// viewer titled with the row above; single-line rows with a detail show or hide that detail as the
// row right below.
void TfrProgressLog::ToggleEntry(int row) {
    QListWidgetItem* item = lbLog->item(row);
    if (!item)
        return;
    const QString text = item->text();
    if (text.contains(QLatin1Char('\n'))) {
        const QString caption = row > 0 ? lbLog->item(row - 1)->text() : QString();
        auto* viewer = new TfrmNvTextViewer;
        viewer->setWindowTitle(caption);
        viewer->SetText(WithoutCR(text));
        ShowChildWindow(viewer);
        return;
    }
    auto* detail = reinterpret_cast<TContextString*>(item->data(kDetailRole).value<quintptr>());
    if (!detail)
        return;
    // An inserted detail row carries no detail data, so double-clicking a single-line one does
    // nothing.
    if (detail->Expanded)
        delete lbLog->takeItem(row + 1);
    else
        lbLog->insertItem(row + 1, QString::fromStdString(detail->Detail));
    detail->Expanded = !detail->Expanded;
}

bool TContextFrProgress::Cancelled() {
    // Processes pending events so a Cancel click made during a long run is delivered before the
    // flag is read.
    QApplication::processEvents();
    return Frame.CancelRequested;
}

void TContextFrProgress::Log(const std::string& text, const std::string& detail) {
    Frame.AddLog(text, detail);
    // The trace gets the texts with CRLF line breaks behind a fixed prefix, the detail as a
    // separate entry.
    Trace(0, "ctxfprog.log " + NormalizeLineBreaks(text));
    if (!detail.empty())
        Trace(0, "ctxfprog.log " + NormalizeLineBreaks(detail));
}

void TContextFrProgress::Clear() { Frame.ClearLog(); }

void TContextFrProgress::SetProgressMax(int n) { Frame.SetProgressMax(n); }

void TContextFrProgress::SetProgressPos(int n) { Frame.SetProgressPos(n); }

// Empties the log and both views, then enables Cancel, shows the progress bar and clears the
// cancel flag.
void TContextFrProgress::Start() {
    Clear();
    Frame.SetRunning(true);
}

void TContextFrProgress::Finish() { Frame.SetRunning(false); }

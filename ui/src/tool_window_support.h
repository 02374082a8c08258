#pragma once

// What the tool windows share: a guarded run, a progress context that notices the window
// closing, and values shown on one row.

#include <QString>
#include <exception>
#include <string>

#include "platform/exception_log.h"
#include "ui/fr_progress_log.h"
#include "ui/prompts.h"

// Runs a tool window's work so that an exception does not cross the event loop: it is written
// to the exception log under `place` and shown over `parent`.
template <typename Work>
void RunGuarded(QWidget* parent, const char* place, Work&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        try {
            LogException(place, e);
        } catch (const std::exception&) {
        }
        Prompts().Error(parent, QString::fromStdString(e.what()));
    }
}

// A progress context of a window that may be closed while it runs: closing asks the run to stop
// at its next question, even before the run has started (which clears "Cancel").
template <class TBase>
class TClosableContext : public TBase {
  public:
    TClosableContext(TfrProgressLog& frame, const bool& closing)
        : TBase(frame), closing_(closing) {}
    bool Cancelled() override { return TBase::Cancelled() || closing_; }

  private:
    const bool& closing_;
};

using TClosingProgressContext = TClosableContext<TContextFrProgress>;

// `value` on one row of a list: each line break becomes a visible mark.
inline QString OneLine(const QString& value) {
    QString line = value;
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\u21B5"));
    line.replace(QLatin1Char('\n'), QChar(0x21B5));
    return line;
}

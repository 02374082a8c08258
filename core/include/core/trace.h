#pragma once

// The diagnostic trace: channels 0 to 255, all off and offline at start. A line is
// "hh:nn:ss TTTTTTTT CC text" (time, thread, channel); it goes to the trace window when one
// wants lines and to "<program>.trace" beside the executable while the trace is online.
// Callable from any thread; one lock guards the pending window lines and the file.

#include <string>
#include <string_view>
#include <vector>

// True when a line on `channel` would be written; lets callers skip building the text.
bool TraceEnabled(int channel);
void Trace(int channel, std::string_view text);

// Channels above 255 (or below 0) are ignored.
void TraceSetChannel(int channel, bool on);
// Online: lines are written to the trace file; offline (the start state): nothing is written.
void TraceSetOnline(bool online);
bool TraceIsOnline();
// The two switches that online and offline set together, one at a time (the trace window's
// "Log to File" and "Offline").
void TraceSetToFile(bool toFile);
bool TraceIsToFile();
void TraceSetOffline(bool offline);

// The trace window's side of the hand-over: it says whether it wants lines and is told that
// pending lines wait; it takes them with TraceTakePendingLines on its own thread. Both calls
// come from the tracing thread under the trace lock, so NotifyPending should only post a
// message (taking the lines at once works too). After TraceSetWindow(nullptr) returns, the window
// is called no more.
class TTraceWindowLink {
  public:
    virtual ~TTraceWindowLink() = default;
    virtual bool WantsLines() = 0;
    virtual void NotifyPending() = 0;
};
void TraceSetWindow(TTraceWindowLink* window);
std::vector<std::string> TraceTakePendingLines();

// Path of the trace file: the executable's folder and base name with ".trace".
std::string TraceFileName();

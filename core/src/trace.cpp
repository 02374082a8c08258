/*
 * Keeps the process-wide trace settings in one state that is made on first use. The 256 channel
 * switches and the offline and to-file flags are read without locking; the window link, the
 * pending lines and the file are guarded by a recursive mutex. Trace stamps the text of an enabled
 * channel with the time, thread and channel. It queues the line for a window that wants lines and
 * then notifies that window. When file output is on, it also appends the line to a file next to
 * the executable.
 */
#include "core/trace.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <utility>

#include "core/output_file.h"
#include "platform/exception_log.h"
#include "platform/version_info.h"

namespace {

struct TTraceState {
    std::array<std::atomic<bool>, 256> channels{};
    // Starts offline, so nothing is traced until the program goes online.
    std::atomic<bool> offline{true};
    std::atomic<bool> toFile{false};
    // Guards pending, window and file; recursive, so that a window may take the pending lines
    // from inside NotifyPending.
    std::recursive_mutex lock;
    TTraceWindowLink* window = nullptr;
    std::vector<std::string> pending;
    std::unique_ptr<TOutputFile> file;
};

TTraceState& State() {
    static TTraceState state;
    return state;
}

std::string FormatLine(int channel, std::string_view text) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char head[32];
    // The channel is shown as two hex digits: channel 10 gives "0A".
    std::snprintf(head, sizeof head, "%02d:%02d:%02d %s %02X ", local.tm_hour, local.tm_min,
                  local.tm_sec, ThreadIdText().c_str(), channel);
    std::string line = head;
    line += text;
    return line;
}

}  // namespace

bool TraceEnabled(int channel) {
    const TTraceState& s = State();
    // The channel is range-checked before it indexes the array.
    return !s.offline.load(std::memory_order_relaxed) && channel >= 0 && channel <= 255 &&
           s.channels[channel].load(std::memory_order_relaxed);
}

void Trace(int channel, std::string_view text) {
    if (!TraceEnabled(channel))
        return;
    TTraceState& s = State();
    try {
        const std::string line = FormatLine(channel, text);
        // The window is told under the lock, so that once TraceSetWindow(nullptr) has returned
        // no thread is still calling the window that went away.
        std::lock_guard guard(s.lock);
        if (s.window && s.window->WantsLines()) {
            s.pending.push_back(line);
            s.window->NotifyPending();
        }
        if (s.toFile) {
            // The file is made on the first line written, so its name is fixed at that point.
            if (!s.file)
                s.file = std::make_unique<TOutputFile>(TraceFileName());
            s.file->WriteLine(line);
        }
    } catch (...) {
        // The trace never disturbs the program it observes.
    }
}

void TraceSetChannel(int channel, bool on) {
    if (channel >= 0 && channel <= 255)
        State().channels[channel] = on;
}

// Going online also turns file output on, and going offline turns it off.
void TraceSetOnline(bool online) {
    State().offline = !online;
    State().toFile = online;
}

bool TraceIsOnline() {
    return !State().offline;
}

void TraceSetToFile(bool toFile) { State().toFile = toFile; }

bool TraceIsToFile() { return State().toFile; }

void TraceSetOffline(bool offline) { State().offline = offline; }

void TraceSetWindow(TTraceWindowLink* window) {
    std::lock_guard guard(State().lock);
    State().window = window;
}

std::vector<std::string> TraceTakePendingLines() {
    std::lock_guard guard(State().lock);
    // Returns the queued lines and leaves the queue empty.
    return std::exchange(State().pending, {});
}

std::string TraceFileName() {
    std::filesystem::path exe = ExecutablePath();
    // For /opt/app/tool this gives /opt/app/tool.trace.
    return (exe.parent_path() / exe.stem()).string() + ".trace";
}

// Parallel runs: the files of an operation processed `Jobs` at a time.
//
// Design. The files are processed by worker processes forked from the running operation after
// BeforeExecute: each worker has its own copy of everything, the operation's settings and the
// objects BeforeExecute prepared, the client, and the adapter with its Open API context, so
// nothing is shared between two files in work, and neither the client, the adapter, the Open
// API stand-in nor the registry has to be safe for threads (they are not: the client is one
// program-wide object, and an Open API context with its modules belongs to one caller). The
// parent hands each idle worker the next file index through a pipe; the worker processes it
// with the step of a serial run (RunFile: the "Processing file" line, ProcessFile, its
// exception handling) against a context that keeps the lines, and answers with one message:
// the lines, the file's last status and whether it failed. The parent reads every worker's
// pipe as it fills and logs each file's lines in file order once the files before it are
// logged, so the report is the serial run's, byte for byte; statuses and the failure count
// follow the same rules (FinishFile). A worker lives for the whole run, so its heap is reused
// from file to file as in a serial run; the memory peak is about Jobs times a serial run's.
// A worker that dies costs its file only (logged as an exception, status "Processing error");
// files no worker can take run in the parent. Workers end with _exit: no destructor of the
// copied objects runs twice and no inherited stream is flushed twice. A cancellation (asked
// before each file is handed out and whenever a file is done) hands out no further file and
// ends the workers at once; modules they were saving stay whole, since saves are atomic.
//
// What an operation must hold to for this (CanProcessFilesApart): ProcessFile of one file
// changes nothing that another file's processing reads, keeps no state for AfterExecute, and
// uses no connection of the parent that two processes cannot share (a database connection
// made before the run).

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "operations/operation_base.h"
#include "process_messages.h"

namespace {

// A worker process: it processes the file indexes the parent writes to `toWorker`, one after
// the other, and answers each with one message on `fromWorker`.
struct TWorker {
    pid_t pid = -1;
    int toWorker = -1;
    int fromWorker = -1;
    int index = -1;  // the file in work, -1 when idle
    std::string received;
};

// What a worker reported for a file, decoded; `complete` is false when it ended without a
// whole message.
struct TChildReport {
    std::vector<std::pair<std::string, std::string>> lines;
    std::string status;
    bool failed = false;
    TOperationBase::TRunTally tally;
    bool complete = false;
};

TChildReport Decode(const std::string& message) {
    TChildReport report;
    size_t at = 0;
    while (at < message.size()) {
        const char kind = message[at++];
        std::string a, b;
        if (kind == 'L' && GetText(message, at, a) && GetText(message, at, b)) {
            report.lines.emplace_back(std::move(a), std::move(b));
        } else if (kind == 'T' && message.size() - at >= 4 * sizeof(int32_t)) {
            int32_t n[4];
            std::memcpy(n, message.data() + at, sizeof n);
            at += sizeof n;
            report.tally = {n[0], n[1], n[2], n[3]};
        } else if (kind == 'E' && GetText(message, at, a) && at < message.size()) {
            report.status = std::move(a);
            report.failed = message[at++] != 0;
            report.complete = at == message.size();
            break;
        } else {
            break;
        }
    }
    return report;
}

// A whole message at the start of `received` (its length first), taken out; or false.
bool TakeMessage(std::string& received, std::string& message) {
    uint64_t size = 0;
    if (received.size() < sizeof size)
        return false;
    std::memcpy(&size, received.data(), sizeof size);
    if (received.size() - sizeof size < size)
        return false;
    message.assign(received, sizeof size, size);
    received.erase(0, sizeof size + size);
    return true;
}

// Closes the worker's pipes (which ends its loop) and waits for it; `kill` ends it at once.
void EndWorker(TWorker& w, bool kill) {
    ::close(w.toWorker);
    if (kill)
        ::kill(w.pid, SIGKILL);
    ::close(w.fromWorker);
    while (::waitpid(w.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    w = TWorker{};
}

}  // namespace

int TOperationBase::WorkOnFiles(int in, int out) {
    int32_t index = 0;
    while (ReadAll(in, &index, sizeof index)) {
        TKeptLinesContext kept;
        const TFileOutcome outcome = RunFile(kept, index);
        std::string message;
        for (const auto& [text, detail] : kept.lines) {
            message += 'L';
            PutText(message, text);
            PutText(message, detail);
        }
        message += 'T';
        for (const int32_t n : {outcome.tally.Processed, outcome.tally.Changed,
                                outcome.tally.Unchanged, outcome.tally.Matches})
            message.append(reinterpret_cast<const char*>(&n), sizeof n);
        message += 'E';
        PutText(message, outcome.status);
        message += outcome.failed ? '\1' : '\0';
        std::string framed;
        PutText(framed, message);
        if (!WriteAll(out, framed))
            return 1;
    }
    return 0;
}

void TOperationBase::RunFilesApart(TContextBase& ctx, int count) {
    std::vector<TWorker> workers;
    for (int k = 0; k < std::min(Jobs, count); ++k) {
        int down[2], up[2];
        if (::pipe(down) != 0)
            break;
        if (::pipe(up) != 0) {
            ::close(down[0]);
            ::close(down[1]);
            break;
        }
        // Whatever waits in the parent's buffers would be written by the worker again.
        std::cout.flush();
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(down[1]);
            ::close(up[0]);
            for (const TWorker& w : workers) {
                ::close(w.toWorker);
                ::close(w.fromWorker);
            }
            int code = 1;
            try {
                code = WorkOnFiles(down[0], up[1]);
            } catch (...) {
            }
            ::_exit(code);
        }
        ::close(down[0]);
        ::close(up[1]);
        if (pid < 0) {
            ::close(down[1]);
            ::close(up[0]);
            break;
        }
        workers.push_back({pid, down[1], up[0], -1, {}});
    }
    // A worker that dies leaves the parent writing into a closed pipe.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);

    std::map<int, TChildReport> finished;
    int nextToStart = 0;
    int nextToLog = 0;
    bool cancelled = false;

    auto logInOrder = [&] {
        for (auto it = finished.find(nextToLog); it != finished.end();
             it = finished.find(nextToLog)) {
            const int index = nextToLog++;
            ctx.SetProgressPos(index);
            TChildReport& report = it->second;
            for (const auto& [text, detail] : report.lines)
                ctx.Log(text, detail);
            if (!report.complete) {
                if (report.lines.empty())
                    ctx.Log("Processing file \"" + GetFile(index) + "\"");
                ctx.Log(
                    "Exception \"the process for the file ended without a result\" caught "
                    "while processing file \"" +
                    GetFile(index) + "\"");
                report.status = "Processing error";
                report.failed = true;
            }
            FinishFile(index, {report.status, report.failed, report.tally});
            finished.erase(it);
        }
    };

    while (true) {
        for (TWorker& w : workers) {
            if (w.pid <= 0 || w.index >= 0 || cancelled || nextToStart >= count)
                continue;
            if (ctx.Cancelled()) {
                cancelled = true;
                break;
            }
            const int32_t index = nextToStart;
            if (!WriteAll(w.toWorker,
                          std::string(reinterpret_cast<const char*>(&index), sizeof index))) {
                EndWorker(w, true);
                continue;
            }
            w.index = nextToStart++;
        }
        std::vector<pollfd> polls;
        std::vector<TWorker*> polled;
        for (TWorker& w : workers)
            if (w.pid > 0 && w.index >= 0) {
                polls.push_back({w.fromWorker, POLLIN, 0});
                polled.push_back(&w);
            }
        if (polls.empty())
            break;  // all done, cancelled, or no worker left
        if (::poll(polls.data(), polls.size(), -1) < 0 && errno != EINTR)
            break;
        for (size_t k = 0; k < polls.size(); ++k) {
            if (!(polls[k].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            TWorker& w = *polled[k];
            char buffer[65536];
            const ssize_t n = ::read(w.fromWorker, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // The worker ended in the middle of a file.
                finished.emplace(w.index, TChildReport{});
                EndWorker(w, true);
                continue;
            }
            w.received.append(buffer, static_cast<size_t>(n));
            std::string message;
            if (TakeMessage(w.received, message)) {
                finished.emplace(w.index, Decode(message));
                w.index = -1;
            }
        }
        logInOrder();
        if (!cancelled && ctx.Cancelled())
            cancelled = true;
        if (cancelled)
            for (TWorker& w : workers)
                if (w.pid > 0 && w.index >= 0)
                    EndWorker(w, true);
    }
    for (TWorker& w : workers)
        if (w.pid > 0)
            EndWorker(w, false);
    ::sigaction(SIGPIPE, &previous, nullptr);

    // Files that no worker took (there was none, or every one ended) run here.
    logInOrder();
    while (!cancelled && nextToStart < count && nextToLog == nextToStart) {
        if (ctx.Cancelled()) {
            cancelled = true;
            break;
        }
        ctx.SetProgressPos(nextToStart);
        FinishFile(nextToStart, RunFile(ctx, nextToStart));
        nextToLog = ++nextToStart;
    }
    // After a cancellation the files that ended are reported in their order.
    while (!finished.empty()) {
        nextToLog = finished.begin()->first;
        logInOrder();
    }
    if (cancelled)
        ctx.Log("Execution cancelled after User Break");
}

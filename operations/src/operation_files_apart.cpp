// Parallel runs: the files of an operation processed `Jobs` at a time.
//
// Design. Each file is processed in a child process forked from the running operation, after
// BeforeExecute: the child has its own copy of everything, the operation's settings and the
// objects BeforeExecute prepared, the client and the adapter with its Open API context, so
// nothing is shared between two files in work and neither the client, the adapter, the Open API
// stand-in nor the registry needs to be safe for threads (they are not: the client is one
// program-wide object, and an Open API context with its modules belongs to one caller). A child
// runs the same step as a serial run (RunFile: the "Processing file" line, ProcessFile, its
// exception handling) against a context that keeps its lines, sends the lines, the file's last
// status and whether it failed to the parent through a pipe, and ends without running any
// destructor or flushing any inherited stream. The parent starts the next file whenever a
// child ends, reads all pipes as they fill, and logs each file's lines in file order once the
// files before it are logged, so the report is the serial run's, byte for byte; statuses and
// the failure count follow the same rules (FinishFile). Memory: one module per child, so the
// peak is about Jobs times that of a serial run. A cancellation (asked between files and
// whenever a child ends) starts no further file and ends the running children; their modules
// are left as they were or saved whole, since saves are atomic.
//
// What an operation must hold to for this (CanProcessFilesApart): ProcessFile of one file
// changes nothing that another file's processing reads, keeps no state for AfterExecute, and
// uses no connection or handle of the parent that two processes cannot share (a database
// connection made before the run).

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "operations/operation_base.h"

namespace {

// Keeps every line for the parent; a child never asks the user anything.
class TKeptLinesContext : public TContextBase {
  public:
    void Log(const std::string& text, const std::string& detail) override {
        lines.emplace_back(text, detail);
    }
    std::vector<std::pair<std::string, std::string>> lines;
};

// The message from a child: its lines, then its status and failure, each text preceded by its
// length (8 bytes, host order: parent and child are the same program).
void PutText(std::string& out, const std::string& text) {
    const uint64_t size = text.size();
    out.append(reinterpret_cast<const char*>(&size), sizeof size);
    out += text;
}

bool GetText(const std::string& in, size_t& at, std::string& text) {
    uint64_t size = 0;
    if (in.size() - at < sizeof size)
        return false;
    std::memcpy(&size, in.data() + at, sizeof size);
    at += sizeof size;
    if (in.size() - at < size)
        return false;
    text.assign(in, at, size);
    at += size;
    return true;
}

bool WriteAll(int fd, const std::string& data) {
    for (size_t done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

struct TChild {
    pid_t pid = -1;
    int fd = -1;
    int index = 0;
    std::string message;
};

// What a child reported, decoded; `complete` is false when it ended without a whole message.
struct TChildReport {
    std::vector<std::pair<std::string, std::string>> lines;
    std::string status;
    bool failed = false;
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

}  // namespace

void TOperationBase::RunFilesApart(TContextBase& ctx, int count) {
    const size_t jobs = static_cast<size_t>(Jobs);
    std::vector<TChild> running;
    std::map<int, TChildReport> finished;
    int nextToStart = 0;
    int nextToLog = 0;
    bool cancelled = false;

    auto start = [&](int index) {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        // Whatever waits in the parent's buffers would be written by the child again.
        std::cout.flush();
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            return false;
        }
        if (pid == 0) {
            ::close(fds[0]);
            int code = 1;
            try {
                TKeptLinesContext kept;
                const TFileOutcome outcome = RunFile(kept, index);
                std::string message;
                for (const auto& [text, detail] : kept.lines) {
                    message += 'L';
                    PutText(message, text);
                    PutText(message, detail);
                }
                message += 'E';
                PutText(message, outcome.status);
                message += outcome.failed ? '\1' : '\0';
                code = WriteAll(fds[1], message) ? 0 : 1;
            } catch (...) {
            }
            ::_exit(code);
        }
        ::close(fds[1]);
        running.push_back({pid, fds[0], index, {}});
        return true;
    };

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
                ctx.Log("Exception \"the process for the file ended without a result\" caught "
                        "while processing file \"" +
                        GetFile(index) + "\"");
                report.status = "Processing error";
                report.failed = true;
            }
            FinishFile(index, {report.status, report.failed});
            finished.erase(it);
        }
    };

    while (nextToLog < count) {
        while (!cancelled && running.size() < jobs && nextToStart < count) {
            if (ctx.Cancelled()) {
                cancelled = true;
                break;
            }
            if (start(nextToStart)) {
                ++nextToStart;
                continue;
            }
            if (!running.empty())
                break;  // try again when a child has ended
            // No process to spare at all: the file runs here, after every file before it.
            logInOrder();
            ctx.SetProgressPos(nextToStart);
            FinishFile(nextToStart, RunFile(ctx, nextToStart));
            nextToLog = ++nextToStart;
        }
        if (running.empty())
            break;

        std::vector<pollfd> polls;
        for (const TChild& c : running)
            polls.push_back({c.fd, POLLIN, 0});
        if (::poll(polls.data(), polls.size(), -1) < 0 && errno != EINTR)
            break;
        for (size_t k = running.size(); k-- > 0;) {
            if (!(polls[k].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            TChild& c = running[k];
            char buffer[65536];
            const ssize_t n = ::read(c.fd, buffer, sizeof buffer);
            if (n > 0) {
                c.message.append(buffer, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            ::close(c.fd);
            int wstatus = 0;
            while (::waitpid(c.pid, &wstatus, 0) < 0 && errno == EINTR) {
            }
            TChildReport report = Decode(c.message);
            if (!WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0)
                report.complete = false;
            finished.emplace(c.index, std::move(report));
            running.erase(running.begin() + static_cast<long>(k));
        }
        logInOrder();
        if (!cancelled && ctx.Cancelled())
            cancelled = true;
        if (cancelled) {
            for (TChild& c : running) {
                ::kill(c.pid, SIGKILL);
                ::close(c.fd);
                while (::waitpid(c.pid, nullptr, 0) < 0 && errno == EINTR) {
                }
            }
            running.clear();
        }
    }
    // After a cancellation the files that ended are reported in their order.
    while (!finished.empty()) {
        nextToLog = finished.begin()->first;
        logInOrder();
    }
    if (cancelled)
        ctx.Log("Execution cancelled after User Break");
}

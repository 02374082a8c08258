#pragma once

// Starting qlt in the background and waiting for it with a time limit, for the runs that may
// hang, that run at the same time, or that are killed halfway.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "app/qlt_process.h"

struct TQltProcess {
    pid_t pid = -1;
    std::filesystem::path out;  // its standard output and error, one file
};

// Starts qlt with `args` in `dir` (QUILLET_HOME as set for this process); `env` holds extra
// "NAME=value" settings.
inline TQltProcess StartQlt(const std::vector<std::string>& args, const std::filesystem::path& dir,
                            const std::filesystem::path& out,
                            const std::vector<std::string>& env = {}) {
    TQltProcess p{-1, out};
    p.pid = fork();
    if (p.pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        for (const auto& e : env)
            putenv(const_cast<char*>(e.c_str()));
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        std::vector<char*> argv{const_cast<char*>(QLT_EXE)};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(QLT_EXE, argv.data());
        _exit(127);
    }
    return p;
}

// The exit code, or -1 after killing a process that did not end within `limit`.
inline int WaitQlt(const TQltProcess& p, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(p.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(p.pid, SIGKILL);
            waitpid(p.pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs qlt to its end or for at most `limit`; the exit code (-1 when killed) and its output.
inline std::pair<int, std::string> RunQltTimed(const std::vector<std::string>& args,
                                               const std::filesystem::path& dir,
                                               std::chrono::milliseconds limit,
                                               const std::vector<std::string>& env = {}) {
    const auto out = dir / "qlt-output.txt";
    const int code = WaitQlt(StartQlt(args, dir, out, env), limit);
    return {code, ReadFileText(out.string())};
}

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

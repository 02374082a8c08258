#pragma once

// Runs the real qlt executable as a process: a registry of its own ($QUILLET_HOME) with the
// qltf10 adapter registered and selected, a working folder with a copy of the sample modules,
// and the run's exit code and output lines.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "support/temp_dir.h"

inline constexpr const char* kQltf10ClassId = "{CE37E8AB-B185-4569-9395-663747E1DB6D}";

struct TQltRun {
    int exitCode = -1;
    // Standard output without the start line, the version header with its empty line, and
    // the end line; the time in the summary line reads "@TIME@".
    std::vector<std::string> lines;
    std::string output;  // all of standard output
    std::string errors;  // standard error
};

inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Runs qlt (the executable `exe`) with `args` in `dir`, with `home` as QUILLET_HOME; with
// `oneStream`, standard error goes into the output file as well (as "2>&1" does).
inline TQltRun RunQlt(const std::vector<std::string>& args, const std::filesystem::path& dir,
                      const std::filesystem::path& home, bool oneStream = false,
                      const std::string& exe = QLT_EXE) {
    const std::string outFile = (home / "stdout.txt").string();
    const std::string errFile = (home / "stderr.txt").string();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        setenv("QUILLET_HOME", home.c_str(), 1);
        // No display: window mode ends at once instead of waiting for a user.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // No terminal: a run never waits for an answer.
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(oneStream ? out : err, 2);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    TQltRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = ReadFileText(outFile);
    run.errors = ReadFileText(errFile);
    std::vector<std::string> all = SplitLines(run.output);
    // "Quillet <date>", "Quillet <version> OpenApi <version>", "", ..., "Quillet Done <date>"
    if (all.size() >= 4)
        run.lines.assign(all.begin() + 3, all.end() - 1);
    // The time a run took differs from run to run.
    for (auto& line : run.lines)
        if (line.rfind("Summary: ", 0) == 0)
            line = std::regex_replace(line, std::regex("; time [0-9.]+ s$"), "; time @TIME@");
    return run;
}

// A registry with qltf10 registered and, unless `select` is false, selected.
class TQltHome {
  public:
    explicit TQltHome(bool select = true) {
        const std::string command =
            std::string("'") + QLT_QLTREGSVR + "' '" + QLT_QLTF10 + "' >/dev/null 2>&1";
        registered = std::system(command.c_str()) == 0;
        if (select)
            RegWriteString(THive::CurrentUser, "Software\\Norvane\\Quillet", "QltGuid",
                           kQltf10ClassId);
    }
    const std::filesystem::path& Path() const { return dir.Path(); }

    bool registered = false;

  private:
    TTempDir dir;
    TScopedEnv home_{"QUILLET_HOME", dir.Path().string()};
};

// A folder with a copy of the sample modules and documents.
class TSampleCopy {
  public:
    TSampleCopy() {
        std::filesystem::copy(QLT_SAMPLES, dir.Path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    const std::filesystem::path& Path() const { return dir.Path(); }
    std::string File(const std::string& name) const { return dir.File(name); }

  private:
    TTempDir dir;
};

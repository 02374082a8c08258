#pragma once

// Test fixtures that clean up after themselves (a temporary folder, a temporary registry store
// set through QUILLET_HOME), file helpers, and a runner for work in several processes at once.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// A fresh registry store in a temporary folder.
class TTempRegistry {
  public:
    TTempRegistry() : home_("QUILLET_HOME", dir_.Path().string()) {}
    const TTempDir& Dir() const { return dir_; }

  private:
    TTempDir dir_;
    TScopedEnv home_;
};

// Runs `work(index)` in `count` child processes started together; true when every child
// answered true.
inline bool RunInChildren(int count, const std::function<bool(int)>& work) {
    int gate[2];
    if (::pipe(gate) != 0)
        return false;
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(gate[1]);
            char c;
            while (::read(gate[0], &c, 1) < 0) {
            }
            ::_exit(work(i) ? 0 : 1);
        }
        if (pid > 0)
            children.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);  // opens the gate: every child's read ends
    bool ok = static_cast<int>(children.size()) == count;
    for (const pid_t pid : children) {
        int status = 0;
        ok = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
             ok;
    }
    return ok;
}

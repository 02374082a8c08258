#pragma once

// What the benchmarks that go through the real qltf10 adapter share: starting the program-wide
// client on it, a context that only counts lines, and the best of several timings.

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "client/qlt_open_api.h"
#include "core/context.h"

// Registers qltf10 into the registry of $QUILLET_HOME, selects it and creates the program-wide
// client; false, after a line on standard error, when a step fails.
inline bool StartQltf10() {
    const std::string command = "'" QLT_QLTREGSVR "' '" QLT_QLTF10 "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "qltregsvr could not register %s\n", QLT_QLTF10);
        return false;
    }
    SetSelectedAdapter("{CE37E8AB-B185-4569-9395-663747E1DB6D}");
    CreateQltOpenApi();
    if (!QltOpenApi().HasAdapter()) {
        std::fprintf(stderr, "the qltf10 adapter cannot be created\n");
        return false;
    }
    return true;
}

// Counts the lines it is given and keeps none.
class TCountingContext : public TContextBase {
  public:
    void Log(const std::string&, const std::string&) override { ++Lines; }
    long Lines = 0;
};

// The shortest of `runs` timings of `step`, in milliseconds; negative when a run failed.
inline double BestOf(int runs, const std::function<bool()>& step) {
    double best = -1;
    for (int r = 0; r < runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        if (!step())
            return -1;
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}

// Times the module comparison of two generated forms of about 10 MB each (the second with a
// few values changed) through the real qltf10 adapter, against loading and closing both, and
// the comparison of the two read trees alone. Prints each time (wall clock and processor time,
// which other work on a busy machine disturbs less), its ratio to the loads, and the growth of
// the process's peak memory against the size of the two modules. The loads and the comparison
// are also timed each in a fresh process with the command line's memory settings, as `qlt
// -compare` runs them: there nothing is warm from an earlier run.
//
// Usage: compare_bench [megabytes] [runs]
//        compare_bench --step load|compare|compare-2 OLD NEW
//            (one fresh-process timing: "wall-ms cpu-ms peak-growth-kB child-peak-kB")

#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench_adapter.h"
#include "client/qlt_open_api.h"
#include "core/process_memory.h"
#include "form_generator.h"
#include "operations/module_comparison.h"

namespace fs = std::filesystem;

namespace {

using TClock = std::chrono::steady_clock;

// A timing in milliseconds: wall clock, and the processor time of the process (which a machine
// busy with other work disturbs less).
struct TTiming {
    double wall = -1;
    double cpu = -1;
    double peakKb = 0;       // how much the step grew the process's peak memory (fresh processes)
    double childPeakKb = 0;  // the peak memory of the process a step started, if any
};

// The processor time of this process and of the child processes it waited for (a comparison
// that reads the old module in another process waits for it).
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    auto ms = [](const timeval& v) {
        return static_cast<double>(v.tv_sec) * 1e3 + static_cast<double>(v.tv_usec) / 1e3;
    };
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6 +
           ms(children.ru_utime) + ms(children.ru_stime);
}

// The shortest of `runs` timings of `step`, each clock on its own.
TTiming BestTiming(int runs, const std::function<void()>& step) {
    TTiming best;
    for (int r = 0; r < runs; ++r) {
        const auto start = TClock::now();
        const double cpuStart = CpuMs();
        step();
        const double cpu = CpuMs() - cpuStart;
        const double ms = std::chrono::duration<double, std::milli>(TClock::now() - start).count();
        best.wall = best.wall < 0 ? ms : std::min(best.wall, ms);
        best.cpu = best.cpu < 0 ? cpu : std::min(best.cpu, cpu);
    }
    return best;
}

// The peak resident memory of this process image (VmHWM): unlike getrusage's maximum, it does
// not start from what the process that started this one had.
long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// Every occurrence of `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Loads and closes both modules.
void LoadBoth(const std::string& oldFile, const std::string& newFile) {
    for (const auto& file : {oldFile, newFile}) {
        TComPtr<IQltFileObject> obj;
        if (QltOpenApi().LoadFile(file, obj) == 0 && obj)
            obj->Close();
    }
}

// `--step load|compare|compare-2 OLD NEW`: times the step once in this process, which does
// nothing else after starting the adapter, and prints the wall and processor milliseconds and
// the peak memory growth. compare-2 reads the two modules at once.
int RunStep(const std::string& step, const std::string& oldFile, const std::string& newFile) {
    KeepFreedMemory();
    if ((step != "load" && step != "compare" && step != "compare-2") || !StartQltf10())
        return 2;
    TCountingContext ctx;
    const long startKb = PeakKilobytes();
    const TTiming t = BestTiming(1, [&] {
        if (step == "load")
            LoadBoth(oldFile, newFile);
        else
            CompareFiles(ctx, newFile, oldFile, "", {}, false, step == "compare-2" ? 2 : 1);
    });
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    std::printf("%.3f %.3f %ld %ld\n", t.wall, t.cpu, PeakKilobytes() - startKb,
                children.ru_maxrss);
    return 0;
}

// The timing that `compare_bench --step` prints, run as a new process; negative on failure.
TTiming StepInFreshProcess(const char* step, const std::string& oldFile,
                           const std::string& newFile) {
    TTiming t;
    int fds[2];
    if (::pipe(fds) != 0)
        return t;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string self = "/proc/self/exe";
    std::string flag = "--step";
    std::string stepArg = step;
    std::string oldArg = oldFile;
    std::string newArg = newFile;
    char* argv[] = {self.data(),   flag.data(),   stepArg.data(),
                    oldArg.data(), newArg.data(), nullptr};
    pid_t pid = 0;
    const bool spawned = ::posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    if (!spawned || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0 ||
        std::sscanf(out.c_str(), "%lf %lf %lf %lf", &t.wall, &t.cpu, &t.peakKb, &t.childPeakKb) !=
            4)
        return TTiming{};
    return t;
}

// The median of each clock over `timings`.
TTiming Median(std::vector<TTiming> timings) {
    auto middle = [&](auto clock) {
        std::vector<double> values;
        for (const TTiming& t : timings)
            values.push_back(t.*clock);
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    return {middle(&TTiming::wall), middle(&TTiming::cpu), middle(&TTiming::peakKb),
            middle(&TTiming::childPeakKb)};
}

std::unique_ptr<TOperationParse> Read(const std::string& file,
                                      const std::shared_ptr<TValuePool>& pool) {
    auto op = std::make_unique<TOperationParse>();
    op->Source = std::make_unique<TSingleFileSource>(file);
    op->Pool = pool;
    TCountingContext ctx;
    op->Execute(ctx);
    return op;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--step")
        return RunStep(argv[2], argv[3], argv[4]);
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    if (megabytes == 0 || runs <= 0) {
        std::fprintf(stderr, "usage: compare_bench [megabytes] [runs]\n");
        return 2;
    }
    std::string dirTemplate = (fs::temp_directory_path() / "qlt-compare-bench-XXXXXX").string();
    if (!::mkdtemp(dirTemplate.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = dirTemplate;
    fs::create_directory(dir / "home");
    ::setenv("QUILLET_HOME", (dir / "home").c_str(), 1);

    const std::string oldFile = (dir / "old.fmb").string();
    const std::string newFile = (dir / "new.fmb").string();
    const std::string text =
        GenerateForm(ReadText((fs::path(QLT_SAMPLES) / "orders.fmb").string()), megabytes << 20);
    std::ofstream(oldFile, std::ios::binary) << text;
    std::ofstream(newFile, std::ios::binary)
        << Replaced(Replaced(text, "Prompt=\"Order no\"", "Prompt=\"Order number\""),
                    "Width=\"120\"", "Width=\"121\"");

    int exitCode = 0;
    if (!StartQltf10()) {
        exitCode = 1;
    } else {
        const long startKb = PeakKilobytes();
        const TTiming load = BestTiming(runs, [&] { LoadBoth(oldFile, newFile); });
        TCountingContext ctx;
        TCompareResult result;
        const TTiming compare =
            BestTiming(runs, [&] { result = CompareFiles(ctx, newFile, oldFile, "", {}); });
        const long peakKb = PeakKilobytes();
        const TTiming compareAtOnce =
            BestTiming(runs, [&] { CompareFiles(ctx, newFile, oldFile, "", {}, false, 2); });

        const auto pool = std::make_shared<TValuePool>();
        const auto newTree = Read(newFile, pool);
        const auto oldTree = Read(oldFile, pool);
        TCountingContext quiet;
        const TTiming trees = BestTiming(runs, [&] {
            TModuleComparison comparison(quiet, {});
            comparison.CompareCaches(*newTree->Root, *oldTree->Root);
        });

        // The steps alternate, so that a busy phase of the machine falls on each.
        const char* const steps[] = {"load", "compare", "compare-2"};
        std::vector<TTiming> fresh[3];
        bool freshFailed = false;
        for (int r = 0; r < runs; ++r)
            for (size_t k = 0; k < 3; ++k) {
                fresh[k].push_back(StepInFreshProcess(steps[k], oldFile, newFile));
                freshFailed = freshFailed || fresh[k].back().wall < 0;
            }

        const double modulesMb = 2.0 * static_cast<double>(text.size()) / (1 << 20);
        std::printf("modules: 2 x %.1f MB, %s, best of %d runs\n", modulesMb / 2,
                    result.FilesDiffer ? "different" : "the same", runs);
        std::printf("%-32s %9s %9s %9s %9s\n", "", "wall ms", "ratio", "cpu ms", "ratio");
        auto row = [&](const char* what, const TTiming& t) {
            std::printf("%-32s %9.1f %9.2f %9.1f %9.2f\n", what, t.wall, t.wall / load.wall, t.cpu,
                        t.cpu / load.cpu);
        };
        row("load + close both (reference)", load);
        row("compare (read both, compare)", compare);
        row("compare, both read at once", compareAtOnce);
        row("compare the read trees only", trees);
        if (freshFailed) {
            std::printf("a fresh-process timing failed\n");
            exitCode = 1;
        } else {
            std::printf(
                "each step in a fresh process, with the command line's memory settings, "
                "median of %d:\n",
                runs);
            const TTiming freshLoad = Median(fresh[0]);
            const TTiming freshCompare = Median(fresh[1]);
            const TTiming freshAtOnce = Median(fresh[2]);
            auto freshRow = [&](const char* what, const TTiming& t) {
                std::printf("%-32s %9.1f %9.2f %9.1f %9.2f\n", what, t.wall,
                            t.wall / freshLoad.wall, t.cpu, t.cpu / freshLoad.cpu);
            };
            freshRow("load + close both (reference)", freshLoad);
            freshRow("compare (read both, compare)", freshCompare);
            freshRow("compare, both read at once", freshAtOnce);
            std::printf(
                "peak memory growth of one comparison: %.1f MB = %.2f x the two modules; "
                "read at once: %.1f MB, and %.1f MB in the process that reads the old "
                "module\n",
                freshCompare.peakKb / 1024, freshCompare.peakKb / 1024 / modulesMb,
                freshAtOnce.peakKb / 1024, freshAtOnce.childPeakKb / 1024);
        }
        std::printf("peak memory growth after %d comparisons in one process: %.1f MB\n", runs,
                    static_cast<double>(peakKb - startKb) / 1024);
        DestroyQltOpenApi();
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return exitCode;
}

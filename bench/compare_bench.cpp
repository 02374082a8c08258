// Times the module comparison of two generated forms of about 10 MB each (the second with a
// few values changed) through the real qltf10 adapter, against loading and closing both, and
// the comparison of the two read trees alone. Prints each time (wall clock and processor time,
// which other work on a busy machine disturbs less), its ratio to the loads, and the growth of
// the process's peak memory against the size of the two modules.
//
// Usage: compare_bench [megabytes] [runs]

#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bench_adapter.h"
#include "client/qlt_open_api.h"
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
};

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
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

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Every occurrence of `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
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
        const TTiming load = BestTiming(runs, [&] {
            for (const auto& file : {oldFile, newFile}) {
                TComPtr<IQltFileObject> obj;
                if (QltOpenApi().LoadFile(file, obj) == 0 && obj)
                    obj->Close();
            }
        });
        TCountingContext ctx;
        TCompareResult result;
        const TTiming compare =
            BestTiming(runs, [&] { result = CompareFiles(ctx, newFile, oldFile, "", {}); });
        const long peakKb = PeakKilobytes();

        const auto pool = std::make_shared<TValuePool>();
        const auto newTree = Read(newFile, pool);
        const auto oldTree = Read(oldFile, pool);
        TCountingContext quiet;
        const TTiming trees = BestTiming(runs, [&] {
            TModuleComparison comparison(quiet, {});
            comparison.CompareCaches(*newTree->Root, *oldTree->Root);
        });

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
        row("compare the read trees only", trees);
        std::printf("peak memory growth: %.1f MB = %.2f x the two modules\n",
                    static_cast<double>(peakKb - startKb) / 1024,
                    static_cast<double>(peakKb - startKb) / 1024 / modulesMb);
        DestroyQltOpenApi();
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return exitCode;
}

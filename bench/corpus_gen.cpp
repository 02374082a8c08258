// Writes a corpus of generated forms for the benchmarks: `count` modules FORM001.fmb ... in
// `folder`, built from the sample form, from 20 KB up to 2 MB each with most of them small
// (a corpus of 100 holds about 25 MB), as an application's forms are.
//
// Usage: corpus_gen FOLDER [count] [sample form]

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "form_generator.h"

namespace fs = std::filesystem;

namespace {

constexpr double kSmallest = 20 << 10;
constexpr double kLargest = 2 << 20;
// Sizes grow steeply with the position: about 25 MB for 100 modules.
constexpr double kSkew = 2.2;

// The size of module `i` of `count`, from kSmallest to kLargest.
size_t SizeOf(int i, int count) {
    const double at = count > 1 ? static_cast<double>(i) / (count - 1) : 1.0;
    return static_cast<size_t>(kSmallest * std::pow(kLargest / kSmallest, std::pow(at, kSkew)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: corpus_gen FOLDER [count] [sample form]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const int count = argc > 2 ? std::atoi(argv[2]) : 100;
    const std::string sample =
        ReadText(argc > 3 ? argv[3] : (fs::path(QLT_SAMPLES) / "orders.fmb").string());
    if (count <= 0 || sample.empty()) {
        std::fprintf(stderr, "corpus_gen: need a positive count and a readable sample form\n");
        return 2;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    size_t total = 0;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "FORM%03d", i + 1);
        const std::string text = GenerateForm(sample, SizeOf(i, count), name);
        std::ofstream out(folder / (std::string(name) + ".fmb"), std::ios::binary);
        out << text;
        if (!out) {
            std::fprintf(stderr, "corpus_gen: cannot write %s\n", (folder / name).c_str());
            return 1;
        }
        total += text.size();
    }
    std::printf("%d modules, %.1f MB in %s\n", count, static_cast<double>(total) / (1 << 20),
                folder.c_str());
    return 0;
}

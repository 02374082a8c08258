// Times loading a generated module of about 10 MB, changing one attribute and saving it, against
// sed rewriting the same attribute in the same file. Prints each time and their ratio; both are
// measured in the same run, so the ratio is what to compare between machines.
//
// Usage: module_file_bench [megabytes] [runs]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "openapi/module_context.h"

namespace {

using TClock = std::chrono::steady_clock;

// A form of `megabytes` with blocks of fifty items, each with a multi-line trigger, written
// as the converter writes (CR LF, 3-space indentation, double-escaped newlines, tabs).
std::string GenerateForm(size_t megabytes) {
    // An item, split where its number goes.
    const std::string itemHead = "         <Item Name=\"ITEM_";
    const std::string itemTail =
        "\" DirtyInfo=\"true\" Width=\"100\" Height=\"18\" "
        "XPosition=\"10\" YPosition=\"20\" CanvasName=\"CNV\" Prompt=\"Line&amp;#10;two\" "
        "Hint=\"a&#x9;tab\" FontName=\"Arial\" FontSize=\"800\" BackColor=\"white\">\r\n"
        "            <Trigger Name=\"WHEN-VALIDATE-ITEM\" TriggerText=\"if :b.x &lt; 1 "
        "then&amp;#10;  raise form_trigger_failure;&amp;#10;end if;\"/>\r\n"
        "         </Item>\r\n";
    std::string text =
        "<?xml version = '1.0' encoding = 'UTF-8'?>\r\n"
        "<Module version=\"141020000\" xmlns=\"http://xmlns.oracle.com/Forms\">\r\n"
        "   <FormModule Name=\"BENCH\" Title=\"Benchmark\" DirtyInfo=\"true\">\r\n"
        "      <Coordinate CharacterCellWidth=\"7\" RealUnit=\"Pixel\" "
        "DefaultFontScaling=\"true\" CharacterCellHeight=\"16\" CoordinateSystem=\"Real\"/>\r\n";
    text.reserve((megabytes + 1) << 20);
    for (int block = 0; text.size() < (megabytes << 20); ++block) {
        text += "      <Block Name=\"BLK" + std::to_string(block) + "\" DirtyInfo=\"true\">\r\n";
        for (int i = 0; i < 50; ++i)
            text += itemHead + std::to_string(i) + itemTail;
        text += "      </Block>\r\n";
    }
    text += "   </FormModule>\r\n</Module>\r\n";
    return text;
}

// The shortest of `runs` timings of `step`, in milliseconds; negative when a run failed.
double BestOf(int runs, const std::function<bool()>& step) {
    double best = -1;
    for (int r = 0; r < runs; ++r) {
        auto start = TClock::now();
        if (!step())
            return -1;
        double ms = std::chrono::duration<double, std::milli>(TClock::now() - start).count();
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10;
    int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    if (megabytes == 0 || runs <= 0) {
        std::fprintf(stderr, "usage: module_file_bench [megabytes] [runs]\n");
        return 2;
    }
    std::string dirTemplate =
        (std::filesystem::temp_directory_path() / "qlt-bench-XXXXXX").string();
    if (!::mkdtemp(dirTemplate.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path dir = dirTemplate;
    const std::string source = (dir / "bench_fmb.xml").string();
    const std::string ours = (dir / "ours_fmb.xml").string();
    const std::string theirs = (dir / "sed_fmb.xml").string();
    const std::string text = GenerateForm(megabytes);
    std::ofstream(source, std::ios::binary) << text;

    auto copy = [&](const std::string& to) {
        std::error_code ec;
        std::filesystem::copy_file(source, to, std::filesystem::copy_options::overwrite_existing,
                                   ec);
        return !ec;
    };
    // The same edit both ways: the first item's width, rewritten in place in the file.
    double oursMs = BestOf(runs, [&] {
        if (!copy(ours))
            return false;
        TContext ctx;
        THandle module = 0, block = 0, item = 0;
        auto width = FindProperty("Width");
        return ctx.LoadModule(ours, &module) == TStatus::Success &&
               ctx.FindObject(module, "BLK0", TObjectType::Block, &block) == TStatus::Success &&
               ctx.FindObject(block, "ITEM_0", TObjectType::Item, &item) == TStatus::Success &&
               width && ctx.SetNumber(item, *width, 120) == TStatus::Success &&
               ctx.SaveModule(module) == TStatus::Success;
    });
    const std::string sedCommand = "sed -i '0,/Width=\"100\"/s//Width=\"120\"/' '" + theirs + "'";
    double sedMs =
        BestOf(runs, [&] { return copy(theirs) && std::system(sedCommand.c_str()) == 0; });

    std::error_code ec;
    bool same = std::filesystem::file_size(ours, ec) == std::filesystem::file_size(theirs, ec);
    if (same) {
        std::ifstream a(ours, std::ios::binary), b(theirs, std::ios::binary);
        same = std::equal(std::istreambuf_iterator<char>(a), std::istreambuf_iterator<char>(),
                          std::istreambuf_iterator<char>(b), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove_all(dir, ec);
    if (oursMs < 0 || sedMs < 0) {
        std::fprintf(stderr, "a run failed (is sed installed?)\n");
        return 1;
    }
    std::printf("module: %.1f MB, best of %d runs\n", static_cast<double>(text.size()) / (1 << 20),
                runs);
    std::printf("load + change + save: %8.1f ms\n", oursMs);
    std::printf("sed one-attribute rewrite: %8.1f ms\n", sedMs);
    std::printf("ratio (ours / sed): %.2f\n", oursMs / sedMs);
    std::printf("outputs identical: %s\n", same ? "yes" : "no");
    return same ? 0 : 1;
}

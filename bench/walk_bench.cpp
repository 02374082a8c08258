// Times the object walk of the operations on a generated form of about 10 MB, through the real
// qltf10 adapter registered into a temporary registry, against loading and closing the same
// module. Prints each time and each walk's ratio to the load; all are measured in the same run,
// so the ratios are what to compare between machines.
//
// Usage: walk_bench [megabytes] [runs]

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_adapter.h"
#include "client/qlt_open_api.h"
#include "form_generator.h"
#include "operations/element_selection.h"
#include "operations/file_source.h"
#include "operations/operation_find_replace.h"
#include "operations/value_operators.h"

namespace fs = std::filesystem;

namespace {

// Discards the output and counts the lines.
// Find and replace that counts the objects it walks.
class TCountingFind : public TOperationFindReplace {
  public:
    void ParseObject(TContextBase& ctx, IQltObject* obj, int32_t propNo, const std::string& path,
                     TContextTreeNodeBase* node) override {
        ++Objects;
        TOperationFindReplace::ParseObject(ctx, obj, propNo, path, node);
    }
    long Objects = 0;
};

struct TWalkResult {
    bool ok = false;
    long objects = 0;
    long lines = 0;
};

// A list-only text find of `find` compared by `compare` in every property of every object of
// `file`.
TWalkResult RunFind(const std::string& file, uint8_t compare, const std::string& find) {
    TCountingFind op;
    op.OwnedSelection = std::make_unique<TElementSelection>();
    op.Selection = op.OwnedSelection.get();
    op.Selection->SelectGeneral();
    op.Operation = opFind;
    op.ListOnly = true;
    op.DataType = qptText;
    op.FindTCmp = compare;
    op.Find = find;
    auto source = std::make_unique<TListViewFileSource>();
    source->AddFile(file);
    op.Source = std::move(source);
    TCountingContext ctx;
    if (!op.Check(ctx))
        return {};
    op.Execute(ctx);
    return {op.FailedFiles() == 0, op.Objects, ctx.Lines};
}

}  // namespace

int main(int argc, char** argv) {
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    if (megabytes == 0 || runs <= 0) {
        std::fprintf(stderr, "usage: walk_bench [megabytes] [runs]\n");
        return 2;
    }
    std::string dirTemplate = (fs::temp_directory_path() / "qlt-walk-bench-XXXXXX").string();
    if (!::mkdtemp(dirTemplate.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = dirTemplate;
    const fs::path home = dir / "home";
    fs::create_directory(home);
    ::setenv("QUILLET_HOME", home.c_str(), 1);

    const std::string module = (dir / "bench.fmb").string();
    const std::string text =
        GenerateForm(ReadText((fs::path(QLT_SAMPLES) / "orders.fmb").string()), megabytes << 20);
    std::ofstream(module, std::ios::binary) << text;

    int exitCode = StartQltf10() ? 0 : 1;
    if (exitCode == 0) {
        const double loadMs = BestOf(runs, [&] {
            TComPtr<IQltFileObject> obj;
            if (QltOpenApi().LoadFile(module, obj) != 0 || !obj)
                return false;
            obj->Close();
            return true;
        });
        TWalkResult all, none;
        const double allMs = BestOf(runs, [&] {
            all = RunFind(module, ftLike, "%");
            return all.ok;
        });
        const double noneMs = BestOf(runs, [&] {
            none = RunFind(module, ftContains, "no such text anywhere");
            return none.ok;
        });
        if (loadMs < 0 || allMs < 0 || noneMs < 0) {
            std::fprintf(stderr, "a run failed to load the module\n");
            exitCode = 1;
        } else {
            std::printf("module: %.1f MB, %ld objects walked, best of %d runs\n",
                        static_cast<double>(text.size()) / (1 << 20), all.objects, runs);
            std::printf("load + close (reference):    %8.1f ms\n", loadMs);
            std::printf("find %% list-only (%ld lines): %8.1f ms  ratio %.2f\n", all.lines, allMs,
                        allMs / loadMs);
            std::printf("find without a match:        %8.1f ms  ratio %.2f\n", noneMs,
                        noneMs / loadMs);
        }
        DestroyQltOpenApi();
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return exitCode;
}

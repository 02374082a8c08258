// Times the browse window on a generated form of about 2 MB, through the real qltf10 adapter
// registered into a temporary registry: the walk alone (the operation recording every value)
// against the whole window (walk, tree view filled, first property list shown). What the window
// adds beyond the walk is the tree's cost; both are measured in the same run, so the ratio is
// what to compare between machines. Runs on the offscreen platform.
//
// Usage: browse_window_bench [megabytes] [runs]

#include <stdlib.h>

#include <QApplication>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_adapter.h"
#include "client/qlt_open_api.h"
#include "form_generator.h"
#include "operations/file_source.h"
#include "operations/operation_browse.h"
#include "ui/frm_browse.h"

namespace fs = std::filesystem;

namespace {

long CountItems(QTreeWidgetItem* item) {
    long n = 1;
    for (int i = 0; i < item->childCount(); ++i)
        n += CountItems(item->child(i));
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 2;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    if (megabytes == 0 || runs <= 0) {
        std::fprintf(stderr, "usage: browse_window_bench [megabytes] [runs]\n");
        return 2;
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    std::string dirTemplate = (fs::temp_directory_path() / "qlt-browse-bench-XXXXXX").string();
    if (!::mkdtemp(dirTemplate.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = dirTemplate;
    const fs::path home = dir / "home";
    fs::create_directory(home);
    ::setenv("QUILLET_HOME", home.c_str(), 1);
    const std::string module = (dir / "bench.fmb").string();
    std::ofstream(module, std::ios::binary)
        << GenerateForm(ReadText((fs::path(QLT_SAMPLES) / "orders.fmb").string()), megabytes << 20);

    int exitCode = StartQltf10() ? 0 : 1;
    if (exitCode == 0) {
        size_t values = 0;
        const double walkMs = BestOf(runs, [&] {
            TFmbPropertyList list;
            TContextBrowse ctx;
            TOperationBrowse op;
            op.Source = std::make_unique<TSingleFileSource>(module);
            op.PropertyList = &list;
            op.Execute(ctx);
            values = list.size();
            return op.FailedFiles() == 0 && !ctx.Tree.Roots.empty();
        });
        long items = 0;
        const double windowMs = BestOf(runs, [&] {
            TfrmBrowse window;
            window.show();
            window.BrowseFile(module);
            QApplication::processEvents();
            QTreeWidgetItem* root = window.tvFile->topLevelItem(0);
            items = root ? CountItems(root) : 0;
            return root != nullptr;
        });
        std::printf("module %.1f MB, %ld tree items, %zu values\n",
                    static_cast<double>(fs::file_size(module)) / (1 << 20), items, values);
        std::printf("walk alone        %9.1f ms\n", walkMs);
        std::printf("browse window     %9.1f ms  (%.2fx the walk; the tree adds %.1f ms)\n",
                    windowMs, windowMs / walkMs, windowMs - walkMs);
        if (walkMs < 0 || windowMs < 0)
            exitCode = 1;
    }
    DestroyQltOpenApi();
    fs::remove_all(dir);
    return exitCode;
}

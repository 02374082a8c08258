// The comparison's read of a module gives the same tree whichever way the adapter is asked:
// the whole module in one call, the walk with each object's values and children read at
// once, and the walk one property at a time. Every sample module, with and without a compare
// options document, through the registered qltf10 adapter.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/qlt_open_api.h"
#include "operations/operation_parse.h"
#include "program_adapter.h"
#include "recording_context.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The parse that reads every value with a call of its own.
class TOneByOneParse : public TOperationParse {
  public:
    bool ReadsValuesAtOnce() const override { return false; }
};

enum class TPath { kTree, kWalkAtOnce, kOneByOne };

struct TRead {
    std::unique_ptr<TOperationParse> op;
    std::vector<std::string> log;
};

TRead Read(TPath path, const std::string& file, const std::string& options) {
    TRead read;
    read.op = path == TPath::kOneByOne ? std::make_unique<TOneByOneParse>()
                                       : std::make_unique<TOperationParse>();
    read.op->ReadTreeAtOnce = path == TPath::kTree;
    read.op->Source = std::make_unique<TSingleFileSource>(file);
    read.op->OptionsFileName = options;
    TRecordingContext ctx;
    read.op->Execute(ctx);
    read.log = ctx.lines;
    return read;
}

// Fails for the first place where the trees differ: names, types, child order, values.
void ExpectSameTree(const TQltObjectCache& a, const TValuePool& poolA, const TQltObjectCache& b,
                    const TValuePool& poolB, const std::string& path) {
    SCOPED_TRACE(path);
    ASSERT_EQ(a.ObjType, b.ObjType);
    ASSERT_EQ(a.Name, b.Name);
    ASSERT_EQ(a.ValueCount(), b.ValueCount());
    for (size_t i = 0; i < a.ValueCount(); ++i) {
        ASSERT_EQ(a.PropAt(i), b.PropAt(i));
        EXPECT_EQ(poolA[a.IdAt(i)], poolB[b.IdAt(i)]) << "property " << a.PropAt(i);
    }
    ASSERT_EQ(a.Groups.size(), b.Groups.size());
    for (size_t g = 0; g < a.Groups.size(); ++g) {
        ASSERT_EQ(a.Groups[g].ObjType, b.Groups[g].ObjType);
        ASSERT_EQ(a.Groups[g].Items.size(), b.Groups[g].Items.size());
        for (size_t k = 0; k < a.Groups[g].Items.size(); ++k)
            ExpectSameTree(*a.Groups[g].Items[k], poolA, *b.Groups[g].Items[k], poolB,
                           path + "." + std::string(a.Groups[g].Items[k]->Name));
    }
}

class ParsePathsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { adapter_ = std::make_unique<TProgramAdapter>(); }
    static void TearDownTestSuite() { adapter_.reset(); }

    static inline std::unique_ptr<TProgramAdapter> adapter_;
};

// Copies the sample modules and compare options documents into `work`; answers the modules.
std::vector<fs::path> CopyModules(const TTempDir& work) {
    std::vector<fs::path> modules;
    for (const fs::path& dir : {fs::path(QLT_SAMPLES), fs::path(QLT_COMPARE_DATA) / "modules"})
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".fmb" || ext == ".mmb" || ext == ".olb" || ext == ".pll" || ext == ".qlc")
                fs::copy_file(entry.path(), work.Path() / entry.path().filename());
            if (ext == ".fmb" || ext == ".mmb" || ext == ".olb" || ext == ".pll")
                modules.push_back(work.Path() / entry.path().filename());
        }
    return modules;
}

TEST_F(ParsePathsTest, EveryPathGivesTheSameTree) {
    TTempDir work;
    const std::vector<fs::path> modules = CopyModules(work);
    ASSERT_GE(modules.size(), 10u);
    const std::string options = (work.Path() / "item-prompts.qlc").string();
    for (const fs::path& module : modules)
        for (const std::string& optionsFile : {std::string(), options}) {
            SCOPED_TRACE(module.filename().string() + " " + optionsFile);
            const TRead tree = Read(TPath::kTree, module.string(), optionsFile);
            for (const TPath path : {TPath::kWalkAtOnce, TPath::kOneByOne}) {
                const TRead walk = Read(path, module.string(), optionsFile);
                EXPECT_EQ(tree.log, walk.log);
                ExpectSameTree(*tree.op->Root, *tree.op->Pool, *walk.op->Root, *walk.op->Pool,
                               std::string(tree.op->Root->Name));
            }
        }
}

// A tree read in another process is sent as bytes: it must come back whole into a pool that
// numbers values differently, and cut bytes must give no tree. The walk stores the values that
// objects share otherwise than the read of a whole module: both kinds of tree are sent.
TEST_F(ParsePathsTest, AnEncodedTreeDecodesToTheSameTree) {
    TTempDir work;
    for (const fs::path& module : CopyModules(work))
        for (const TPath path : {TPath::kTree, TPath::kOneByOne}) {
            SCOPED_TRACE(module.filename().string() + (path == TPath::kTree ? ", tree" : ", walk"));
            const TRead read = Read(path, module.string(), "");
            const std::string bytes = EncodeTree(*read.op->Root);
            auto pool = std::make_shared<TValuePool>();
            pool->Add(TPropValue::kText, 0, "a value the module does not have");
            const auto decoded = DecodeTree(bytes, pool);
            ASSERT_TRUE(decoded);
            ExpectSameTree(*read.op->Root, *read.op->Pool, *decoded, *pool,
                           std::string(decoded->Name));
            for (const size_t cut : {size_t{0}, size_t{5}, bytes.size() / 2, bytes.size() - 1})
                EXPECT_FALSE(DecodeTree(std::string_view(bytes).substr(0, cut), pool)) << cut;
        }
}

}  // namespace

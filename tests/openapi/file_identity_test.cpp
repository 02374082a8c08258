/*
 * Checks that saving a loaded module either writes the file it was loaded from or refuses to. A
 * save is refused when the file was rewritten, replaced or removed after loading. A lock held
 * elsewhere is waited for, then refused. Symbolic links, mode and ownership survive a save, and a
 * long name leaves no stray entries. FIFOs, folders, devices and NUL bytes are refused at load,
 * and racing threads leave one complete version. `TChangedModule` gives each case a fresh copy of
 * the test data; its `LoadAndChange` leaves a modified module so that a save has something to
 * write.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "openapi/module_context.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// A module copied into a temporary folder, loaded and changed.
class TChangedModule {
  public:
    // Copies the test data under `name` into a new temporary folder and keeps its text, so each
    // case starts from an unchanged file.
    explicit TChangedModule(const std::string& name = "orders_fmb.xml") : path(dir.File(name)) {
        fs::copy_file(DataFile("orders_fmb.xml"), path);
        original = ReadFileText(path);
    }
    // Stops at the first failing step and returns its status; on success the module is modified,
    // so a later save actually writes.
    TStatus LoadAndChange(TContext& ctx, THandle* module, const char* title) {
        TStatus st = ctx.LoadModule(path, module);
        if (st == TStatus::Success)
            st = ctx.SetText(*module, Prop("Title"), title);
        return st;
    }

    TTempDir dir;
    std::string path;
    std::string original;
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Sorted, so the result can be compared with an expected list whatever order the folder yields
// entries in.
std::vector<std::string> Entries(const TTempDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Each entry changes the file between load and save in a different way; in every case the save
// must fail and must leave the disk as the change left it.
TEST(FileIdentity, ASaveAfterTheFileChangedOnDiskIsRefused) {
    const struct {
        const char* name;
        void (*change)(const std::string& path);
    } kChanges[] = {
        {"rewritten in place",
         [](const std::string& p) { WriteFileText(p, ReadFileText(p) + "\n"); }},
        {"replaced by another file",
         [](const std::string& p) {
             // Same text under a new file, so only the file's identity differs from what was
             // loaded, not its contents.
             WriteFileText(p + ".new", ReadFileText(p));
             fs::rename(p + ".new", p);
         }},
        {"removed", [](const std::string& p) { fs::remove(p); }},
    };
    for (const auto& c : kChanges) {
        SCOPED_TRACE(c.name);
        TChangedModule m;
        TContext ctx;
        THandle module = 0;
        ASSERT_EQ(m.LoadAndChange(ctx, &module, "mine"), TStatus::Success) << ctx.LastError();
        c.change(m.path);
        // Taken after the change and before the save; "" stands for a removed file, so the final
        // check also proves the save did not recreate it.
        const std::string before = fs::exists(m.path) ? ReadFileText(m.path) : "";
        EXPECT_EQ(ctx.SaveModule(module), TStatus::FileChanged);
        EXPECT_NE(ctx.LastError().find("changed on disk"), std::string::npos) << ctx.LastError();
        EXPECT_EQ(fs::exists(m.path) ? ReadFileText(m.path) : "", before);
    }
}

TEST(FileIdentity, TwoLoadsInOneProcessShareTheLockAndTheSecondSaveIsRefused) {
    TChangedModule m;
    TContext first, second;
    THandle a = 0, b = 0;
    ASSERT_EQ(m.LoadAndChange(first, &a, "first"), TStatus::Success);
    ASSERT_EQ(m.LoadAndChange(second, &b, "second"), TStatus::Success);
    ASSERT_EQ(first.SaveModule(a), TStatus::Success) << first.LastError();
    // Saving again from the module that wrote the file is fine; the other one is stale.
    ASSERT_EQ(first.SaveModule(a), TStatus::Success) << first.LastError();
    // The second context loaded the same file before the first save, so its view is stale and its
    // save is refused.
    EXPECT_EQ(second.SaveModule(b), TStatus::FileChanged);
    EXPECT_NE(ReadFileText(m.path).find("Title=\"first\""), std::string::npos);
}

TEST(FileIdentity, AModuleLockedElsewhereIsWaitedForThenRefused) {
    TChangedModule m;
    // Another process's lock looks like a lock on another open file description.
    int other = ::open(m.path.c_str(), O_RDONLY);
    // The lock is taken on a descriptor the module code knows nothing of.
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    // Keeps the wait short so the test runs quickly; it is set to 30 seconds again at the end.
    SetModuleLockWait(std::chrono::milliseconds(200));
    TContext ctx;
    THandle module = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ctx.LoadModule(m.path, &module), TStatus::FileLocked);
    // The refusal must come only after the whole configured wait, not at once.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_NE(ctx.LastError().find("in use by another run"), std::string::npos);
    ::close(other);
    // With the other lock released the same path loads normally.
    EXPECT_EQ(ctx.LoadModule(m.path, &module), TStatus::Success) << ctx.LastError();
    // Once loaded, the module holds the lock, also on the new file after a save.
    ASSERT_EQ(ctx.SetText(module, Prop("Title"), "x"), TStatus::Success);
    ASSERT_EQ(ctx.SaveModule(module), TStatus::Success) << ctx.LastError();
    // Opens the path anew because the save may have put a new file there; the old descriptor could
    // point at a file no longer in the folder.
    other = ::open(m.path.c_str(), O_RDONLY);
    // A non-blocking lock attempt fails while the module is open, so its lock covers the file now
    // on disk.
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ctx.CloseModule(module);
    // Closing the module releases that lock.
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
    SetModuleLockWait(std::chrono::seconds(30));
}

TEST(FileIdentity, SavingThroughASymbolicLinkWritesItsTarget) {
    TChangedModule m;
    const std::string link = m.dir.File("link_fmb.xml");
    // The relative target is resolved against the link's folder, so the link points at `m.path`.
    fs::create_symlink("orders_fmb.xml", link);
    TContext ctx;
    THandle module = 0;
    ASSERT_EQ(ctx.LoadModule(link, &module), TStatus::Success);
    ASSERT_EQ(ctx.SetText(module, Prop("Title"), "through the link"), TStatus::Success);
    ASSERT_EQ(ctx.SaveModule(module), TStatus::Success) << ctx.LastError();
    // The link must still be a link after the save, not replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "orders_fmb.xml");
    EXPECT_NE(ReadFileText(m.path).find("through the link"), std::string::npos);
}

TEST(FileIdentity, ModeOwnerAndGroupAreKept) {
    TChangedModule m;
    // An unusual mode, so a file created with default permissions would not match it.
    ASSERT_EQ(::chmod(m.path.c_str(), 0604), 0);
    // Changing the owner needs root; without it only the mode is checked.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(m.path.c_str(), 4321, 4322), 0);
    }
    TContext ctx;
    THandle module = 0;
    ASSERT_EQ(m.LoadAndChange(ctx, &module, "kept"), TStatus::Success);
    ASSERT_EQ(ctx.SaveModule(module), TStatus::Success) << ctx.LastError();
    struct stat st {};
    ASSERT_EQ(::stat(m.path.c_str(), &st), 0);
    // The mask keeps permission, setuid, setgid and sticky bits and drops the file-type bits.
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    if (root) {
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 4322u);
    }
}

TEST(FileIdentity, ALongNameSavesAndLeavesNothingElse) {
    // 250 characters: a temporary name derived from it would not fit in a folder entry.
    std::string name(250 - std::string("_fmb.xml").size(), 'n');
    TChangedModule m(name + "_fmb.xml");
    TContext ctx;
    THandle module = 0;
    ASSERT_EQ(m.LoadAndChange(ctx, &module, "long"), TStatus::Success) << ctx.LastError();
    ASSERT_EQ(ctx.SaveModule(module), TStatus::Success) << ctx.LastError();
    // Only the module itself is left, so no temporary or backup file survived the save.
    EXPECT_EQ(Entries(m.dir), std::vector<std::string>{name + "_fmb.xml"});
}

TEST(FileIdentity, NonRegularFilesAreRefusedWithoutWaiting) {
    TTempDir dir;
    // Opening a FIFO for reading with no writer would block, so the load must refuse it before
    // opening it.
    ASSERT_EQ(::mkfifo(dir.File("pipe.fmb").c_str(), 0644), 0);
    const struct {
        const char* name;
        std::string path;
        const char* kind;
    } kCases[] = {
        {"FIFO", dir.File("pipe.fmb"), "a FIFO"},
        {"folder", dir.File(""), "a folder"},
        {"device", "/dev/null", "a device"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        TContext ctx;
        THandle module = 0;
        // Each kind is refused at load with a message naming it.
        EXPECT_EQ(ctx.LoadModule(c.path, &module), TStatus::NotRegularFile);
        EXPECT_NE(ctx.LastError().find(c.kind), std::string::npos) << ctx.LastError();
    }
    TModuleFixture m("orders_fmb.xml");
    // A FIFO as the save target is refused too.
    EXPECT_EQ(m.ctx.SaveModule(m.module, dir.File("pipe.fmb")), TStatus::NotRegularFile);
}

TEST(FileIdentity, ANulByteIsRefusedWithItsPosition) {
    TTempDir dir;
    // Past the first 4 KiB, where a binary module would already have been recognised.
    std::string text = ReadFileText(DataFile("orders_fmb.xml"));
    // The position just after the opening quote of the first `Name="` at or after offset 5000.
    const size_t at = text.find("Name=\"", 5000) + 6;
    text[at] = '\0';
    WriteFileText(dir.File("nul_fmb.xml"), text);
    // 1-based: one more than the newlines before `at`.
    const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + at, '\n'));
    // Counts from the last newline before `at`, so it is 1-based too; e.g. a newline at 4990 and
    // `at` at 5003 give column 13.
    const size_t column = at - text.rfind('\n', at);
    TContext ctx;
    THandle module = 0;
    EXPECT_EQ(ctx.LoadModule(dir.File("nul_fmb.xml"), &module), TStatus::NulByte);
    EXPECT_NE(ctx.LastError().find("line " + std::to_string(line) + ", column " +
                                   std::to_string(column) + ": a NUL byte"),
              std::string::npos)
        << ctx.LastError();
}

TEST(FileIdentity, ThreadsSavingOneModuleKeepTheLastSuccessfulSave) {
    TChangedModule m;
    constexpr int kThreads = 4;
    TStatus saved[kThreads];
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            TContext ctx;
            THandle module = 0;
            saved[i] = m.LoadAndChange(ctx, &module, ("thread " + std::to_string(i)).c_str());
            if (saved[i] == TStatus::Success)
                saved[i] = ctx.SaveModule(module);
        });
    for (auto& t : threads)
        t.join();
    const std::string text = ReadFileText(m.path);
    int successes = 0;
    for (int i = 0; i < kThreads; ++i) {
        // A thread's save either wins or is refused as stale; any other status fails the test.
        EXPECT_TRUE(saved[i] == TStatus::Success || saved[i] == TStatus::FileChanged)
            << static_cast<int>(saved[i]);
        successes += saved[i] == TStatus::Success;
    }
    EXPECT_GE(successes, 1);
    // The file is one thread's complete version, and that thread's save succeeded.
    bool found = false;
    // The saved title names one thread, and that thread's save must have reported success.
    for (int i = 0; i < kThreads; ++i)
        if (Contains(text, "Title=\"thread " + std::to_string(i) + "\""))
            found = found || saved[i] == TStatus::Success;
    EXPECT_TRUE(found);
}

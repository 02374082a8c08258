#include "openapi/module_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "openapi/ascii_case.h"

namespace {

using TClock = std::chrono::steady_clock;

std::atomic<int64_t> gLockWaitMs{30000};

std::string SystemError(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Closes a descriptor when it goes out of scope.
class TFd {
  public:
    explicit TFd(int fd = -1) : fd_(fd) {}
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    ~TFd() { Reset(); }
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }
    void Reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

  private:
    int fd_;
};

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "not a regular file";
}

std::string NotRegular(const std::string& path, mode_t mode) {
    return path + " is " + KindOf(mode) + ", not a module file";
}

// The identity a file had when it was read; a save checks that the file still has it.
struct TIdentity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};

    static TIdentity Of(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }
    bool operator==(const TIdentity& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

// A descriptor that holds the exclusive lock on a file. The process keeps one per file, shared
// by every module loaded from it, since a second lock of the same file would wait for the
// first.
class TFileLock {
  public:
    TFileLock(int fd, dev_t dev, ino_t ino) : fd_(fd), key_(dev, ino) {}
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

  private:
    TFd fd_;
    std::pair<dev_t, ino_t> key_;
};

std::mutex gLocksMutex;
std::map<std::pair<dev_t, ino_t>, std::weak_ptr<TFileLock>> gLocks;

TFileLock::~TFileLock() {
    std::lock_guard guard(gLocksMutex);
    auto it = gLocks.find(key_);
    if (it != gLocks.end() && it->second.expired())
        gLocks.erase(it);
}

// The lock this process holds on the file open as `fd`, or null.
std::shared_ptr<TFileLock> HeldLock(const struct stat& st) {
    std::lock_guard guard(gLocksMutex);
    auto it = gLocks.find({st.st_dev, st.st_ino});
    return it == gLocks.end() ? nullptr : it->second.lock();
}

std::shared_ptr<TFileLock> Register(int fd, const struct stat& st) {
    auto lock = std::make_shared<TFileLock>(fd, st.st_dev, st.st_ino);
    std::lock_guard guard(gLocksMutex);
    gLocks[{st.st_dev, st.st_ino}] = lock;
    return lock;
}

// Saves of one file by threads of this process take turns: they share the file's lock, so only
// this keeps one from passing the identity check while another replaces the file, or from
// removing the other's temporary file.
std::mutex& SaveMutexOf(const std::string& target) {
    static std::mutex mapMutex;
    static std::map<std::string, std::unique_ptr<std::mutex>> mutexes;
    std::lock_guard guard(mapMutex);
    auto& m = mutexes[target];
    if (!m)
        m = std::make_unique<std::mutex>();
    return *m;
}

class THold final : public IModuleFileHold {
  public:
    std::shared_ptr<TFileLock> lock;
    TIdentity identity;
};

// Opens `path` without blocking (a FIFO must not wait for a writer) and, with `lock`, locks
// it, waiting up to the lock wait for another process. On success `fd` is open and `st`
// describes the file; `lock` is the lock, shared when this process holds it already.
TStatus OpenLocked(const std::string& path, TFd* fd, struct stat* st,
                   std::shared_ptr<TFileLock>* lock, std::string* error) {
    const auto deadline = TClock::now() + std::chrono::milliseconds(gLockWaitMs.load());
    for (;;) {
        fd->Reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (fd->Get() < 0) {
            *error = SystemError("cannot open", path);
            return errno == ENOENT || errno == ENOTDIR ? TStatus::FileNotFound
                                                       : TStatus::FileUnreadable;
        }
        if (::fstat(fd->Get(), st) != 0) {
            *error = SystemError("cannot read", path);
            return TStatus::FileUnreadable;
        }
        if (!S_ISREG(st->st_mode)) {
            *error = NotRegular(path, st->st_mode);
            return TStatus::NotRegularFile;
        }
        if (!lock)
            return TStatus::Success;
        if ((*lock = HeldLock(*st)))
            return TStatus::Success;
        if (::flock(fd->Get(), LOCK_EX | LOCK_NB) == 0) {
            // A save may have renamed a new file over the one locked here while this waited.
            struct stat now {};
            if (::stat(path.c_str(), &now) == 0 && now.st_dev == st->st_dev &&
                now.st_ino == st->st_ino) {
                *lock = Register(::dup(fd->Get()), *st);
                return TStatus::Success;
            }
            continue;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            *error = SystemError("cannot lock", path);
            return TStatus::FileUnreadable;
        }
        if (TClock::now() >= deadline) {
            *error = path + " is in use by another run (locked); try again when it has finished";
            return TStatus::FileLocked;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A test hook: QUILLET_TEST_SAVE_PAUSE="point:marker" makes a save that reaches `point` create
// the file `marker` and wait there for ever, so that a test can kill it at that point.
void PauseAt(std::string_view point) {
    const char* hook = std::getenv("QUILLET_TEST_SAVE_PAUSE");
    if (!hook)
        return;
    const std::string_view spec = hook;
    const size_t colon = spec.find(':');
    if (colon == std::string_view::npos || spec.substr(0, colon) != point)
        return;
    const std::string marker(spec.substr(colon + 1));
    ::close(::open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    for (;;)
        ::pause();
}

bool WriteAll(int fd, std::string_view bytes, bool pauseHalfway) {
    size_t done = 0;
    const size_t half = bytes.size() / 2;
    while (done < bytes.size()) {
        const size_t chunk = pauseHalfway && done < half ? half - done : bytes.size() - done;
        ssize_t n = ::write(fd, bytes.data() + done, chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
        if (pauseHalfway && done == half)
            PauseAt("written");
    }
    return true;
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The start of the temporary names of a module file: short whatever the name's length, and
// the same for every save of that file, so that leftovers of a killed save can be found.
std::string TempStem(const std::string& base) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : base)
        hash = (hash ^ c) * 1099511628211ull;
    static const char kHex[] = "0123456789abcdef";
    std::string stem = "." + std::string(kTempPrefix);
    for (int i = 0; i < 12; ++i)
        stem += kHex[(hash >> (60 - 4 * i)) & 0xF];
    return stem + "-";
}

// Removes what interrupted saves of this module left beside it. The caller holds the module's
// lock, so no other save of it is running.
void RemoveStaleTemps(const std::string& dir, const std::string& stem) {
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name.size() == stem.size() + 10 && name.starts_with(stem) && name.ends_with(".tmp"))
            ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}

// The file a save writes: the target of a symbolic link (the link stays), else the path; an
// existing file by its canonical path, so that every spelling of it is one file here.
std::string ResolveTarget(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// Rewrites a file in place: the only way to keep the owner of a file that belongs to someone
// else (and that the user may write through its group). Not atomic.
TStatus WriteInPlace(const std::string& path, std::string_view bytes, std::string* error) {
    TFd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.Get() < 0 || !WriteAll(fd.Get(), bytes, false) ||
        ::ftruncate(fd.Get(), static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd.Get()) != 0) {
        *error = SystemError("cannot write", path);
        return TStatus::WriteFailed;
    }
    return TStatus::Success;
}

class TRealFileSystem final : public IModuleFileSystem {
  public:
    TStatus Read(const std::string& path, size_t maxSize, std::string* bytes,
                 std::unique_ptr<IModuleFileHold>* hold, std::string* error) override {
        TFd fd;
        struct stat st {};
        auto result = std::make_unique<THold>();
        // Without a hold the file is only looked at: it is read without its lock, which a save
        // does not need either, as it replaces the file whole.
        TStatus status = OpenLocked(path, &fd, &st, hold ? &result->lock : nullptr, error);
        if (status != TStatus::Success)
            return status;
        if (static_cast<uint64_t>(st.st_size) > maxSize) {
            *error = path + " has " + std::to_string(st.st_size) +
                     " bytes, more than the limit of " + std::to_string(maxSize);
            return TStatus::FileTooLarge;
        }
        bytes->resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (done < bytes->size()) {
            ssize_t n = ::pread(fd.Get(), bytes->data() + done, bytes->size() - done,
                                static_cast<off_t>(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                *error = SystemError("cannot read", path);
                return TStatus::FileUnreadable;
            }
            if (n == 0)
                break;
            done += static_cast<size_t>(n);
        }
        bytes->resize(done);
        result->identity = TIdentity::Of(st);
        if (hold)
            *hold = std::move(result);
        return TStatus::Success;
    }

    TStatus WriteAtomic(const std::string& path, std::string_view bytes, IModuleFileHold* hold,
                        std::string* error) override {
        const std::string target = ResolveTarget(path);
        std::lock_guard turn(SaveMutexOf(target));
        auto* held = dynamic_cast<THold*>(hold);
        struct stat st {};
        const bool exists = ::stat(target.c_str(), &st) == 0;
        // A file saved under another name than it was loaded from is locked for the save.
        THold other;
        if (exists && !held) {
            TFd fd;
            TStatus status = OpenLocked(target, &fd, &st, &other.lock, error);
            if (status != TStatus::Success)
                return status == TStatus::FileNotFound ? TStatus::WriteFailed : status;
        }
        if (exists && !S_ISREG(st.st_mode)) {
            *error = NotRegular(target, st.st_mode);
            return TStatus::NotRegularFile;
        }
        if (held && (!exists || !(TIdentity::Of(st) == held->identity))) {
            *error = path + " changed on disk since it was loaded; not saved, to keep the other "
                            "changes (load it again and repeat the change)";
            return TStatus::FileChanged;
        }
        if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            *error = SystemError("not saved: cannot write", target);
            return TStatus::WriteFailed;
        }

        const std::string dir = DirectoryOf(target);
        const std::string stem = TempStem(BaseOf(target));
        RemoveStaleTemps(dir, stem);
        std::string temp = dir + "/" + stem + "XXXXXX.tmp";
        TFd fd(::mkostemps(temp.data(), 4, O_CLOEXEC));
        if (fd.Get() < 0) {
            *error = SystemError("cannot create a temporary file for", target);
            return TStatus::WriteFailed;
        }
        PauseAt("created");
        auto fail = [&](const char* what) {
            *error = SystemError(what, target);
            ::unlink(temp.c_str());
            return TStatus::WriteFailed;
        };
        mode_t mode = 0;
        if (exists) {
            mode = st.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        if (::fchmod(fd.Get(), mode) != 0)
            return fail("cannot set permissions of the temporary file for");
        if (exists && ::fchown(fd.Get(), st.st_uid, st.st_gid) != 0) {
            ::unlink(temp.c_str());
            TStatus status = WriteInPlace(target, bytes, error);
            if (status == TStatus::Success && held && ::stat(target.c_str(), &st) == 0)
                held->identity = TIdentity::Of(st);
            return status;
        }
        if (!WriteAll(fd.Get(), bytes, true))
            return fail("cannot write");
        if (::fsync(fd.Get()) != 0)
            return fail("cannot flush");
        // The new file is locked before it takes the module's name, so that the module stays
        // locked until it is closed.
        struct stat written {};
        if (::fstat(fd.Get(), &written) != 0 || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
            return fail("cannot lock the temporary file for");
        PauseAt("flushed");
        if (::rename(temp.c_str(), target.c_str()) != 0)
            return fail("cannot replace");
        PauseAt("renamed");
        TFd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dirFd.Get() >= 0)
            ::fsync(dirFd.Get());
        if (held) {
            held->lock = Register(fd.Release(), written);
            held->identity = TIdentity::Of(written);
        }
        return TStatus::Success;
    }
};

}  // namespace

IModuleFileSystem& RealModuleFileSystem() {
    static TRealFileSystem fs;
    return fs;
}

void SetModuleLockWait(std::chrono::milliseconds lockWait) {
    gLockWaitMs = lockWait.count();
}

bool IsModuleFileName(std::string_view path) {
    std::string name = AsciiLower(
        path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
    for (std::string_view ext :
         {".fmb", ".mmb", ".olb", ".pll", "_fmb.xml", "_mmb.xml", "_olb.xml"})
        if (name.size() > ext.size() && name.ends_with(ext))
            return true;
    return false;
}

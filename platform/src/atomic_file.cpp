#include "atomic_file.h"

#include "platform/fd_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Closes a descriptor when it goes out of scope.
class TFd {
  public:
    explicit TFd(int fd = -1) : fd_(fd) {}
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    ~TFd() { Reset(); }
    int Get() const { return fd_; }
    void Reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

  private:
    int fd_;
};

std::optional<std::string> ReadFd(int fd) {
    std::string text;
    char buffer[65536];
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return text;
        text.append(buffer, static_cast<size_t>(n));
        offset += n;
    }
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// A symbolic link is followed, so that its target is replaced and the link stays.
std::string ResolveLink(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return path;
    return resolved;
}

bool IsRegular(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Opens the file and takes its lock, making sure the locked file is the one now at `path`
// (another writer may have renamed a new file over it while this one waited).
int OpenLocked(const std::string& path, bool* created) {
    for (;;) {
        *created = false;
        int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno == EEXIST)
                continue;
            *created = fd >= 0;
        }
        if (fd < 0)
            return -1;
        if (!IsRegular(fd)) {  // a FIFO or a device is never rewritten
            ::close(fd);
            return -1;
        }
        int rc;
        do {
            rc = ::flock(fd, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        struct stat locked {};
        struct stat current {};
        if (rc == 0 && ::fstat(fd, &locked) == 0 && ::stat(path.c_str(), &current) == 0 &&
            locked.st_ino == current.st_ino && locked.st_dev == current.st_dev) {
            return fd;
        }
        ::close(fd);
        if (rc != 0)
            return -1;
    }
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
    // Not blocking: opening a FIFO would wait for a writer.
    TFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0 || !IsRegular(fd.Get()))
        return std::nullopt;
    return ReadFd(fd.Get());
}

bool UpdateFileLocked(const std::string& requestedPath, const TFileChange& change) {
    const std::string path = ResolveLink(requestedPath);
    bool created = false;
    TFd lock(OpenLocked(path, &created));
    if (lock.Get() < 0)
        return false;

    const auto current = ReadFd(lock.Get());
    if (!current)
        return false;
    const auto next = change(created ? std::nullopt : current);
    if (!next || (!created && *next == *current)) {
        // Nothing to write; a file created only to hold the lock goes again.
        if (created)
            ::unlink(path.c_str());
        return true;
    }

    struct stat st {};
    if (::fstat(lock.Get(), &st) != 0)
        return false;
    const std::string directory = DirectoryOf(path);
    std::string temp = directory + "/." + path.substr(path.rfind('/') + 1) + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    TFd out(::mkostemp(name.data(), O_CLOEXEC));
    if (out.Get() < 0) {
        if (created)
            ::unlink(path.c_str());
        return false;
    }
    temp = name.data();
    const bool written = ::fchmod(out.Get(), st.st_mode & 07777) == 0 &&
                         WriteAll(out.Get(), *next) && ::fsync(out.Get()) == 0;
    out.Reset();
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        if (created)
            ::unlink(path.c_str());
        return false;
    }
    // Makes the rename itself durable.
    TFd dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        ::fsync(dir.Get());
    return true;
}

bool MakeDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

#include "openapi/module_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string SystemError(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

class TRealFileSystem final : public IModuleFileSystem {
  public:
    TStatus Read(const std::string& path, size_t maxSize, std::string* bytes,
                 std::string* error) override {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            *error = SystemError("cannot open", path);
            return errno == ENOENT || errno == ENOTDIR ? TStatus::FileNotFound
                                                       : TStatus::FileUnreadable;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            *error = "not a regular file: " + path;
            return TStatus::FileUnreadable;
        }
        if (static_cast<uint64_t>(st.st_size) > maxSize) {
            ::close(fd);
            *error = path + " has " + std::to_string(st.st_size) +
                     " bytes, more than the limit of " + std::to_string(maxSize);
            return TStatus::FileTooLarge;
        }
        bytes->resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (done < bytes->size()) {
            ssize_t n = ::read(fd, bytes->data() + done, bytes->size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ::close(fd);
                *error = SystemError("cannot read", path);
                return TStatus::FileUnreadable;
            }
            done += static_cast<size_t>(n);
        }
        ::close(fd);
        return TStatus::Success;
    }

    TStatus WriteAtomic(const std::string& path, std::string_view bytes,
                        std::string* error) override {
        size_t slash = path.rfind('/');
        std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
        std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
        std::string tmp = dir + "/." + base + ".XXXXXX";
        int fd = ::mkstemp(tmp.data());
        if (fd < 0) {
            *error = SystemError("cannot create a temporary file for", path);
            return TStatus::WriteFailed;
        }
        auto fail = [&](const char* what) {
            *error = SystemError(what, path);
            ::close(fd);
            ::unlink(tmp.c_str());
            return TStatus::WriteFailed;
        };
        // Keep the permissions of the file being replaced; a new file gets the usual ones.
        struct stat st {};
        mode_t mode = 0;
        if (::stat(path.c_str(), &st) == 0) {
            mode = st.st_mode & 07777;
        } else {
            mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        if (::fchmod(fd, mode) != 0)
            return fail("cannot set permissions of the temporary file for");
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return fail("cannot write");
            done += static_cast<size_t>(n);
        }
        if (::fsync(fd) != 0)
            return fail("cannot flush");
        if (::close(fd) != 0) {
            ::unlink(tmp.c_str());
            *error = SystemError("cannot close", path);
            return TStatus::WriteFailed;
        }
        if (::rename(tmp.c_str(), path.c_str()) != 0) {
            *error = SystemError("cannot replace", path);
            ::unlink(tmp.c_str());
            return TStatus::WriteFailed;
        }
        return TStatus::Success;
    }
};

}  // namespace

IModuleFileSystem& RealModuleFileSystem() {
    static TRealFileSystem fs;
    return fs;
}

bool IsModuleFileName(std::string_view path) {
    std::string name =
        Lower(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
    for (std::string_view ext :
         {".fmb", ".mmb", ".olb", ".pll", "_fmb.xml", "_mmb.xml", "_olb.xml"})
        if (name.size() > ext.size() && name.ends_with(ext))
            return true;
    return false;
}

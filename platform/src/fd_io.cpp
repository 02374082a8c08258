/*
 * Loops write and read over a file descriptor until the whole buffer is moved, retrying calls
 * interrupted by a signal.
 */
#include "platform/fd_io.h"

#include <unistd.h>

#include <cerrno>

bool WriteAll(int fd, std::string_view data) {
    for (size_t done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Any other error, or a call that moves zero bytes (such as end of file), gives false;
        // part of the buffer may already have been moved.
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, void* data, size_t size) {
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::read(fd, static_cast<char*>(data) + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

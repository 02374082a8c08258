/*
 * Appends exception reports to exception.log in the current working directory, one line at a time.
 * Each line starts with the local time and the calling thread's kernel id. LogException writes
 * three lines for each exception: the place, the demangled class name and what().
 */
#include "platform/exception_log.h"

#include <cxxabi.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <system_error>
#include <typeinfo>

namespace {

// Demangles the dynamic type's name and falls back to the mangled name if the demangler fails; the
// demangler allocates its buffer with malloc, so std::free is the deleter.
std::string ClassName(const std::exception& e) {
    const char* mangled = typeid(e).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? readable.get() : mangled;
}

}  // namespace

std::string ThreadIdText() {
    char text[16];
    // Kernel thread id as eight upper-case hex digits; for example, 4660 gives 00001234.
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(syscall(SYS_gettid)));
    return text;
}

void LogExceptionLine(const std::string& text) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d %H%M%S", &local);
    const std::string line = std::string(stamp) + " " + ThreadIdText() + " " + text + "\n";

    // Reopened in append mode for every line; a failed open, a short write or a failed close
    // throws std::system_error.
    std::FILE* f = std::fopen("exception.log", "ab");
    if (!f)
        throw std::system_error(errno, std::generic_category(), "Cannot open exception.log");
    const bool written = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed)
        throw std::system_error(errno, std::generic_category(), "Cannot write exception.log");
}

void LogException(const std::string& place, const std::exception& e) {
    LogExceptionLine("exception in " + place);
    LogExceptionLine(ClassName(e));
    LogExceptionLine(e.what());
}

/*
 * Appends text to a file whose name is made absolute once. Each Write opens, writes, flushes and
 * closes the file under a mutex. Failures are not thrown; they go to the listener as a numeric
 * code with the file name.
 */
#include "core/output_file.h"

#include <cstdio>
#include <filesystem>

TOutputFile::TOutputFile(const std::string& fileName, TErrorListener onError)
    : onError_(std::move(onError)) {
    std::error_code ec;
    std::filesystem::path path(fileName);
    // If absolute() fails it sets ec and returns an empty path, so the given name is used instead.
    fileName_ = path.is_absolute() ? fileName : std::filesystem::absolute(path, ec).string();
    if (fileName_.empty())
        fileName_ = fileName;
    // Opening in append mode creates the file at construction without truncating it.
    std::FILE* f = std::fopen(fileName_.c_str(), "ab");
    if (!f) {
        Report(20);
        return;
    }
    if (std::fclose(f) != 0)
        Report(23);
}

void TOutputFile::Write(const std::string& text) {
    std::lock_guard guard(lock_);
    std::FILE* f = std::fopen(fileName_.c_str(), "ab");
    if (!f) {
        Report(21);
        return;
    }
    if (std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fflush(f) != 0)
        Report(22);
    if (std::fclose(f) != 0)
        Report(23);
}

void TOutputFile::WriteLine(const std::string& text) {
    Write(text + "\r\n");
}

void TOutputFile::Report(int code) {
    if (onError_)
        onError_(code, fileName_);
}

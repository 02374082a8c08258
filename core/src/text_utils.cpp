/*
 * Helpers for quoting, first lines, file base names and the local date and time.
 */
#include "core/text_utils.h"

#include <ctime>
#include <filesystem>

std::string Unquote(const std::string& text) {
    if (text.size() <= 1 || (text.front() != '\'' && text.front() != '"'))
        return text;
    // A lone opening quote is still stripped: "'abc" and "'abc'" both give abc.
    const size_t end = text.back() == text.front() ? text.size() - 1 : text.size();
    return text.substr(1, end - 1);
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

std::string QuotedLine(const std::string& text) {
    return "\"" + FirstLine(text) + "\"";
}

std::string FileBaseName(const std::string& fileName) {
    // Drops both the folder and the last extension: "dir/report.txt" gives report.
    return std::filesystem::path(fileName).stem().string();
}

std::string LocalDateTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    // Uses the locale's own date and time formats.
    std::strftime(text, sizeof text, "%x %X", &local);
    return text;
}

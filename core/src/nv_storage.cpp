/*
 * Backs the storage interface with an INI file. TNvIniStorage owns a TProfileFile and hands out
 * section objects that keep a pointer back to it, so every read and write goes through that one
 * file by section name. Integers and booleans are stored as decimal text. ReadInteger falls back
 * to the default only for an empty or missing value. ReadListCount compares a declared Count with
 * the numbered keys or sections actually present and records a note when it goes beyond them.
 */
#include "core/nv_storage.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/private_profile.h"

namespace {

// The leading signed decimal number of a text, saturated to the int range; 0 when none.
int LeadingInteger(const std::string& text) {
    // Skips leading blanks and tabs only, then takes at most one sign.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Stops once the value passes INT_MAX+1, so int64 cannot overflow; "-2147483648" reaches
        // exactly INT_MAX+1 and negates to INT_MIN.
        if (value > int64_t{INT_MAX} + 1)
            break;
    }
    if (negative)
        value = -value;
    // Saturates out-of-range text: "99999999999" gives INT_MAX and "-99999999999" gives INT_MIN.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    // ASCII letters only: the C library's folding follows the locale (no "I"/"i" in Turkish).
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != lower(prefix[i]))
            return false;
    return true;
}

}  // namespace

// Returns one past the largest index among names made of the prefix (any letter case) and digits,
// capped at count. It does not check that the indexes run without gaps: with count 5 and only
// Item0 and Item2 present, the result is 3, and with no match it is 0.
int CountPresent(int count, const std::vector<std::string>& names, std::string_view prefix) {
    int64_t last = -1;
    for (const auto& name : names) {
        if (!StartsWithNoCase(name, prefix))
            continue;
        // At most 10 digits are accepted, so std::stoll below cannot overflow.
        const std::string_view digits = std::string_view(name).substr(prefix.size());
        // Only the names that std::to_string writes: no sign, no leading zero.
        if (digits.empty() || digits.size() > 10 || (digits.size() > 1 && digits[0] == '0') ||
            digits.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        last = std::max(last, static_cast<int64_t>(std::stoll(std::string(digits))));
    }
    return static_cast<int>(std::min<int64_t>(count, last + 1));
}

// An empty prefix counts the keys of the section; any other prefix counts the section names of the
// whole storage.
int ReadListCount(TNvStorage& storage, const std::string& section, int count,
                  const std::string& prefix) {
    const std::vector<std::string> names =
        prefix.empty() ? storage.Section(section)->Keys() : storage.SectionNames();
    const int present = CountPresent(count, names, prefix);
    // The result is never above count, and a note is added only when it falls short.
    if (present < count)
        storage.Notes.push_back("[" + section + "] Count=" + std::to_string(count) +
                                " goes beyond the entries present: reading stops at " +
                                (present == 0 ? std::string("none, as none is present")
                                              : "entry " + std::to_string(present - 1) +
                                                    ", the last one present"));
    return present;
}

TNvIniStorage::TNvIniStorage(std::string fileName)
    : FileName(std::move(fileName)), file_(std::make_unique<TProfileFile>(FileName)) {}

// Pending changes are written on destruction; whether the flush succeeded is not reported.
TNvIniStorage::~TNvIniStorage() {
    Flush();
}

bool TNvIniStorage::Flush() {
    return file_->Flush();
}

std::vector<std::string> TNvIniStorage::SectionNames() {
    return file_->SectionNames();
}

// The section points back to this storage, so it must not outlive it.
std::unique_ptr<TNvStorageSection> TNvIniStorage::Section(const std::string& name) {
    return std::make_unique<TNvIniStorageSection>(name, this);
}

void TNvIniStorageSection::WriteInteger(const std::string& key, int value) {
    WriteString(key, std::to_string(value));
}

void TNvIniStorageSection::WriteString(const std::string& key, const std::string& value) {
    Storage->File().Write(Name, key, value);
}

void TNvIniStorageSection::WriteBool(const std::string& key, bool value) {
    WriteInteger(key, value ? 1 : 0);
}

// A missing or empty value gives def; other text is parsed leniently, so "12abc" gives 12 and
// "abc" gives 0.
int TNvIniStorageSection::ReadInteger(const std::string& key, int def) {
    const std::string text = Storage->File().ReadString(Name, key, "");
    return text.empty() ? def : LeadingInteger(text);
}

std::string TNvIniStorageSection::ReadString(const std::string& key, const std::string& def) {
    return Storage->File().ReadString(Name, key, def);
}

// Any nonzero integer reads as true, and text such as "yes" parses to 0 and reads as false.
bool TNvIniStorageSection::ReadBool(const std::string& key, bool def) {
    return ReadInteger(key, def ? 1 : 0) != 0;
}

std::vector<std::string> TNvIniStorageSection::Keys() {
    return Storage->File().Keys(Name);
}

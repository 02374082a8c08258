#include "core/nv_storage.h"

#include <climits>
#include <cstdint>

#include "platform/private_profile.h"

namespace {

// The leading signed decimal number of a text, saturated to the int range; 0 when none.
int LeadingInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t{INT_MAX} + 1)
            break;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

std::unique_ptr<TNvStorageSection> TNvIniStorage::Section(const std::string& name) {
    return std::make_unique<TNvIniStorageSection>(name, this);
}

void TNvIniStorageSection::WriteInteger(const std::string& key, int value) {
    WriteString(key, std::to_string(value));
}

void TNvIniStorageSection::WriteString(const std::string& key, const std::string& value) {
    WritePrivateProfileString(Storage->FileName, Name, key, value);
}

void TNvIniStorageSection::WriteBool(const std::string& key, bool value) {
    WriteInteger(key, value ? 1 : 0);
}

int TNvIniStorageSection::ReadInteger(const std::string& key, int def) {
    const std::string text = GetPrivateProfileString(Storage->FileName, Name, key, "");
    return text.empty() ? def : LeadingInteger(text);
}

std::string TNvIniStorageSection::ReadString(const std::string& key, const std::string& def) {
    return GetPrivateProfileString(Storage->FileName, Name, key, def);
}

bool TNvIniStorageSection::ReadBool(const std::string& key, bool def) {
    return ReadInteger(key, def ? 1 : 0) != 0;
}

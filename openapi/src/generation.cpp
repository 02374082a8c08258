#include "openapi/generation.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>

namespace {

// Parses one list row ("9* 10* 440"); a malformed row is a fault in the table itself.
std::vector<TPropListEntry> ParseList(std::string_view text) {
    std::vector<TPropListEntry> entries;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        if (pos == text.size())
            break;
        int32_t number = 0;
        auto [end, ec] = std::from_chars(text.data() + pos, text.data() + text.size(), number);
        if (ec != std::errc())
            throw std::logic_error("malformed property list: " + std::string(text));
        pos = static_cast<size_t>(end - text.data());
        bool writable = pos < text.size() && text[pos] == '*';
        if (writable)
            ++pos;
        entries.push_back({number, writable});
    }
    return entries;
}

}  // namespace

TGeneration::TGeneration(std::string_view name, int32_t typeMax, int32_t propMax,
                         std::span<const TTypeRow> types, std::span<const TPropRow> props,
                         std::span<const TListRow> lists)
    : name_(name),
      typeMax_(typeMax),
      propMax_(propMax),
      typeByNumber_(static_cast<size_t>(typeMax) + 1, -1),
      numberByType_(kObjectTypeCount, -1),
      propByNumber_(static_cast<size_t>(propMax) + 1, -1),
      numberByProp_(Properties().size(), -1),
      lists_(static_cast<size_t>(typeMax) + 1) {
    for (const auto& row : types) {
        auto type = TypeFromConstName(row.constName);
        if (!type || row.number < 0 || row.number > typeMax)
            throw std::logic_error("bad type row: " + std::string(row.constName));
        typeByNumber_[static_cast<size_t>(row.number)] = static_cast<int16_t>(*type);
        numberByType_[static_cast<size_t>(*type)] = row.number;
    }
    for (const auto& row : props) {
        auto id = FindProperty(row.name);
        if (!id || row.number < 0 || row.number > propMax)
            throw std::logic_error("bad property row: " + std::string(row.name));
        propByNumber_[static_cast<size_t>(row.number)] = *id;
        numberByProp_[*id] = row.number;
    }
    for (const auto& row : lists)
        lists_.at(static_cast<size_t>(row.type)) = ParseList(row.entries);

    access_.assign(lists_.size() * (static_cast<size_t>(propMax) + 1), kNotListed);
    for (size_t type = 0; type < lists_.size(); ++type)
        for (const auto& e : lists_[type]) {
            if (e.number < 0 || e.number > propMax)
                throw std::logic_error("property list of type " + std::to_string(type) +
                                       " names property " + std::to_string(e.number));
            uint8_t& access = access_[AccessIndex(static_cast<int32_t>(type), e.number)];
            access = std::max(access, e.writable ? kWritable : kListed);
        }
}

size_t TGeneration::AccessIndex(int32_t type, int32_t prop) const {
    return static_cast<size_t>(type) * (static_cast<size_t>(propMax_) + 1) +
           static_cast<size_t>(prop);
}

std::optional<TObjectType> TGeneration::TypeOf(int32_t number) const {
    if (number < 0 || number > typeMax_ || typeByNumber_[static_cast<size_t>(number)] < 0)
        return std::nullopt;
    return static_cast<TObjectType>(typeByNumber_[static_cast<size_t>(number)]);
}

int32_t TGeneration::TypeNumber(TObjectType type) const {
    return numberByType_[static_cast<size_t>(type)];
}

std::optional<TPropId> TGeneration::PropOf(int32_t number) const {
    if (number < 0 || number > propMax_ || propByNumber_[static_cast<size_t>(number)] < 0)
        return std::nullopt;
    return static_cast<TPropId>(propByNumber_[static_cast<size_t>(number)]);
}

int32_t TGeneration::PropNumber(TPropId id) const {
    return id < numberByProp_.size() ? numberByProp_[id] : -1;
}

std::span<const TPropListEntry> TGeneration::PropertyList(int32_t type) const {
    if (type < 0 || type > typeMax_)
        return {};
    return lists_[static_cast<size_t>(type)];
}

bool TGeneration::HasProperty(int32_t type, int32_t prop) const {
    if (type < 0 || type > typeMax_ || prop < 0 || prop > propMax_)
        return false;
    return access_[AccessIndex(type, prop)] != kNotListed;
}

bool TGeneration::IsWritable(int32_t type, int32_t prop) const {
    if (type < 0 || type > typeMax_ || prop < 0 || prop > propMax_)
        return false;
    return access_[AccessIndex(type, prop)] == kWritable;
}

/*
 * Turns a build's text property rows into one list per object type, indexed 0 through ffoMax. A
 * row is decimal property numbers separated by blanks, a trailing '*' marking a writable one. A
 * row with an out-of-range type, a bad number or counts that disagree throws std::logic_error, so
 * no partial table is returned.
 */
#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>

#include "adapter_build.h"

std::vector<std::vector<TPropEntry>> ParsePropLists(const TAdapterBuild& build) {
    std::vector<std::vector<TPropEntry>> lists(static_cast<size_t>(build.ffoMax) + 1);
    for (const TPropListRow& row : build.propLists) {
        if (row.type < 0 || row.type > build.ffoMax)
            throw std::logic_error("Property list of unknown type " + std::to_string(row.type));
        std::vector<TPropEntry> readable;
        std::string_view text = row.props;
        while (!text.empty()) {
            const size_t blank = text.find(' ');
            std::string_view token = text.substr(0, blank);
            text = blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
            // Doubled, leading or trailing blanks give empty tokens, which are skipped.
            if (token.empty())
                continue;
            const bool writable = token.back() == '*';
            if (writable)
                token.remove_suffix(1);
            int32_t prop = -1;
            const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), prop);
            // The whole token must be digits: "12x", a lone "*" or a number above fpMax are
            // rejected.
            if (ec != std::errc{} || end != token.data() + token.size() || prop < 0 ||
                prop > build.fpMax)
                throw std::logic_error("Bad property in the list of type " +
                                       std::to_string(row.type));
            readable.push_back({prop, writable});
        }
        // A type's list holds every property marked read-only, then the writable ones again marked
        // writable: "3 7* 9*" gives 3, 7, 9 followed by 7*, 9*.
        std::vector<TPropEntry>& list = lists[static_cast<size_t>(row.type)];
        for (const TPropEntry& entry : readable)
            list.push_back({entry.prop, false});
        for (const TPropEntry& entry : readable)
            if (entry.writable)
                list.push_back(entry);
        // row.readable must equal the number of tokens and row.writable the number of starred
        // ones; in the example above they are 3 and 2.
        if (static_cast<int>(readable.size()) != row.readable ||
            static_cast<int>(list.size() - readable.size()) != row.writable)
            throw std::logic_error("Counts do not match the list of type " +
                                   std::to_string(row.type));
    }
    return lists;
}

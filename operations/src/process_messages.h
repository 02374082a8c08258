#pragma once

// Messages between a run and the processes it forks: numbers as their bytes and texts with
// their length first (host order: both sides are the same program), written and read whole
// (platform/fd_io.h); and a context that keeps a forked process's lines for its parent.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/context.h"
#include "platform/fd_io.h"

// Keeps every line for the parent; a forked process never asks the user anything.
class TKeptLinesContext : public TContextBase {
  public:
    void Log(const std::string& text, const std::string& detail) override {
        lines.emplace_back(text, detail);
    }
    std::vector<std::pair<std::string, std::string>> lines;
};

template <class T>
void PutValue(std::string& out, T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
bool GetValue(std::string_view in, size_t& at, T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (in.size() - at < sizeof value)
        return false;
    std::memcpy(&value, in.data() + at, sizeof value);
    at += sizeof value;
    return true;
}

inline void PutText(std::string& out, std::string_view text) {
    PutValue<uint64_t>(out, text.size());
    out += text;
}

// A text of `in`, as a view into it.
inline bool GetText(std::string_view in, size_t& at, std::string_view& text) {
    uint64_t size = 0;
    if (!GetValue(in, at, size) || in.size() - at < size)
        return false;
    text = in.substr(at, size);
    at += size;
    return true;
}

inline bool GetText(std::string_view in, size_t& at, std::string& text) {
    std::string_view view;
    if (!GetText(in, at, view))
        return false;
    text.assign(view);
    return true;
}

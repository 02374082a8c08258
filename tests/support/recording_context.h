#pragma once

// An output context that keeps every logged line (a detail follows its line, prefixed with
// "  | "), counts Start and Finish, and can answer Cancelled from a chosen call on.

#include <string>
#include <vector>

#include "core/context.h"

class TRecordingContext : public TContextBase {
  public:
    bool Cancelled() override {
        ++cancelledCalls;
        return cancelAfter >= 0 && cancelledCalls > cancelAfter;
    }
    void Log(const std::string& text, const std::string& detail = {}) override {
        lines.push_back(text);
        if (!detail.empty())
            lines.push_back("  | " + detail);
    }
    void Start() override { ++starts; }
    void Finish() override { ++finishes; }
    void SetProgressMax(int n) override { progressMax = n; }

    std::vector<std::string> lines;
    int starts = 0;
    int finishes = 0;
    int progressMax = -1;
    int cancelledCalls = 0;
    // Cancelled answers true from call number cancelAfter + 1 on; -1: never.
    int cancelAfter = -1;
};

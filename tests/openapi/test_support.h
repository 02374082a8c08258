#pragma once

// Helpers of the module file tests: a temporary folder, whole-file reading and writing, and
// finding an object by a path of typed names.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "openapi/module_context.h"
#include "support/temp_dir.h"

inline std::string DataFile(const std::string& name) {
    return std::string(QLT_OPENAPI_DATA) + "/" + name;
}

// Follows a path such as "BLOCK:ORD/ITEM:ORDER_NO" (constant names) from a module; 0 when a step
// is missing.
inline THandle FindPath(TContext& ctx, THandle module, const std::string& path) {
    THandle current = module;
    std::stringstream steps(path);
    std::string step;
    while (current != 0 && std::getline(steps, step, '/')) {
        size_t colon = step.find(':');
        auto type = TypeFromConstName(step.substr(0, colon));
        THandle next = 0;
        if (!type ||
            ctx.FindObject(current, step.substr(colon + 1), *type, &next) != TStatus::Success)
            return 0;
        current = next;
    }
    return current;
}

inline TPropId Prop(const char* name) {
    return *FindProperty(name);
}

// The saved file must be the original with exactly one piece of text replaced.
inline std::string ReplaceOnce(const std::string& text, const std::string& from,
                               const std::string& to) {
    size_t pos = text.find(from);
    EXPECT_NE(pos, std::string::npos) << "not in the original: " << from;
    EXPECT_EQ(text.find(from, pos + 1), std::string::npos) << "not unique: " << from;
    if (pos == std::string::npos)
        return text;
    return text.substr(0, pos) + to + text.substr(pos + from.size());
}

class TModuleFixture {
  public:
    explicit TModuleFixture(const char* file) : file_(file) {
        EXPECT_EQ(ctx.LoadModule(DataFile(file), &module), TStatus::Success) << ctx.LastError();
    }
    std::string Original() const { return ReadFileText(DataFile(file_)); }
    std::string Saved() {
        std::string out = dir_.File(file_);
        EXPECT_EQ(ctx.SaveModule(module, out), TStatus::Success) << ctx.LastError();
        return ReadFileText(out);
    }
    THandle At(const char* path) { return FindPath(ctx, module, path); }

    TContext ctx;
    THandle module = 0;

  private:
    const char* file_;
    TTempDir dir_;
};

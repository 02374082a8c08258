#pragma once

// Helpers of the module file tests: a temporary folder, whole-file reading and writing, and
// finding an object by a path of typed names.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "openapi/module_context.h"

class TTempDir {
  public:
    TTempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qlt-openapi-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TTempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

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

#pragma once

// The qltf10 adapter registered into the suite's registry and in use as the program's client
// for the life of the object, and copies of the sample modules and documents in a folder.

#include <QString>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "client/qlt_open_api.h"
#include "support/temp_dir.h"

class TQltf10Session {
  public:
    TQltf10Session() {
        const std::string command = "'" QLT_QLTREGSVR "' '" QLT_QLTF10 "' >/dev/null 2>&1";
        Registered = std::system(command.c_str()) == 0;
        SetSelectedAdapter("{CE37E8AB-B185-4569-9395-663747E1DB6D}");
        CreateQltOpenApi();
    }
    ~TQltf10Session() {
        DestroyQltOpenApi();
        SetSelectedAdapter("");
    }
    TQltf10Session(const TQltf10Session&) = delete;
    TQltf10Session& operator=(const TQltf10Session&) = delete;

    bool Registered = false;
};

// A folder with copies of every sample.
class TSampleCopies {
  public:
    TSampleCopies() {
        for (const auto& entry : std::filesystem::directory_iterator(QLT_SAMPLES))
            std::filesystem::copy_file(entry.path(), dir.Path() / entry.path().filename());
    }
    QString File(const std::string& name) const { return QString::fromStdString(dir.File(name)); }
    std::string Text(const std::string& name) const { return ReadFileText(dir.File(name)); }

    TTempDir dir;
};

#pragma once

// The file system as module loading and saving see it: one small interface, so that tests can
// put a failing disk in its place.

#include <string>
#include <string_view>

#include "openapi/status.h"

class IModuleFileSystem {
  public:
    virtual ~IModuleFileSystem() = default;
    // Reads a whole file. Fails with FileNotFound, FileUnreadable or FileTooLarge (when it is
    // larger than maxSize bytes), with a message naming the file.
    virtual TStatus Read(const std::string& path, size_t maxSize, std::string* bytes,
                         std::string* error) = 0;
    // Replaces a file atomically: a temporary file in the same folder is written, flushed and
    // renamed over the old one. On failure (WriteFailed) the old file is as it was.
    virtual TStatus WriteAtomic(const std::string& path, std::string_view bytes,
                                std::string* error) = 0;
};

// The real file system.
IModuleFileSystem& RealModuleFileSystem();

// True for the names a module file may have: .fmb, .mmb, .olb, .pll, and the converter's
// NAME_fmb.xml, NAME_mmb.xml and NAME_olb.xml, in any letter case.
bool IsModuleFileName(std::string_view path);

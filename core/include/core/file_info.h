#pragma once

// The version information of an executable or library file.

#include <string>

class TNvStringFileInfo {
  public:
    // Reads the file's version information; all texts are empty when it has none.
    explicit TNvStringFileInfo(std::string fileName);

    const std::string FileName;
    std::string FileVersion;  // "major.minor.release.build"
    std::string FileDescription;
    std::string LegalCopyright;
};

// The version information of the running executable.
TNvStringFileInfo ProgramFileInfo();

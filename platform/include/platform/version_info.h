#pragma once

// Version information of an executable or shared library. At build time the file version,
// description and copyright are put into an ELF section named ".qlt_version" of the file
// (qlt_version_info in cmake/QuilletTargets.cmake); reading it back needs only the file.

#include <string>

struct TVersionInfo {
    std::string fileVersion;  // "major.minor.release.build"
    std::string description;
    std::string copyright;
};

// The version information of a file; three empty texts when it has none or cannot be read.
TVersionInfo ReadVersionInfo(const std::string& fileName);

// Path of the running executable.
std::string ExecutablePath();

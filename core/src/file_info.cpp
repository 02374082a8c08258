#include "core/file_info.h"

#include "platform/version_info.h"

TNvStringFileInfo::TNvStringFileInfo(std::string fileName) : FileName(std::move(fileName)) {
    TVersionInfo info = ReadVersionInfo(FileName);
    FileVersion = std::move(info.fileVersion);
    FileDescription = std::move(info.description);
    LegalCopyright = std::move(info.copyright);
}

TNvStringFileInfo ProgramFileInfo() {
    return TNvStringFileInfo(ExecutablePath());
}

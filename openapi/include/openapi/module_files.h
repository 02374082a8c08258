#pragma once

// The file system as module loading and saving see it: one small interface, so that tests can
// put a failing disk in its place.
//
// A module file is locked from load to save: reading it takes an exclusive lock on the file
// that every Quillet process honours, and the lock is held until the module is closed. Within
// one process the same file may be loaded twice; both share the lock.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "openapi/status.h"

// What a read left behind: the lock on the file and the identity it had when it was read
// (device, inode, size, modification time). Dropping it releases the lock.
class IModuleFileHold {
  public:
    virtual ~IModuleFileHold() = default;
};

class IModuleFileSystem {
  public:
    virtual ~IModuleFileSystem() = default;
    // Locks and reads a whole file; `hold` keeps the lock. Without a `hold` the file is read
    // without taking its lock (a module only looked at, never saved). Fails with
    // FileNotFound, FileUnreadable, NotRegularFile (a folder, a FIFO, a device), FileLocked
    // (another process held the lock for longer than the wait), or FileTooLarge (larger than
    // maxSize bytes), with a message naming the file.
    virtual TStatus Read(const std::string& path, size_t maxSize, std::string* bytes,
                         std::unique_ptr<IModuleFileHold>* hold, std::string* error) = 0;
    // Replaces a file atomically: a temporary file beside it is written, flushed and renamed
    // over it. With the `hold` of the read, the file must still be the one that was read
    // (else FileChanged) and the hold moves on to the new file. A symbolic link is kept and its
    // target replaced; the mode, owner and group are kept. On failure (WriteFailed,
    // FileChanged, NotRegularFile) the old file is as it was.
    virtual TStatus WriteAtomic(const std::string& path, std::string_view bytes,
                                IModuleFileHold* hold, std::string* error) = 0;
};

// The real file system. A lock held by another process is waited for up to `lockWait`.
IModuleFileSystem& RealModuleFileSystem();
void SetModuleLockWait(std::chrono::milliseconds lockWait);

// The name pattern of the temporary files of a save: "." + kTempPrefix + 12 hex digits of the
// module's name + "-" + 6 random characters + ".tmp". Those of a module that a save finds
// beside it are left from an interrupted save and are removed.
inline constexpr std::string_view kTempPrefix = "qlt-";

// True for the names a module file may have: .fmb, .mmb, .olb, .pll, and the converter's
// NAME_fmb.xml, NAME_mmb.xml and NAME_olb.xml, in any letter case.
bool IsModuleFileName(std::string_view path);

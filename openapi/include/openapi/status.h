#pragma once

// Status codes of the module file and object model calls. 0 is success; every other code has
// one fixed text (StatusText) and, for loading and saving, a detailed message in the context.

#include <cstdint>

enum class TStatus : int32_t {
    Success = 0,
    Failure = 1,              // an unspecified failure
    BadHandle = 2,            // the handle names no living object
    BadArgument = 3,          // a null out-pointer, an empty name or an unknown property
    WrongPropertyType = 4,    // the property is not of the data type asked for
    NoSuchProperty = 5,       // the object has no such property (no attribute and no default)
    ReadOnly = 6,             // the property cannot be written
    UnknownValue = 7,         // an enumeration value that has no number (a localized name)
    NotFound = 8,             // no object of that name and type
    DuplicateName = 9,        // an object of that name and type exists already under the owner
    WrongOwner = 10,          // objects of that type cannot be owned by that object
    FileNotFound = 20,        // the module file does not exist
    FileUnreadable = 21,      // the module file cannot be read (a folder, no permission)
    FileEmpty = 22,           // the module file has no content
    FileTooLarge = 23,        // the module file exceeds the size limit
    NotXml = 24,              // the file is not XML (for example a binary module of Forms Builder)
    InvalidUtf8 = 25,         // the file holds bytes that are not UTF-8
    NotWellFormed = 26,       // the XML is malformed
    Truncated = 27,           // the XML ends before its root element is closed
    DuplicateAttribute = 28,  // an element has the same attribute twice
    NestingTooDeep = 29,      // elements nest deeper than the limit
    WrongRoot = 30,    // the root is not a Module holding one form, menu, library or object library
    WriteFailed = 31,  // the module could not be saved; the old file is unchanged
    NotRegularFile = 32,  // the path names a folder, a FIFO, a device or a socket
    FileChanged = 33,     // the file on disk is no longer the one loaded; it was not saved
    FileLocked = 34,      // another process held the module's lock for longer than the wait
    NulByte = 35,         // the file holds a NUL byte
};

// The fixed English text of a status ("Success" for 0, "Unknown status" for others).
const char* StatusText(TStatus status);

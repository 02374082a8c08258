/*
 * Turns each TStatus into a fixed English message for display, with a catch-all text for values
 * outside the enumeration.
 */
#include "openapi/status.h"

// The returned pointer is a string literal with static storage, so it stays valid for the whole
// run and must not be freed or written through.
const char* StatusText(TStatus status) {
    // Without a default label, a compiler's switch-over-enum warning can flag an enumerator that
    // was added without a case here.
    switch (status) {
        case TStatus::Success:
            return "Success";
        case TStatus::Failure:
            return "Failure";
        case TStatus::BadHandle:
            return "Invalid object handle";
        case TStatus::BadArgument:
            return "Invalid argument";
        case TStatus::WrongPropertyType:
            return "Property has another data type";
        case TStatus::NoSuchProperty:
            return "Object has no such property";
        case TStatus::ReadOnly:
            return "Property is read-only";
        case TStatus::UnknownValue:
            return "Value has no known number";
        case TStatus::NotFound:
            return "Object not found";
        case TStatus::DuplicateName:
            return "An object of that name exists already";
        case TStatus::WrongOwner:
            return "Owner cannot hold objects of that type";
        // Every case from here to the end of the switch describes a module file rather than an
        // object or a property.
        case TStatus::FileNotFound:
            return "Module file not found";
        case TStatus::FileUnreadable:
            return "Module file cannot be read";
        case TStatus::FileEmpty:
            return "Module file is empty";
        case TStatus::FileTooLarge:
            return "Module file is too large";
        case TStatus::NotXml:
            return "Module file is not XML";
        case TStatus::InvalidUtf8:
            return "Module file is not valid UTF-8";
        case TStatus::NotWellFormed:
            return "Module file is not well-formed XML";
        case TStatus::Truncated:
            return "Module file is truncated";
        case TStatus::DuplicateAttribute:
            return "Element has a duplicate attribute";
        case TStatus::NestingTooDeep:
            return "Elements nest too deeply";
        case TStatus::WrongRoot:
            return "Module file holds no Forms module";
        case TStatus::WriteFailed:
            return "Module file could not be written";
        case TStatus::NotRegularFile:
            return "Module file is not a regular file";
        case TStatus::FileChanged:
            return "Module file changed on disk since it was loaded";
        case TStatus::FileLocked:
            return "Module file is in use by another run";
        case TStatus::NulByte:
            return "Module file holds a NUL byte";
    }
    // Reached only by a value that matches none of the cases, such as an integer cast to TStatus
    // outside its enumerators.
    return "Unknown status";
}

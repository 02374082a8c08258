#pragma once

// "exception.log" in the current directory, for failures the adapter reports while filling its
// catalogue: one line per call, "yyyymmdd hhnnss TTTTTTTT text".

#include <exception>
#include <string>

// Appends "exception in <place>", the exception's class name and its message; throws
// std::system_error when the file cannot be written.
void LogException(const std::string& place, const std::exception& e);

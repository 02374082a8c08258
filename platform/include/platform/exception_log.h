#pragma once

// "exception.log" in the current directory: one line per call, "yyyymmdd hhnnss TTTTTTTT text".
// The program and the adapters write the same file, so it lives in the shared platform library.

#include <exception>
#include <string>

// Appends one line; throws std::system_error when the file cannot be opened or written.
void LogExceptionLine(const std::string& text);
// Appends "exception in <place>", the exception's class name and its message.
void LogException(const std::string& place, const std::exception& e);

// The calling thread's identifier as 8 upper-case hexadecimal digits.
std::string ThreadIdText();

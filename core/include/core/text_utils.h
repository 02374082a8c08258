#pragma once

#include <string>

// Drops a leading ' or " (and the last character too when it is the same mark) from a text
// longer than one character; other texts come back unchanged.
std::string Unquote(const std::string& text);
// The text up to its first line break (CR or LF).
std::string FirstLine(const std::string& text);
// The first line of a text in double quotes: a document holds one line per value, and a closing
// quote cut off with the rest would not be read back as the same text.
std::string QuotedLine(const std::string& text);
// The file name without folder and extension.
std::string FileBaseName(const std::string& fileName);
// The current local date and time in the user's locale format.
std::string LocalDateTimeText();

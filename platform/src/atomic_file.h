#pragma once

// Reading and atomic, locked rewriting of small text files shared by several processes (the
// registry hives and INI files).

#include <functional>
#include <optional>
#include <string>

// The whole contents of a file, or nullopt when it is missing or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Decides the new contents from the current ones (nullopt: the file does not exist). Answers
// nullopt to leave the file as it is.
using TFileChange = std::function<std::optional<std::string>(const std::optional<std::string>&)>;

// Rewrites a file under an exclusive lock: locks the file itself, reads it as it is now, asks
// `change` for the new contents, writes them to a temporary file in the same folder, flushes
// it to disk and renames it over the file. Readers therefore see either the old or the new
// contents, and two writers never lose each other's changes. A missing file is created; its
// folder must exist. Answers false when the file cannot be written.
bool UpdateFileLocked(const std::string& path, const TFileChange& change);

// Creates a folder and its missing parents; false when that fails.
bool MakeDirectories(const std::string& path);

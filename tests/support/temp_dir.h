/*
 * Test fixtures that undo their own effects when they go out of scope. TTempDir makes a fresh
 * folder under the system temp directory and deletes it with all its contents in the destructor.
 * TScopedEnv and TScopedCurrentDir save the previous environment variable and working directory
 * when they are built and put them back when they are destroyed. Copying is deleted for all three,
 * so each undo runs exactly once. ReadFileText and WriteFileText read or write a whole file in
 * binary mode.
 */
#pragma once

// Test fixtures that clean up after themselves: a temporary folder, the current directory and
// an environment variable, each restored or removed in the destructor.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

class TTempDir {
  public:
    TTempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qlt-test-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable buffer of a
        // local copy rather than a temporary string.
        path_ = mkdtemp(pattern.data());
    }
    ~TTempDir() {
        std::error_code ec;
        // Restoring owner permissions first lets remove_all get into a folder that a test made
        // read-only; the error_code overloads keep the destructor from throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// Sets an environment variable for the life of the object (unsets it for nullopt).
class TScopedEnv {
  public:
    TScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        // The old value is read before anything changes; an unset variable leaves old_ empty, so
        // the destructor unsets it again instead of setting it to an empty string.
        if (const char* old = std::getenv(name_.c_str()))
            old_ = old;
        if (value)
            setenv(name_.c_str(), value->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ~TScopedEnv() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

class TScopedCurrentDir {
  public:
    explicit TScopedCurrentDir(const std::filesystem::path& dir)
        : old_(std::filesystem::current_path()) {
        // old_ is saved before the change; if dir cannot be entered this throws and no object
        // exists to restore anything.
        std::filesystem::current_path(dir);
    }
    ~TScopedCurrentDir() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing if the saved directory has
        // been removed in the meantime.
        std::filesystem::current_path(old_, ec);
    }
    TScopedCurrentDir(const TScopedCurrentDir&) = delete;
    TScopedCurrentDir& operator=(const TScopedCurrentDir&) = delete;

  private:
    std::filesystem::path old_;
};

inline std::string ReadFileText(const std::string& fileName) {
    // Binary mode keeps line endings byte for byte, so tests can compare exact file contents.
    std::ifstream in(fileName, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFileText(const std::string& fileName, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the function returns.
    std::ofstream(fileName, std::ios::binary) << text;
}

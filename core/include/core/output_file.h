#pragma once

// A locked, append-only text file that is opened and closed for every write, so other
// processes can read it in between.

#include <functional>
#include <mutex>
#include <string>

class TOutputFile {
  public:
    // Receives an error code (20 create, 21 append, 22 write, 23 close) and the file name.
    using TErrorListener = std::function<void(int code, const std::string& fileName)>;

    // Makes the name absolute and creates the file when it does not exist.
    explicit TOutputFile(const std::string& fileName, TErrorListener onError = {});

    void Write(const std::string& text);
    // Writes the text followed by CR LF.
    void WriteLine(const std::string& text);

    const std::string& FileName() const { return fileName_; }

  private:
    void Report(int code);

    std::string fileName_;
    TErrorListener onError_;
    std::mutex lock_;
};

#pragma once

// Line output: what result windows and the command line hand to code that writes text
// results line by line.

#include <iosfwd>
#include <string>
#include <string_view>

class TNvStringOutput {
  public:
    virtual ~TNvStringOutput() = default;

    // Appends `text` to the pending line.
    void Write(std::string_view text) { pending_ += text; }
    // Emits the pending text followed by `text` as one line and empties the pending text.
    void WriteLine(std::string_view text = {});

  protected:
    // Receives one finished line (without a line end); the base drops it.
    virtual void EmitLine(const std::string& line) { (void)line; }

  private:
    std::string pending_;
};

// Writes every line to a stream, each followed by "\n".
class TNvStreamOutput : public TNvStringOutput {
  public:
    explicit TNvStreamOutput(std::ostream& out) : out_(&out) {}

  protected:
    void EmitLine(const std::string& line) override;

  private:
    std::ostream* out_;
};

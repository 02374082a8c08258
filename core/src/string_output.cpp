/*
 * Joins any pending text with the line and hands the whole line to EmitLine.
 */
#include "core/string_output.h"

#include <ostream>

void TNvStringOutput::WriteLine(std::string_view text) {
    pending_ += text;
    std::string line;
    // Swapping empties pending_ before EmitLine runs.
    line.swap(pending_);
    EmitLine(line);
}

void TNvStreamOutput::EmitLine(const std::string& line) {
    *out_ << line << '\n';
}

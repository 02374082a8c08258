#include "core/context.h"

#include <iostream>

std::unique_ptr<TContextString> TContextBase::CreateDetail(const std::string& text) {
    if (text.empty())
        return nullptr;
    auto holder = std::make_unique<TContextString>();
    holder->Detail = text;
    return holder;
}

TUIConsoleContext::TUIConsoleContext() : out_(&std::cout) {}

TUIConsoleContext::TUIConsoleContext(std::ostream& out) : out_(&out) {}

void TUIConsoleContext::Log(const std::string& text, const std::string& detail) {
    *out_ << text << '\n';
    if (!detail.empty())
        *out_ << detail << '\n';
}

// Lines are not flushed one by one: a run of many matches would spend much of its time in one
// write per line. Standard output keeps the buffering of the C library (by line on a terminal),
// and the lines reach a pipe or a file at the latest when the next file starts and at the end;
// standard error is tied to standard output, so a line written there comes after them.
void TUIConsoleContext::SetProgressPos(int) {
    out_->flush();
}

void TUIConsoleContext::Finish() {
    out_->flush();
}

TUIConsoleContext& ConsoleContext() {
    static TUIConsoleContext console;
    return console;
}

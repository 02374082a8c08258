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
    out_->flush();
}

TUIConsoleContext& ConsoleContext() {
    static TUIConsoleContext console;
    return console;
}

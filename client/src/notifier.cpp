/*
 * Routes every message through one process-wide handler, which starts as a writer to standard
 * error; SetMessageHandler swaps it and returns the old one.
 */
#include "client/notifier.h"

#include <iostream>

namespace {

void WriteToStandardError(const std::string& text) {
    std::string line;
    line.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Drops the CR of each CR LF pair, so message-box line breaks print as single newlines.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        line += text[i];
    }
    std::cerr << line << std::endl;
}

TMessageHandler& Handler() {
    static TMessageHandler handler = WriteToStandardError;
    return handler;
}

}  // namespace

void ShowMessage(const std::string& text) {
    Handler()(text);
}

TMessageHandler SetMessageHandler(TMessageHandler handler) {
    TMessageHandler previous = std::move(Handler());
    Handler() = handler ? std::move(handler) : WriteToStandardError;
    return previous;
}

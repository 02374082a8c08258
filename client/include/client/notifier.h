#pragma once

// Messages that the program shows the user in a message box. Window mode installs a handler
// that shows the box; until then (and in command-line mode) the text goes to standard error.

#include <functional>
#include <string>

using TMessageHandler = std::function<void(const std::string& text)>;

void ShowMessage(const std::string& text);
// Installs `handler` (an empty one restores the standard error output); returns the previous.
TMessageHandler SetMessageHandler(TMessageHandler handler);

// The system clipboard's text (a join code copied for a message, a code pasted into the pad).
#pragma once
#include <string>

namespace engine {

// Without a desktop (headless runs, tests) both work on a clipboard of this process.
void SetClipboardText(const std::string& text);
std::string GetClipboardText();

}  // namespace engine

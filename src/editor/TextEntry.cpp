/*
 * Edits a one-line text key by key until Enter, which leaves it readable.
 */
#include "editor/TextEntry.h"

namespace Kestrov::Editor {

void TextEntry::Start(std::string text) {
    text_ = std::move(text);
    active_ = true;
}

bool TextEntry::Key(char key) {
    if (!active_) return false;
    if (key == '\n' || key == '\r') {
        active_ = false;
        return true;
    }
    if (key == '\b') {
        // Popping an empty string is undefined behaviour, so Backspace then does nothing.
        if (!text_.empty()) text_.pop_back();
    } else if (key >= 32 && key < 127) {
        text_ += key;
    }
    return false;
}

}  // namespace Kestrov::Editor

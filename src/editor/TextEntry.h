#pragma once
// A value being typed in one of the editor's panels: printable keys add to it, Backspace takes the
// last character off, Enter ends it (the panel then sets the value). The panel leaves it on escape.

#include <string>

namespace Kestrov::Editor {

class TextEntry {
public:
    // Starts typing over the value shown now.
    void Start(std::string text);
    void Stop() { active_ = false; }
    bool active() const { return active_; }
    const std::string& text() const { return text_; }
    // The text with the cursor, as a row shows it.
    std::string Shown() const { return text_ + "_"; }
    // A key while typing: true when it was Enter, which ends the typing (the text stays to be set).
    bool Key(char key);

private:
    bool active_ = false;
    std::string text_;
};

}  // namespace Kestrov::Editor

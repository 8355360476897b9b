#pragma once
// A line (or a few lines, split at '\n') of text on a scene object. The front end draws it with the
// game's font; the size is the height of one line in scene units.

#include <string>

#include "engine/Color.h"
#include "engine/Component.h"

namespace Kestrov::Engine {

class TextLabel : public Component {
    KESTROV_COMPONENT(TextLabel)
public:
    enum class Alignment { Left, Center, Right };
    enum class Weight { Regular, Bold };

    std::string text;
    Color color = Color::White();
    float fontSize = 0.5f;  // Scene units per line (default half a unit).
    Alignment alignment = Alignment::Center;
    Weight weight = Weight::Regular;
    int order = 0;

    // Counts how often the text really changed, so writers that skip unchanged texts can be seen doing so.
    void SetText(const std::string& value) {
        if (value == text) return;
        text = value;
        ++revision_;
    }
    int revision() const { return revision_; }

private:
    int revision_ = 0;
};

}  // namespace Kestrov::Engine

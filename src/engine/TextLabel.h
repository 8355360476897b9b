#pragma once
// A line (or a few lines, split at '\n') of text on a scene object. The front end draws it with the
// game's font; the size is the height of one line in scene units.
//
// Fitting: a label with a `box` wraps its text at spaces into lines no wider than the box, and shrinks
// it when a word is still wider or the lines are taller than the box (a box height of 0 lets the
// lines grow downwards). Every text, with a box or without, also shrinks rather than cross the
// window's edges. The drawing does both (see DrawList); the text itself stays as it was set.

#include <string>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace Kestrov::Engine {

class TextLabel : public Component {
    KESTROV_COMPONENT(TextLabel)
public:
    enum class Alignment { Left, Center, Right };
    enum class Weight { Regular, Bold };

    std::string text;
    Color color = Color::White();
    Color outline = Color::Clear();  // Drawn round the letters when not transparent.
    float fontSize = 0.5f;  // Scene units per line (default half a unit).
    Alignment alignment = Alignment::Center;
    Weight weight = Weight::Regular;
    int order = 0;
    Vector2 box{0, 0};  // Scene units the text must fit in (width, height); 0 width: no box.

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

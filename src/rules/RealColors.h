#pragma once
// The screen colours of the chip colours: the chain's line and the field's backdrop tint take them.

#include "engine/Color.h"
#include "level/ItemColor.h"

namespace Kestrov::Rules {

class RealColors {
public:
    // Red, green, blue, alpha 1; a colour that is not physical gives white.
    static Engine::Color Get(Level::ItemColor color) {
        switch (color) {
            case Level::ItemColor::Red: return {0.85f, 0.11f, 0.0f};
            case Level::ItemColor::Green: return {0.59f, 0.9f, 0.09f};
            case Level::ItemColor::Blue: return {0.04f, 0.41f, 0.99f};
            case Level::ItemColor::Yellow: return {1.0f, 0.84f, 0.0f};
            case Level::ItemColor::Purple: return {0.95f, 0.09f, 0.98f};
            case Level::ItemColor::Orange: return {1.0f, 0.39f, 0.0f};
            default: return Engine::Color::White();
        }
    }
};

}  // namespace Kestrov::Rules

#pragma once
// The rectangle of the screen layout reserved for the field, in layout units: its anchored position,
// its own size and its parent's size. The layout refreshes it on creation, when enabled and on
// screen resize.

#include "engine/Math.h"

namespace Kestrov::Field {

struct FieldArea {
    Engine::Vector2 position;    // Anchored position (offset of the rectangle from the layout's centre).
    Engine::Vector2 size{1, 1};  // The rectangle's size.
    Engine::Vector2 screen_size{1, 1};  // Its parent's (the whole layout's) size.
};

}  // namespace Kestrov::Field

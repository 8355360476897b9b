/*
 * Records presses and releases as edges beside the held state; a release without a press raises no
 * edge.
 */
#include "engine/Input.h"

namespace Kestrov::Engine {

void Input::PointerDown(Vector2 worldPosition) {
    position_ = worldPosition;
    began_ = true;
    held_ = true;
}

void Input::PointerUp(Vector2 worldPosition) {
    position_ = worldPosition;
    if (held_) ended_ = true;
    held_ = false;
}

}  // namespace Kestrov::Engine

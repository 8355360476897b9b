#pragma once
// Placing the dialogue's screen pieces on its canvas: the canvas lies under the interface, whose
// camera shows a box of 2 x orthographicSize scene units high and as wide as the screen's aspect;
// without an interface (the simulator) the box is the portrait 9 x 16 one.

#include "engine/Math.h"

namespace Kestrov::Engine {
class GameObject;
}

namespace Kestrov::Dialogues {

class DialogueCanvas {
public:
    enum class Anchor { Stretch, BottomLeft, BottomRight };
    // Half the canvas's width and height in scene units.
    static Engine::Vector2 HalfSize();
    // Puts `object` under `canvas` (when there is one) at the anchor, with zero offset and unit scale.
    static void Place(Engine::GameObject& object, Engine::GameObject* canvas, Anchor anchor);
};

}  // namespace Kestrov::Dialogues

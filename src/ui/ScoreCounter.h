#pragma once
// The score as it counts up during a level: moves towards the session's score by at most
// (real frame time x third-star score x 0.3) per frame, so counting from 0 to the third star takes
// about 3.3 s of real time, whatever the game clock does.

#include "engine/Component.h"
#include "engine/Life.h"

namespace Kestrov::Engine {
class TextLabel;
}

namespace Kestrov::UI {

class ScoreCounter : public Engine::Component {
    KESTROV_COMPONENT(ScoreCounter)
public:
    // Share of the third-star score counted per real second (default 0.3).
    static constexpr float kSpeed = 0.3f;

    Engine::WeakRef<Engine::TextLabel> label;  // Null = the label on the same object.
    float current = 0;
    float target = 0;

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Show();
};

}  // namespace Kestrov::UI

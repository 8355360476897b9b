#pragma once
// The circular score bar: its picture fills (clockwise from the top) with score / third-star score,
// and each new star the session reaches is announced once through `onStarGet` (two thresholds passed
// in one move announce only the higher star).

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Life.h"
#include "ui/StarType.h"

namespace Kestrov::Engine {
class Sprite;
}

namespace Kestrov::UI {

class ScoreBar : public Engine::Component {
    KESTROV_COMPONENT(ScoreBar)
public:
    Engine::WeakRef<Engine::Sprite> image;  // Null = the sprite on the same object.
    float current = 0;                      // Stars already announced.

    static Engine::Event<StarType>& onStarGet();

protected:
    void OnEnable() override;
    void Update() override;
};

}  // namespace Kestrov::UI

#pragma once
// Hurrying the end of a won level in `kestrov play`: once the goals are reached (the "target
// reached" page and the completion bonus that turns the moves left into points), a tap asks for
// the rest to be fast-forwarded. The frame loop then runs the remaining frames of the attempt
// kFramesPerStep at a time between two drawn frames, each with the fixed step of a scripted run,
// so the bonus plays out exactly as it would untouched — the same score — only without waiting.

#include "engine/Component.h"

namespace Kestrov::Engine {
class World;
}

namespace Kestrov::App {

class PlayFastForward : public Engine::Component {
    KESTROV_COMPONENT(PlayFastForward)
public:
    static constexpr int kFramesPerStep = 60;

    // True from the tap until the attempt has ended (its result page is shown).
    static bool Active();
    // Runs up to kFramesPerStep frames of a requested fast-forward; the number run. The clock
    // follows the fixed step meanwhile and is given back as it was.
    static int Run(Engine::World& world);

protected:
    void Update() override;
};

}  // namespace Kestrov::App

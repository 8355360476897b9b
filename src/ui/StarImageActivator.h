#pragma once
// One star's picture, shown only when its star is reached. The threshold is the design's first,
// second or third star score (0 for None); with `fromCurrentScore` the design and the score are
// the running session's, otherwise the selected level's design and the player's best score on it.
// Checked whenever the object is enabled (and by Refresh); the picture is the object's Sprite, or
// `image` when set.

#include "engine/Component.h"
#include "engine/Life.h"
#include "ui/StarType.h"

namespace Kestrov::Engine {
class Sprite;
}

namespace Kestrov::UI {

class StarImageActivator : public Engine::Component {
    KESTROV_COMPONENT(StarImageActivator)
public:
    StarType starType = StarType::None;
    bool fromCurrentScore = true;
    Engine::WeakRef<Engine::Sprite> image;

    // Whether the star is reached now; false when there is no session (or no selected level) to tell.
    bool Reached() const;
    void Refresh();

protected:
    void OnEnable() override { Refresh(); }
};

}  // namespace Kestrov::UI

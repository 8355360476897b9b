#pragma once
// A notch on the circular score bar at one star threshold: placed on the circle of half the parent's
// width (times 0.95), turned clockwise from the top by 360 x threshold / third-star score degrees.

#include "engine/Component.h"
#include "ui/StarType.h"

namespace Kestrov::UI {

class ScoreBarNotch : public Engine::Component {
    KESTROV_COMPONENT(ScoreBarNotch)
public:
    StarType star = StarType::First;

    void Place();

protected:
    void OnEnable() override { Place(); }
};

}  // namespace Kestrov::UI

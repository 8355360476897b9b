#pragma once
// A star on the score bar: hidden (scale 0) when enabled, it lights up and plays its clip when the
// bar announces its star.

#include <string>

#include "engine/Component.h"
#include "ui/OwnConnection.h"
#include "ui/StarType.h"

namespace Kestrov::UI {

class ScoreBarStar : public Engine::Component {
    KESTROV_COMPONENT(ScoreBarStar)
public:
    StarType starType = StarType::First;
    bool filled = false;
    std::string state = "Fill";  // Clip played when the star is reached.

    void Refresh();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void OnStar(StarType star);
    OwnConnection connection_;
};

}  // namespace Kestrov::UI

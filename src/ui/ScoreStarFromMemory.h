#pragma once
// The best result of one level as a 1-, 2- or 3-star picture (hidden with no stars): the player's
// best score on that level against the catalogue design's thresholds.

#include <string>

#include "engine/Component.h"

namespace Kestrov::UI {

class ScoreStarFromMemory : public Engine::Component {
    KESTROV_COMPONENT(ScoreStarFromMemory)
public:
    int level = 0;
    std::string oneStar = "Stars1";
    std::string twoStar = "Stars2";
    std::string threeStar = "Stars3";

    int CountStars() const;
    void Refresh();

protected:
    void OnEnable() override { Refresh(); }
};

}  // namespace Kestrov::UI

#pragma once
// The points a blast shows over a cell. Bombs and mixes do not add these points to the session's
// score (only destroyed plain chips do that); they raise `onShow`, which the score popup of the
// presentation listens to. Headless, nothing listens unless a test does.

#include "engine/Event.h"
#include "engine/Math.h"
#include "level/ItemColor.h"

namespace Kestrov::Contents {

class ScorePopup {
public:
    // Scene position, points (always above 0), colour, scale (1 for a cell, 2 for a mix total).
    static Engine::Event<Engine::Vector3, int, Level::ItemColor, float>& onShow();

    // Raises onShow when `score` is above 0.
    static void Show(Engine::Vector3 position, int score, Level::ItemColor color, float scale = 1);
};

}  // namespace Kestrov::Contents

/*
 * Works out where one notch sits on the ring from the selected level's star scores. With no
 * selected level, or no positive third-star score to divide by, the notch stays where it is.
 */
#include "ui/ScoreBarNotch.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "ui/UISources.h"

namespace Kestrov::UI {

void ScoreBarNotch::Place() {
    auto design = UISources::current().Selected();
    if (!design || design->thirdStarScore <= 0) return;
    Engine::GameObject* parent = gameObject()->parent();
    const auto* rectangle = parent ? parent->GetComponent<Engine::Sprite>() : nullptr;
    const float radius = rectangle ? rectangle->size.x / 2 : 0.5f;
    const int thresholds[] = {0, design->firstStarScore, design->secondStarScore, design->thirdStarScore};
    // The star's numeric value is the index, so the order of the array has to follow StarType.
    const float s = static_cast<float>(thresholds[static_cast<int>(star)]);
    // A threshold of 500 out of 2000 gives -90 degrees, which the lines below turn into x = 0.95 x
    // radius and y = 0, a quarter turn clockwise.
    const float degrees = -360.0f * s / static_cast<float>(design->thirdStarScore);
    const float radians = degrees * 3.14159265358979f / 180.0f;
    // (0, r) turned by `degrees` (negative = clockwise), scaled by 0.95.
    const float x = -std::sin(radians) * radius * 0.95f;
    const float y = std::cos(radians) * radius * 0.95f;
    gameObject()->localPosition = {x, y, gameObject()->localPosition.z};
}

}  // namespace Kestrov::UI

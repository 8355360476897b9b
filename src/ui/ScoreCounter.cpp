/*
 * Moves the shown number towards the session's score a little each frame and writes it to the
 * label. OnEnable jumps straight to the score, so only later changes are counted out.
 */
#include "ui/ScoreCounter.h"

#include <cmath>

#include "engine/TextLabel.h"
#include "engine/World.h"
#include "ui/UISources.h"

namespace Kestrov::UI {

void ScoreCounter::OnEnable() {
    if (auto session = UISources::current().Session()) current = static_cast<float>(session->score);
    target = current;
    Show();
}

void ScoreCounter::Update() {
    auto session = UISources::current().Session();
    if (!session) return;
    target = static_cast<float>(session->score);
    // With a third-star score of 2000 and a frame of 0.02 s the step is 12 points.
    const float step = Engine::World::Current().clock().unscaledDeltaTime() *
                       static_cast<float>(session->thirdStarScore) * kSpeed;
    if (current < target) {
        // min lands exactly on the target when the step would pass it, so the number does not
        // swing around the score.
        current = std::min(target, current + step);
    } else if (current > target) {
        current = std::max(target, current - step);
    }
    Show();
}

void ScoreCounter::Show() {
    Engine::TextLabel* text = label ? label.get() : GetComponent<Engine::TextLabel>();
    if (text) text->SetText(std::to_string(static_cast<long long>(std::lround(current))));
}

}  // namespace Kestrov::UI

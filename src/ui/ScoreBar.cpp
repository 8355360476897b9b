/*
 * Turns the session's score into a radial fill and raises an event when the session's star count
 * grows. OnEnable records the stars already held and Update compares with that record, so enabling
 * the bar in mid-level does not announce old stars again.
 */
#include "ui/ScoreBar.h"

#include "engine/Sprite.h"
#include "engine/World.h"
#include "ui/UISources.h"

namespace Kestrov::UI {

namespace {
struct StarEvent {
    Engine::Event<StarType> event;
};
}  // namespace

// The event belongs to the current world rather than to a bar, so listeners can connect without
// finding one.
Engine::Event<StarType>& ScoreBar::onStarGet() { return Engine::World::Current().State<StarEvent>().event; }

void ScoreBar::OnEnable() {
    auto session = UISources::current().Session();
    current = session ? static_cast<float>(session->stars) : 0;
}

void ScoreBar::Update() {
    auto session = UISources::current().Session();
    if (!session) return;
    Engine::Sprite* picture = image ? image.get() : GetComponent<Engine::Sprite>();
    if (picture) {
        picture->fillMethod = Engine::Sprite::FillMethod::Radial360;
        // A score of 500 with a third-star score of 2000 fills 0.25. Without a positive third-star
        // score the bar is full, which also avoids dividing by zero.
        picture->fillAmount = session->thirdStarScore > 0 ? static_cast<float>(session->score) /
                                                                static_cast<float>(session->thirdStarScore)
                                                          : 1;
    }
    if (session->stars > current) {
        current = static_cast<float>(session->stars);
        onStarGet().Invoke(static_cast<StarType>(session->stars));
    }
}

}  // namespace Kestrov::UI

/*
 * Connects to the score bar's star event in Awake and reveals this star when its own number is
 * announced. OnEnable shrinks the object to nothing, and OnStar then starts the clip or, without
 * one, restores full size at once.
 */
#include "ui/ScoreBarStar.h"

#include "engine/AnimationPlayer.h"
#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "ui/ScoreBar.h"

namespace Kestrov::UI {

void ScoreBarStar::Awake() {
    // The callback holds a weak reference, so it does nothing if the component is gone when the
    // event fires.
    Engine::WeakRef<ScoreBarStar> self(this);
    connection_ = ScoreBar::onStarGet().Connect([self](StarType star) {
        if (self) self->OnStar(star);
    });
}

void ScoreBarStar::OnEnable() { gameObject()->localScale = {0, 0, 1}; }

void ScoreBarStar::OnStar(StarType star) {
    // The connection is made in Awake rather than OnEnable, so an event can arrive while the
    // object is inactive; it is dropped here.
    if (star != starType || !gameObject()->activeInHierarchy()) return;
    filled = true;
    if (auto* picture = GetComponent<Engine::Sprite>()) picture->SetEnabled(true);
    if (auto* player = GetComponent<Engine::AnimationPlayer>()) {
        player->SetEnabled(true);
        player->Play(state);
    }
    // Without a clip the star simply appears.
    if (!GetComponent<Engine::AnimationPlayer>() || !GetComponent<Engine::AnimationPlayer>()->HasClip(state))
        gameObject()->localScale = {1, 1, 1};
}

void ScoreBarStar::Refresh() {
    gameObject()->ResetTransform();
    if (auto* player = GetComponent<Engine::AnimationPlayer>()) player->SetEnabled(filled);
}

}  // namespace Kestrov::UI

/*
 * Starts the effect's clip on its animation player and judges completion by asking whether that
 * player still plays anything.
 */
#include "field/AnimationEffect.h"

namespace Kestrov::Field {

bool AnimationEffect::IsComplete() const {
    const Engine::AnimationPlayer* player = animator();
    return !player || !player->IsPlaying();
}

void AnimationEffect::Launch() {
    if (Engine::AnimationPlayer* player = animator(); player && player->HasClip(clipName))
        player->Play(clipName);
}

}  // namespace Kestrov::Field

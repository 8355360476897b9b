#pragma once
// The tutorial pieces' clips ("Show", "Hide"): played on a piece's animation player, waited for to
// their end (at once when the player or the clip is missing, as headless pieces may have none).

#include <string>

#include "engine/AnimationPlayer.h"
#include "engine/Life.h"
#include "engine/Routine.h"

namespace Kestrov::Dialogues {

class DialogueAnimation {
public:
    static Engine::Routine PlayAndWait(Engine::WeakRef<Engine::AnimationPlayer> player, std::string clip) {
        if (!player || !player->HasClip(clip)) co_return;
        player->Play(clip);
        while (player && player->IsPlaying(clip)) co_await Engine::WaitFrame{};
    }
};

}  // namespace Kestrov::Dialogues

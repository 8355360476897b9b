#pragma once
// `kestrov play --level N --ai best|random`: an automatic player plays every level started in this
// run. It arms the catalogue's test run (an automatic player joins the next level when it starts)
// and arms it again whenever a level has ended, so a retried or next level is played as well. The
// question answerer beside it tells the player how to choose its moves; the booster menu before a
// level is passed with no booster.

#include "engine/Component.h"
#include "engine/Life.h"

namespace Kestrov::Session {
class SessionInfo;
}

namespace Kestrov::App {

class PlayAutomaticPlayer : public Engine::Component {
    KESTROV_COMPONENT(PlayAutomaticPlayer)
public:
    PlayAutomaticPlayer() = default;
    PlayAutomaticPlayer(const PlayAutomaticPlayer& other) : Engine::Component(other) {}

    // Installs the players' hook in the catalogue and arms it for the next level.
    void Arm();

protected:
    void Update() override;

private:
    const Session::SessionInfo* watched_ = nullptr;
    bool watchedPlayed_ = false;
};

}  // namespace Kestrov::App

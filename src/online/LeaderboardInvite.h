#pragma once
// The head of a leaderboard: invites friends through the social network (its app requests, which
// the server keeps as invitations to every friend). An offline player is first asked to sign in.

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"

namespace Kestrov::Online {

class LeaderboardInvite : public Engine::Component {
    KESTROV_COMPONENT(LeaderboardInvite)
public:
    LeaderboardInvite() = default;
    LeaderboardInvite(const LeaderboardInvite& other) : Engine::Component(other) {}

    // A text cut to `limit` characters: its first limit - 3 and "..." when it is longer.
    static std::string Shorten(const std::string& text, size_t limit);
    // Runs as a routine of `Online`, so a rebuilt row (the players change once signed in) does not
    // end it.
    static Engine::Routine Invite();

protected:
    void Awake() override;
    void OnDestroy() override { click_.Disconnect(); }

private:
    Engine::ScopedConnection click_;
};

}  // namespace Kestrov::Online

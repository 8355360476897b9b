#pragma once
// Shares the player's result on the social network's feed (the server keeps the post): the level
// and the session's score in the caption, the project's link and picture. An offline player is first
// asked to sign in.

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"

namespace Kestrov::Online {

class ShareButton : public Engine::Component {
    KESTROV_COMPONENT(ShareButton)
public:
    ShareButton() = default;
    ShareButton(const ShareButton& other) : Engine::Component(other) {}

    // Runs as a routine of `Online`, so a rebuilt row (the players change once signed in) does not
    // end it.
    static Engine::Routine Share();
    // How the last share of this world ended: "none" (none finished yet), "sent" or the error.
    static std::string LastResult();

protected:
    void Awake() override;
    void OnDestroy() override { click_.Disconnect(); }

private:
    Engine::ScopedConnection click_;
};

}  // namespace Kestrov::Online

#pragma once
// The game's scene without a window, made in the current World for one simulated run: the content
// registry with every prototype the prototype file names and this build can make (field contents,
// the swap rule with its values, bombs and mixes, goals, completion bonuses), the project settings, the field
// builder, the input pump, the question dialog with the simulator's answerer, the score feedback, the session
// flow, headless pages and presentation, and a fresh player profile.

#include <memory>

#include "engine/Result.h"

namespace Kestrov::Kit {
class Content;
}
namespace Kestrov::Field {
class FieldAssistant;
}
namespace Kestrov::Session {
class SessionAssistant;
}
namespace Kestrov::Profile {
class CurrentUser;
}

namespace Kestrov::App {

class PrototypeCatalogue;
class SimQuestionAnswerer;

class SimScene {
public:
    // Coins a simulated player starts with, for buying the extra-moves offer.
    static constexpr int kStartingCoins = 100;
    static constexpr int kStartingLives = 5;

    Kit::Content* content = nullptr;
    Field::FieldAssistant* field = nullptr;
    SimQuestionAnswerer* answerer = nullptr;
    Session::SessionAssistant* sessions = nullptr;  // The session flow; resume records off.
    std::shared_ptr<Profile::CurrentUser> user;

    // Builds the scene from the prototype catalogue; an error names what could not be made.
    Engine::Result<void> Build(const PrototypeCatalogue& catalogue);
};

}  // namespace Kestrov::App

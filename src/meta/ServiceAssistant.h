#pragma once
// Small services of the meta game: the prompt that asks an engaged player to rate the game, and
// opening the game's store page with the desktop's link opener (xdg-open).
//
// The prompt is weighed each time a page tagged "POPUP" has been shown and its panels have settled:
// never twice in a run, never after the player agreed to rate ("rateit.rated" = 1, or the stored
// "Rated" = 1 at start), not before the moment stored under "rateit.next_show" (the device's local
// time in 100-nanosecond ticks since 0001-01-01), and only from level 10 on and 15 seconds after the
// game started. "Later" postpones it a day, "No" three days; "Yes" opens the store page.

#include <functional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "kit/ComponentAssistant.h"
#include "profile/DateTime.h"

namespace Kestrov::Meta {

class ServiceAssistant : public Kit::ComponentAssistant<ServiceAssistant> {
    KESTROV_COMPONENT(ServiceAssistant)
public:
    ServiceAssistant() = default;
    ServiceAssistant(const ServiceAssistant& other) : ComponentAssistant(other), opener(other.opener) {}

    static constexpr const char* ratedKey = "rateit.rated";
    static constexpr const char* nextShowKey = "rateit.next_show";
    static constexpr const char* storedRatedKey = "Rated";
    static constexpr const char* popupTag = "POPUP";
    static constexpr int minimumLevel = 10;
    static constexpr double minimumSeconds = 15;

    bool rate_it_showen = false;
    // Opens a link outside the game; by default `xdg-open LINK` (the link is one argument, no shell).
    std::function<bool(const std::string& link)> opener;

    void OpenAppStore();
    // The page-shown handler: weighs the prompt once that page's panels have settled.
    void LevelMapPopup(const std::string& page, bool popup);
    bool asking() const { return state_ == State::Asking; }
    static std::vector<std::string> RequriedLocalizationKeys();
    static bool OpenWithDesktop(const std::string& link);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override { pageShown_.Disconnect(); }

private:
    enum class State { Idle, FirstFrame, Settling, LastFrame, Asking };
    bool MayShow() const;
    void Answer(int answer);

    State state_ = State::Idle;
    std::string page_;
    Engine::Connection pageShown_;
};

}  // namespace Kestrov::Meta

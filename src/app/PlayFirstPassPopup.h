#pragma once
// The "first level passed" popup of `kestrov play`: the first time a player wins a level (the
// preference "FirstPass" that every win sets was not set yet when the level was won), the page
// "FirstPass" follows the win page, once its panels have stopped animating; the popup's button
// leads back to the win page.

#include <string>

#include "engine/Component.h"

namespace Kestrov::App {

class PlayFirstPassPopup : public Engine::Component {
    KESTROV_COMPONENT(PlayFirstPassPopup)
public:
    static constexpr const char* kPreference = "FirstPass";
    static constexpr const char* kPage = "FirstPass";

    PlayFirstPassPopup() = default;
    PlayFirstPassPopup(const PlayFirstPassPopup& other) : Engine::Component(other) {}

protected:
    void Update() override;

private:
    bool passedBefore_ = true;  // Whether "FirstPass" was set while the level was played.
    bool pending_ = false;
    bool sampled_ = false;
};

}  // namespace Kestrov::App

#pragma once
// The boosters in the game's window: the pre-level menu's single-use panel, the field page's
// multiple-use panel and the overlay shown while a booster runs, wired to the scene data's objects
// ("BoostersMenu/Box/Boosters", "Field/Bottom/Boosters", "Field/BoosterOverlay"), and the
// "boosters:start" and "boosters:cancel" actions.

#include <string>

namespace Kestrov::Engine {
class GameObject;
}

namespace Kestrov::App {

class PlayBoosters {
public:
    static void Attach(Engine::GameObject* interface);
    // `report booster-NAME` for scripts: the button of booster prototype NAME on the panel shown now
    // as "x y count chosen" (window pixels of its centre; chosen 1 or 0), or "none";
    // `report booster-cancel`: "x y" of the running booster's Cancel button, or "none".
    static std::string Report(const std::string& prototypeName);
};

}  // namespace Kestrov::App

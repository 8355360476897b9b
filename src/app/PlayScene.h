#pragma once
// The game's scene for `kestrov play`: the field camera, the interface camera and the interface read
// from content/ui, the page actions the buttons run, the level list, and the level session (the
// field, the swap rule, the goals and the session flow, see PlaySession), the goal panels, the
// player's profile and trusted time (which asks the network-time servers unless a time source was
// set in the world before the scene is built, as tests do).

#include <string>

#include "engine/Life.h"
#include "engine/Result.h"

namespace Kestrov::Engine {
class Camera;
class GameObject;
class World;
}  // namespace Kestrov::Engine

namespace Kestrov::App {

class PlayScene {
public:
    // Builds the scene in the current world. The message names the scene file that was wrong.
    static Engine::Result<PlayScene> Build(Engine::World& world);

    Engine::GameObject* interface() const { return interface_.get(); }
    Engine::Camera* fieldCamera() const { return fieldCamera_.get(); }
    int levelCount() const;
    bool levelsLoaded() const;
    // The current page's name ("" before the first).
    std::string CurrentPage() const;
    bool quitRequested() const;
    // Selects a level as the level buttons do (shows its popup, or "MoreLevels" when there is none).
    void SelectLevel(int number) const;
    struct AutomaticPlayer {
        std::string ai;  // "best", "random", or "" for none.
        std::string offers =
            "refuse";  // The extra-moves offer: "refuse", "accept" (when coins pay) or "ask".
    };
    // `--level N [--ai ...]`: with an automatic player the level starts at once (the catalogue's
    // test entry points) and the player plays it, and every level started after it; without one
    // its popup opens. A level that cannot be played says so and shows the level list.
    void OpenLevel(int number, const AutomaticPlayer& automatic) const;
    // Makes the automatic player that plays every level started from now on (and passes their
    // booster menus).
    static void ArmAutomaticPlayer(const AutomaticPlayer& automatic);
    // What the input script's `report` prints: "page", "question" (the question panel's texts as
    // shown, "title | text | answer ...", or "none"), "coins", "lives", then PlaySession's names.
    std::string Report(const std::string& name) const;

    // `report map-level-N`: where level N's button is on the level map, as window pixels from the
    // top-left, and which button it is: "X Y LevelButtonCurrent" (or LevelButton, LevelButtonLocked,
    // LevelButtonWIP); "none" while the map does not hold it.
    static std::string ReportMapLevel(int level);
    // `report store-buy-ID`: where the buy button of the store's item ID is, and whether it can be
    // pressed: "X Y 1" or "X Y 0"; "none" while the store page does not show it.
    static std::string ReportStoreItem(const std::string& id);
    // `report wheel`: the spin wheel's last draw and where it stands: "DRAWN ITEM COUNT POINTER
    // SPINNING" (the drawn segment, its item and count, the segment under the pointer, 1 while it
    // turns); "none" before the first draw.
    static std::string ReportWheel();
    // The wheel's lights ("0110... P": each light round the wheel, then the pattern 1 to 5) and its
    // spin button's scale.
    static std::string ReportWheelLights();
    static std::string ReportWheelButton();
    // `report item-NAME`: the profile's count of the item ("none" for a name that is no item).
    static std::string ReportItem(const std::string& name);

    // Shows the game's notifications on the desktop (its notification service on the session D-Bus)
    // instead of only recording them; the error says why the desktop cannot be reached.
    static Engine::Result<void> UseDesktopNotifications();

    // Fills the interface's readers of the profile and trusted time in the current world: lives, the
    // life and spin timers (seconds left, or none while they show "..."), the reference values. Build
    // calls it; it reads whatever profile is current when a label asks.
    static void ConnectProfileSources();

private:
    Engine::WeakRef<Engine::GameObject> interface_;
    Engine::WeakRef<Engine::Camera> fieldCamera_;
};

}  // namespace Kestrov::App

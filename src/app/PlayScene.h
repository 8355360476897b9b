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
    // `--level N [--ai ...]`: with an automatic player the level starts at once (the catalogue's
    // test entry points); without one, or while no session can start, its popup opens.
    void OpenLevel(int number, bool withAutomaticPlayer) const;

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

#pragma once
// The game-wide tuning values and the class-wide game events.
//
// Contents
//   settings        instance fields set on the scene component (defaults are the values on creation)
//   randomSeed      the colour seed of the next session, redrawn at every level selection
//   update          per-frame work other parts chain onto the component
//   game events     what happened during a level; listeners subscribe while they live
//   ClearDelegates  drops every run-time listener when a level session ends
//   store links     the app's store page and deep links per platform
//
// Class-wide values live in the current World, so every test and every simulated game has its own.
// Raising an event calls its listeners in the order they subscribed (see engine/Event.h for
// listeners that come and go during a raise).

#include <string>
#include <vector>

#include "engine/Event.h"
#include "kit/ComponentAssistant.h"

// Payload types of the events, owned by the subsystems that raise them. Only pointers and the
// enumeration travel through the events, so declarations suffice here.
namespace Kestrov::Field {
class Slot;
class ISlotContent;
class HitContext;
}  // namespace Kestrov::Field
namespace Kestrov::Rules {
enum class PlayingMode : int;
}  // namespace Kestrov::Rules

namespace Kestrov::Level {

class Project : public Kit::ComponentAssistant<Project> {
    KESTROV_COMPONENT(Project)
public:
    // Settings.
    float chip_acceleration = 20;    // Falling chips' acceleration, cells/s² (scaled by slot_offset).
    float chip_max_velocity = 17;    // Falling chips' top speed, cells/s.
    float chip_start_velosity = 4;   // Speed when a chip starts to fall, cells/s.
    float explosion_multiplier = 1;  // Strength of the push explosions give to chips.
    int refilling_time = 30;         // Refill time of one life, minutes.
    float slot_offset = 0.7f;        // World size of one cell; grid-to-scene conversions multiply by it.
    float music_volume_max = 0.4f;   // Upper bound of the music volume, 0..1.
    std::string iosAppID;            // The app's identifier in the other phone platform's store.
    std::string shareAppLink;        // Link sent when the player shares the game.
    // A long-lived access token for the social service. Deliberately empty: it is configuration
    // supplied by the deployment, never a value built into the program.
    std::string permamentFacebookToken;
    std::string invitePictureURL;  // Picture attached to shares and invitations.

    // The colour seed: drawn from the platform's unseeded source, 9 to 998 inclusive, when the
    // component is created and again at every level selection.
    static int& randomSeed();
    static int DrawRandomSeed();  // Draws, stores and returns a new seed.
    // Called once per frame by the component; empty by default.
    static Engine::Event<>& update();

    // The game events (payloads are valid for the duration of the call).
    static Engine::Event<const std::vector<Field::Slot*>&>& onReleaseStack();
    static Engine::Event<>& onStartFillingStack();
    static Engine::Event<Field::ISlotContent*>& onSlotContentDestroyed();
    static Engine::Event<>& onSomeContentDestroyed();
    static Engine::Event<Field::ISlotContent*>& onSlotContentPrepareToDestroy();
    static Engine::Event<>& onChipCrush();
    static Engine::Event<>& onStartWaitingNextMove();
    static Engine::Event<>& onLevelCreate();
    static Engine::Event<>& onLevelStart();
    static Engine::Event<>& onLevelComplete();
    static Engine::Event<>& onLevelEnd();
    static Engine::Event<>& onLevelFailed();
    static Engine::Event<>& onLevelClose();
    static Engine::Event<>& onAllTargetsIsReached();
    static Engine::Event<>& onScoreChanged();
    static Engine::Event<>& onReachedTheStar();
    static Engine::Event<>& onSuperMatch();
    static Engine::Event<>& onStackCountChanged();
    static Engine::Event<>& onSwapSuccess();
    static Engine::Event<Field::HitContext*>& onHitSolution();
    static Engine::Event<Rules::PlayingMode>& onPlayingModeChanged();

    // Removes every listener of every game event, so that listeners of one level never see the
    // next. `update` is not a game event and keeps its work.
    static void ClearDelegates();

    // Store links. Android: the store's web page and deep link for the package; the other phone
    // platform: its store's deep link for iosAppID; elsewhere a placeholder page.
    enum class Platform { Android, IPhone, Desktop };
    static constexpr const char* kPackageIdentifier = "org.kestrov.game";
    static constexpr const char* kPlaceholderPage = "https://kestrov.org/";
    std::string storeAppLink(Platform platform = Platform::Desktop) const;
    std::string internalAppLink(Platform platform = Platform::Desktop) const;

protected:
    void Awake() override;
    void Update() override;
    bool UpdateIsIdle() const override { return update().empty(); }
};

}  // namespace Kestrov::Level

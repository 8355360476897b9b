#pragma once
// The booster manager (one per scene, `BoosterAssistant::main()`): runs a chosen booster from its
// prototype and does the inventory's accounting. A run shows the store page when the player holds
// none of the booster's item; otherwise it emits a live booster, shows the booster overlay, runs the
// booster's logic and, when the use completed (a single-use booster, or a multiple-use one that was
// not canceled), takes one item, saves the profile and refreshes every counter on screen.
//
// While it lives it lends the rules of its world their booster hooks (LevelRule::boosterHooks): the
// rule's Booster mode runs pending boosters through `Run`, and reports `boosterMode` while one asks
// for it. It is also the object on which the boosters start their own routines.

#include <optional>
#include <string>
#include <vector>

#include "boosters/IBooster.h"
#include "engine/Event.h"
#include "engine/Life.h"
#include "engine/ParkGuarded.h"
#include "engine/Routine.h"
#include "kit/ComponentAssistant.h"
#include "rules/PlayingMode.h"

namespace Kestrov::Boosters {

class BoosterAssistant : public Kit::ComponentAssistant<BoosterAssistant> {
    KESTROV_COMPONENT(BoosterAssistant)
public:
    static constexpr const char* storePage = "Store";

    // The mode the rule reports while a booster runs and asks for one (Gravity for the tornado).
    // Written through Set: the resting chips' park guard reads it (through the rule's mode).
    Engine::ParkGuarded<std::optional<Rules::PlayingMode>> boosterMode;
    Engine::WeakRef<IBooster> currentLogic;  // The live booster being run.

    // Runs the booster of that prototype to its end (see above).
    Engine::Routine Run(IBooster* prototype);
    // Cancels the running booster when it is a multiple-use one; otherwise nothing.
    void Cancel();
    bool IsRunning() const { return currentLogic.get() != nullptr; }
    // The keys every registered booster needs from the language tables.
    static std::vector<std::string> RequriedLocalizationKeys();

    // The analytics keys of a booster's events ("ItemID:" and the item's name).
    static std::vector<std::string> EventKeys(const IBooster& booster);
    // Raised when a use completed and its item was spent, with the booster's prototype name (for
    // replays and reports).
    static Engine::Event<const std::string&>& onBoosterUsed();

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Kestrov::Boosters

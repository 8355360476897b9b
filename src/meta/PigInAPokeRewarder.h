#pragma once
// The surprise prize: one reward drawn by weight from its own table (the wheel's table form, in
// content/rewards/Surprise.xml), added to the inventory (the next save stores it) and shown on the
// "PigInAPoke" page with its icon ("Icon") and "NAME (xCOUNT)" ("Description"). Its control pays with
// a rewarded ad, so it is unavailable while the game has none ready.

#include <string>
#include <vector>

#include "engine/Life.h"
#include "kit/ComponentAssistant.h"
#include "meta/SpinWheelAssistant.h"

namespace Kestrov::Meta {

class PigInAPokeRewarder : public Kit::ComponentAssistant<PigInAPokeRewarder> {
    KESTROV_COMPONENT(PigInAPokeRewarder)
public:
    static constexpr const char* rewardsResource = "Rewards/Surprise";
    static constexpr const char* pageName = "PigInAPoke";

    std::vector<SpinWheelAssistant::Reward> rewards;
    Engine::WeakRef<Engine::GameObject> page;  // Holds "Icon" and "Description".

    // Draws and credits one reward and shows it; null when nothing is drawn.
    const SpinWheelAssistant::Reward* GetReward();
    // "Coins (x20)": the item's name from the language tables and the count.
    static std::string Describe(const SpinWheelAssistant::Reward& reward);
};

}  // namespace Kestrov::Meta

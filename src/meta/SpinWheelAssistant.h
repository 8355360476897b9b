#pragma once
// The spin wheel's reward table (content/rewards/SpinWheel.xml, one reward per segment in segment
// order) and its draw: a reward is picked by weight, credited to the profile and saved at once,
// before any animation shows it.
//
// Table: <wheel> with <reward item count weight type icon/>; type is Regular (the default), Rare or
// Unique (only the segment's colour depends on it). An unknown item or type, a count below 1 or a
// weight below 0 is an error naming the reward.

#include <string>
#include <vector>

#include "engine/Result.h"
#include "kit/ComponentAssistant.h"
#include "profile/ItemID.h"

namespace Kestrov::Meta {

class SpinWheelAssistant : public Kit::ComponentAssistant<SpinWheelAssistant> {
    KESTROV_COMPONENT(SpinWheelAssistant)
public:
    static constexpr int itemCount = 12;
    static constexpr const char* rewardsResource = "Rewards/SpinWheel";
    static constexpr const char* localizationItemFormat = "id/{0}";

    struct Reward {
        enum class Type : int { Regular = 0, Rare = 1, Unique = 2 };
        int index = 0;
        Profile::ItemID item = Profile::ItemID::coin;
        Type type = Type::Regular;
        int count = 1;
        float weight = 1;
        std::string icon;
    };

    std::vector<Reward> rewards;

    static Engine::Result<std::vector<Reward>> ParseRewards(const std::string& text,
                                                            const std::string& source);
    // The weighted pick for a value r between 0 and the total weight: walking the rewards in order and
    // subtracting each weight from r, the first after which r is at most 0; -1 when none is.
    static int Draw(const std::vector<Reward>& rewards, float r);
    static float TotalWeight(const std::vector<Reward>& rewards);
    // Draws with the world's random source, adds the reward to the inventory and saves the profile;
    // null when nothing is drawn (an empty table, or all weights 0).
    const Reward* EmitReward();
    // The number of flying prize icons a count shows: the count up to 5, 5 up to 100, else 10.
    static int FlyingIcons(int count);
};

}  // namespace Kestrov::Meta

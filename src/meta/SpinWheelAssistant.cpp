/*
 * Turns the wheel's XML into a checked list of rewards and draws from that list by weight.
 * ParseRewards gives each reward its position as index, and the draw returns the same position, so
 * table, segment and result agree without a lookup. EmitReward ties the parts together: it sums
 * the weights, picks a random value up to that sum, lets Draw find the reward, then credits and
 * saves it.
 */
#include "meta/SpinWheelAssistant.h"

#include <charconv>
#include <cstdlib>
#include <pugixml.hpp>

#include "engine/World.h"
#include "profile/CurrentUser.h"
#include "profile/ItemCounter.h"

namespace Kestrov::Meta {

// Stops at the first fault and returns only an error, so a caller never receives a partly read
// table. Rewards are numbered from 1 in messages but from 0 in index.
Engine::Result<std::vector<SpinWheelAssistant::Reward>> SpinWheelAssistant::ParseRewards(
    const std::string& text, const std::string& source) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_string(text.c_str());
    if (!parsed) return Engine::Error{source + ": not XML (" + parsed.description() + ")"};
    const pugi::xml_node root = document.document_element();
    if (std::string(root.name()) != "wheel")
        return Engine::Error{source + ": the root element is not \"wheel\""};
    std::vector<Reward> rewards;
    for (const pugi::xml_node& node : root.children()) {
        if (node.type() != pugi::node_element) continue;
        const std::string where = source + ": reward " + std::to_string(rewards.size() + 1) + ": ";
        if (std::string(node.name()) != "reward")
            return Engine::Error{where + "\"" + node.name() + "\" is not a reward"};
        Reward reward;
        reward.index = static_cast<int>(rewards.size());
        auto item = Profile::ParseItemID(node.attribute("item").value());
        if (!item) return Engine::Error{where + "\"" + node.attribute("item").value() + "\" is not an item"};
        reward.item = *item;
        const std::string type = node.attribute("type").value();
        if (type == "Rare") {
            reward.type = Reward::Type::Rare;
        } else if (type == "Unique") {
            reward.type = Reward::Type::Unique;
        } else if (!type.empty() && type != "Regular") {
            // A missing type reads as an empty string and keeps the default, Regular.
            return Engine::Error{where + "type \"" + type + "\" is not Regular, Rare or Unique"};
        }
        const std::string count = node.attribute("count").as_string("1");
        auto [countEnd, countError] =
            std::from_chars(count.data(), count.data() + count.size(), reward.count);
        // The parser must have used up the whole text, so "5x" is refused and not read as 5.
        if (countError != std::errc() || countEnd != count.data() + count.size() || reward.count < 1)
            return Engine::Error{where + "count \"" + count + "\" is not a whole number of at least 1"};
        const std::string weight = node.attribute("weight").as_string("1");
        char* weightEnd = nullptr;
        reward.weight = std::strtof(weight.c_str(), &weightEnd);
        // Written as a negated comparison so that NaN, for which every comparison is false, is
        // refused along with negative weights.
        if (weight.empty() || *weightEnd != '\0' || !(reward.weight >= 0))
            return Engine::Error{where + "weight \"" + weight + "\" is not a number of at least 0"};
        reward.icon = node.attribute("icon").value();
        rewards.push_back(reward);
    }
    // Fewer rewards than segments are accepted; more are not, because the wheel has places for
    // only itemCount of them.
    if (rewards.size() > static_cast<size_t>(itemCount))
        return Engine::Error{source + ": " + std::to_string(rewards.size()) + " rewards for " +
                             std::to_string(itemCount) + " segments"};
    return rewards;
}

float SpinWheelAssistant::TotalWeight(const std::vector<Reward>& rewards) {
    float total = 0;
    for (const Reward& reward : rewards) total += reward.weight;
    return total;
}

// Each reward owns a stretch of the range as long as its weight. With weights 1, 3 and 2 and r at
// 3.5, the first leaves 2.5 and the second -0.5, so index 1 is drawn. If r is above the sum,
// nothing brings it down to 0 and the result is -1.
int SpinWheelAssistant::Draw(const std::vector<Reward>& rewards, float r) {
    for (size_t i = 0; i < rewards.size(); ++i) {
        r -= rewards[i].weight;
        if (r <= 0) return static_cast<int>(i);
    }
    return -1;
}

// The pointer returned points into rewards, so it holds only until that list is changed. The null
// returns come before any credit or save, which leaves saving to the caller in that case.
const SpinWheelAssistant::Reward* SpinWheelAssistant::EmitReward() {
    const float total = TotalWeight(rewards);
    if (rewards.empty() || total <= 0) return nullptr;
    const int drawn = Draw(rewards, Engine::World::Current().random().Range(0.0f, total));
    if (drawn < 0) return nullptr;
    const Reward& reward = rewards[static_cast<size_t>(drawn)];
    if (Profile::CurrentUser* user = Profile::CurrentUser::main()) {
        (*user)[reward.item] += reward.count;
        (void)user->Save();
    }
    return &reward;
}

// The steps are inclusive: a count of 100 still shows 5 icons and 101 shows 10.
int SpinWheelAssistant::FlyingIcons(int count) {
    if (count <= 5) return count;
    return count <= 100 ? 5 : 10;
}

}  // namespace Kestrov::Meta

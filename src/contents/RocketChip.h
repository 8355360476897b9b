#pragma once
// The rocket: a coloured chip that, when destroyed, flies in an arc to the cell the open goals want
// most and hits it there (reason Matching). Mixed with another rocket it sends four strikes to the
// four best cells; mixed with another bomb it sends one strike that turns its target into a bomb of
// that kind and sets it off.
//
// `stack` (per world) holds the cells already chosen by a flying rocket, so rockets fired together
// pick different cells; the stack cleaner reaction empties it after each match step.
//
// How much a cell is wanted is the sum of the open goals' assessments; the session installs that
// measure with SetAssessor (without one every cell weighs 0 and the choice is random).

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "contents/BombChip.h"
#include "contents/ColoredBomb.h"
#include "contents/IMixable.h"

namespace Kestrov::Contents {

class RocketChip : public BombChip, public ColoredBomb, public IMixable {
    KESTROV_COMPONENT(RocketChip)
public:
    static constexpr float kTakeOffRadius = 2;
    static constexpr float kTakeOffForce = -30;  // Pulls the chips around in.
    static constexpr float kArrivalRadius = 2;
    static constexpr float kArrivalForce = 20;
    static constexpr int kRocketMixTargets = 4;

    int mixingPriority = 0;
    std::string reachedTheTargetEffect;           // Effect played on arrival; empty for none.
    std::string mixingNodeEffect = "NodeEffect";  // Strike prototype used when mixing.

    using Assessor = std::function<int(Field::Slot*)>;
    static std::vector<Engine::WeakRef<Field::Slot>>& stack();
    static bool InStack(const Field::Slot* slot);
    static void RemoveFromStack(const Field::Slot* slot);
    // The weight of a cell: the sum of GetAssess over the session's open goals.
    static void SetAssessor(Assessor assessor);

    Engine::Routine Destroying() override;
    int GetMixingLogicPriority() const override { return mixingPriority; }
    Engine::Routine Mixing(Field::IChip* secondChip) override;
    // Every candidate cell with its weight, in the order of the active slots. With `any` false
    // only chips that are not bombs qualify.
    std::vector<std::pair<Field::Slot*, int>> FindTargets(bool any);
    void Configure(const std::vector<Level::LevelParameter>& values) override;
    void Serialize(pugi::xml_node element) const override;
    void Deserialize(pugi::xml_node element, Level::SlotContent& entry) override;

    // The slot the flight is aimed at; null before take-off or when nothing could be chosen.
    Field::Slot* target() const { return target_.get(); }

protected:
    Field::ISlotContent* self() override { return this; }

private:
    Engine::WeakRef<Field::Slot> target_;
};

}  // namespace Kestrov::Contents

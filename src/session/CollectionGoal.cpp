/*
 * Tracks how many contents of one prototype are still to be destroyed, and rates slots and moves
 * by that. SetInfo subscribes to the destruction event and loads the number; each matching event
 * goes through Collect, whose callback lowers it. In the mode that wants every target no number is
 * kept: Remaining counts the live targets afresh at each call. Completion and the counter text
 * both rest on Remaining.
 */
#include "session/CollectionGoal.h"

#include <algorithm>

#include "field/IBlock.h"
#include "field/IChip.h"
#include "field/ISlotContent.h"
#include "field/ISlotModifier.h"
#include "field/Slot.h"
#include "level/Project.h"
#include "session/SessionInfo.h"
#include "session/TargetCounter.h"

namespace Kestrov::Session {

void CollectionGoal::SetInfo(const Level::LevelGoalInfo& goalInfo, SessionInfo& session) {
    ILevelGoal::SetInfo(goalInfo, session);
    Listen(Level::Project::onSlotContentPrepareToDestroy().Connect(
        [this](Field::ISlotContent* content) { OnPrepareToDestroy(content); }));
    if (!toDestroyAllTargets) count = IntParameter(goalInfo, "count");
}

void CollectionGoal::OnPrepareToDestroy(Field::ISlotContent* content) {
    if (!toDestroyAllTargets && count <= 0) return;
    if (!IsOfPrototype(content, target)) return;
    // The callback may outlive the goal, so it holds a weak reference and does nothing once the
    // goal is gone. The count drops only when the callback runs, so further targets can still be
    // accepted until then; completion therefore tests for zero or less.
    Engine::WeakRef<CollectionGoal> self(this);
    Collect(content, FirstCounter(), Level::ItemColor::Unknown, [self] {
        if (CollectionGoal* goal = self.get(); goal && !goal->toDestroyAllTargets) --goal->count;
    });
}

int CollectionGoal::LiveTargets() const {
    int live = 0;
    for (Field::ISlotContent* c : Kit::ILiveContent::AllOf<Field::ISlotContent>())
        if (!c->destroying() && IsOfPrototype(c, target)) ++live;
    return live;
}

bool CollectionGoal::IsComplete() { return Remaining() <= 0; }

std::vector<TargetCounter*> CollectionGoal::GetCurrentCounters(SessionInfo&) {
    TargetCounter* made = TargetCounter::Make(counter);
    made->SetGoal(this);
    return {made};
}

std::vector<TargetCounter*> CollectionGoal::GetPreviewCounters(ILevelGoal* goal,
                                                               const Level::LevelDesign& design,
                                                               const Level::LevelGoalInfo& goalInfo,
                                                               PreviewType type) {
    TargetCounter* made = TargetCounter::Make(counter);
    switch (type) {
        case PreviewType::Target: {
            int required = IntParameter(goalInfo, "count");
            // A goal for every target has no number in its entry, so the design's cells holding
            // the target are counted, one per cell.
            if (toDestroyAllTargets) {
                required = 0;
                for (const auto& cell : design.slots)
                    if (cell.HasContent(target)) ++required;
            }
            made->ShowValue(std::to_string(required));
            break;
        }
        case PreviewType::Complete:
            made->Complete();
            break;
        case PreviewType::Current:
            if (goal) goal->ShowValue(made);
            break;
    }
    return {made};
}

void CollectionGoal::ShowValue(TargetCounter* target) {
    const int remaining = Remaining();
    if (remaining < 1) {
        target->Complete();
    } else {
        target->ShowValue(std::to_string(remaining));
    }
}

// Each target in the slot adds 10, so two stacked targets give 20 before the reward for destroying
// the current content.
int CollectionGoal::GetAssess(const Field::Slot* slot) const {
    if (!slot) return 0;
    int result = 0;
    slot->ForEachContent([this, &result](Field::ISlotContent* content) {
        if (IsOfPrototype(content, target)) result += 10;
    });
    return result + DestroyReward(slot->GetCurrentContent());
}

// One spreading target is enough for all the targets taken to be returned; if none of them spreads
// the result is 0. Null slots are skipped.
int CollectionGoal::GrowingTargetsIn(const std::vector<const Field::Slot*>& broken) const {
    if (toDestroyAllTargets || count <= 0) return 0;
    int taken = 0;
    bool spreads = false;
    for (const Field::Slot* slot : broken)
        if (slot)
            slot->ForEachContent([this, &taken, &spreads](Field::ISlotContent* content) {
                if (!content->destroying() && IsOfPrototype(content, target)) {
                    ++taken;
                    spreads = spreads || content->SpreadsWhenLeftAlone();
                }
            });
    return spreads ? taken : 0;
}

// With 5 left to destroy and 3 live targets, breaking all 3 gives true: none would remain to
// spread and supply the other 2. Breaking 2 of them gives false.
bool CollectionGoal::WouldStrand(const std::vector<const Field::Slot*>& broken) const {
    const int taken = GrowingTargetsIn(broken);
    return taken > 0 && taken >= LiveTargets() && taken < count;
}

// Unlike WouldStrand this also reports a partial loss: with 5 left and 4 live targets, breaking 2
// returns 2. With 5 or more live it returns 0.
int CollectionGoal::TakenTooEarly(const std::vector<const Field::Slot*>& broken) const {
    const int taken = GrowingTargetsIn(broken);
    return taken > 0 && LiveTargets() < count ? taken : 0;
}

// A target in an active slot means no move is needed. Otherwise the target with the largest y
// decides: at y 7 with a deep index of 3 the result is 7 - 2 - 3 = 2. Without any target in a slot
// it is 0.
int CollectionGoal::ChangeDeepIndex() const {
    const SessionInfo* session = SessionInfo::current();
    const int deepIndex = session ? session->deepIndex : 0;
    bool any = false;
    int highest = 0;
    for (Field::ISlotContent* content : Kit::ILiveContent::AllOf<Field::ISlotContent>()) {
        if (!IsOfPrototype(content, target)) continue;
        Field::Slot* slot = content->slot.get();
        if (!slot) continue;
        if (slot->isActiveSlot) return 0;
        highest = any ? std::max(highest, slot->y()) : slot->y();
        any = true;
    }
    return any ? highest - 2 - deepIndex : 0;
}

void CollectionGoal::Serialize(pugi::xml_node element) const {
    if (!toDestroyAllTargets) element.append_attribute("count") = count;
}

// The saved number replaces the design's one, so SetInfo then starts from what was left. Without
// the attribute the design's number stays.
void CollectionGoal::Deserialize(pugi::xml_node element, Level::LevelGoalInfo& goalInfo) const {
    if (pugi::xml_attribute attribute = element.attribute("count"))
        goalInfo["count"].SetInt(attribute.as_int());
}

}  // namespace Kestrov::Session

#include "session/GummyBearGoal.h"

#include <algorithm>

#include "field/FieldAssistant.h"
#include "field/IBlock.h"
#include "field/IChip.h"
#include "field/ISlotContent.h"
#include "field/ISlotModifier.h"
#include "field/Slot.h"
#include "kit/Content.h"
#include "session/IGoalExclusive.h"
#include "session/CollectionFlight.h"
#include "session/SessionInfo.h"
#include "session/TargetCounter.h"

namespace Kestrov::Session {

bool GummyBearGoal::IsBear(const Field::ISlotContent* content) const {
    if (!content) return false;
    if (IsOfPrototype(content, gummyBear)) return true;
    // Every prototype of the bear's kind (a wider bear under another name) answers for this goal.
    // As only fills the content's kept answers to kind questions; the content itself is not changed.
    const auto* exclusive = const_cast<Field::ISlotContent*>(content)->As<IGoalExclusive>();
    return exclusive && exclusive->IsCompatibleWithGoal(this);
}

int GummyBearGoal::LiveBears() const {
    int live = 0;
    for (Field::ISlotContent* c : Kit::ILiveContent::AllOf<Field::ISlotContent>())
        if (!c->destroying() && IsBear(c)) ++live;
    if (live > 0) sawBears_ = true;
    return live;
}

int GummyBearGoal::DesignBears(const Level::LevelDesign& design) const {
    int bears = 0;
    for (const auto& big : *design.bigObjects)
        if (big.content.name == gummyBear || IsBear(Kit::Content::GetPrototype<Field::ISlotContent>(big.content.name)))
            ++bears;
    return bears;
}

int GummyBearGoal::BearsLeft() const {
    const int live = LiveBears();
    // Until the field has placed its bears (the build spans frames, and multi-cell objects come after
    // the cells), the design's bears stand for them: the goal is not taken as reached, nor its counter
    // completed for good, while the level is still being built.
    if (!sawBears_)
        if (const SessionInfo* session = SessionInfo::current(); session && session->hasDesign())
            return std::max(live, DesignBears(session->design()));
    return live;
}

bool GummyBearGoal::IsComplete() { return BearsLeft() == 0; }

std::vector<TargetCounter*> GummyBearGoal::GetCurrentCounters(SessionInfo&) {
    TargetCounter* made = TargetCounter::Make(counter);
    made->SetGoal(this);
    return {made};
}

std::vector<TargetCounter*> GummyBearGoal::GetPreviewCounters(ILevelGoal* goal,
                                                              const Level::LevelDesign& design,
                                                              const Level::LevelGoalInfo&, PreviewType type) {
    TargetCounter* made = TargetCounter::Make(counter);
    switch (type) {
        case PreviewType::Target: {
            made->ShowValue(std::to_string(DesignBears(design)));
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

void GummyBearGoal::ShowValue(TargetCounter* target) {
    const int bears = BearsLeft();
    if (bears < 1) {
        target->Complete();
    } else {
        target->ShowValue(std::to_string(bears));
    }
}

int GummyBearGoal::GetAssess(const Field::Slot* slot) const {
    if (!slot) return 0;
    bool bear = false;
    slot->ForEachContent([this, &bear](Field::ISlotContent* content) { bear = bear || IsBear(content); });
    return bear ? 100 : 0;
}

void GummyBearGoal::CollectionEffect(Field::ISlotContent* bear, Engine::GameObject* icon) {
    sawBears_ = true;  // A freed bear was on the field.
    TargetCounter* target = FirstCounter();
    if (collectionEffect.empty() || !target || !icon) {
        Control();
        return;
    }
    Engine::GameObject* root = nullptr;
    if (auto* field = Field::FieldAssistant::main()) root = field->sceneFolder.get();
    Engine::WeakRef<GummyBearGoal> self(this);
    CollectionFlight* flight =
        CollectionFlight::Launch(collectionEffect, icon->position(), root, target->Target(), [self] {
            if (GummyBearGoal* goal = self.get()) goal->Control();
        });
    flight->gameObject()->localScale = icon->localScale;
    flight->picture = bear ? PrototypeName(bear) : gummyBear;
}

}  // namespace Kestrov::Session

/*
 * Runs a goal in which collecting a certain chip raises a flood level, count, until it reaches the
 * rows the design asks for. The level sets the direction in which each slot passes its contents
 * on, through ApplyFlood, and the height of a surface object, which SurfaceRoutine moves smoothly
 * every frame. SetInfo prepares both, and the level start event applies the directions again and
 * starts the routine. Unlike a countdown, count grows, so the counters show the difference to the
 * target.
 */
#include "session/FloodGoal.h"

#include <cmath>

#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/IColored.h"
#include "field/ISlotContent.h"
#include "field/Slot.h"
#include "kit/Content.h"
#include "level/Project.h"
#include "session/SessionInfo.h"
#include "session/TargetCounter.h"

namespace Kestrov::Session {

namespace {
float SlotOffset() {
    if (auto* project = Level::Project::main()) return project->slot_offset;
    // Without a project in the world, the default value of a fresh Project is used.
    return Level::Project{}.slot_offset;
}
}  // namespace

void FloodGoal::SetInfo(const Level::LevelGoalInfo& goalInfo, SessionInfo& session) {
    ILevelGoal::SetInfo(goalInfo, session);
    Listen(Level::Project::onSlotContentPrepareToDestroy().Connect(
        [this](Field::ISlotContent* content) { OnPrepareToDestroy(content); }));
    count = IntParameter(goalInfo, "count");
    ApplyFlood();
    Engine::GameObject* made = nullptr;
    if (!sodaLevel.empty()) made = Kit::Content::GetItem(sodaLevel);
    // A missing or unnamed surface prototype still yields an object, so the routine has something
    // to move.
    if (!made) made = Engine::GameObject::Create(sodaLevel.empty() ? "FloodSurface" : sodaLevel);
    if (auto* field = Field::FieldAssistant::main())
        if (auto* root = field->sceneFolder.get()) made->SetParent(root);
    // Stays hidden until SurfaceRoutine activates it after the level starts.
    made->SetActive(false);
    surface = made;
    // Goals are set up when the session bakes, which may be before the field exists: the flood is
    // applied again once the field stands.
    Listen(Level::Project::onLevelStart().Connect([this] {
        ApplyFlood();
        StartRoutine(SurfaceRoutine());
    }));
}

// The surface may hang under the field's scene folder and not under the goal, so it is destroyed
// here explicitly.
void FloodGoal::OnKill() {
    ILevelGoal::OnKill();
    if (auto* s = surface.get()) Engine::GameObject::Destroy(s);
}

int FloodGoal::TargetRows() const {
    const SessionInfo* session = SessionInfo::current();
    return session && session->hasDesign() ? TargetRows(session->design()) : 0;
}

bool FloodGoal::IsComplete() {
    const int rows = TargetRows();
    // Zero rows means that no target is known; without this check a goal with no design would be
    // complete at once.
    return rows > 0 && count >= rows;
}

void FloodGoal::OnPrepareToDestroy(Field::ISlotContent* content) {
    if (!IsOfPrototype(content, sodaChip) || IsComplete()) return;
    const Field::IColored* colored = content->colored();
    Engine::WeakRef<FloodGoal> self(this);
    Collect(content, FirstCounter(), colored ? colored->color() : Level::ItemColor::Unknown, [self] {
        if (FloodGoal* goal = self.get()) ++goal->count;
    });
    ApplyFlood();
}

// Splits the field at the flood level. With count 3, rows 0 and 1 fall towards Top, row 2 has no
// falling side and rows from 3 up fall towards Bottom. With count 0 every row from 0 up falls
// towards Bottom.
void FloodGoal::ApplyFlood() const {
    const auto& slots = Field::Slot::all().values();
    for (Field::Slot* slot : slots) {
        const int row = slot->y();
        if (row == count - 1) {
            slot->falling.clear();
        } else if (row >= count) {
            slot->falling = {{Kit::Side::Bottom, {}}};
        } else {
            slot->falling = {{Kit::Side::Top, {}}};
        }
    }
    // A separate pass, so each slot is recalculated only after all slots have their new sides.
    for (Field::Slot* slot : slots) slot->CulculateFallingSlot();
}

Engine::Routine FloodGoal::SurfaceRoutine() {
    // Starts at the current level, so a resumed flood does not play the level sound at the start.
    int shown = count;
    while (SessionInfo::current()) {
        Engine::GameObject* object = surface.get();
        if (!object) break;
        object->SetActive(true);
        if (shown != count) {
            shown = count;
            PlayGoalSound(kFloodLevelSound);
        }
        const float offset = SlotOffset();
        Engine::Vector3 position = object->localPosition;
        const float goal = offset * static_cast<float>(count);
        // Scaled by the slot offset, so the speed is in rows per second whatever the slot size.
        const float step = kSurfaceSpeed * offset * Engine::World::Current().clock().deltaTime();
        // Snapping within one step stops the surface from swinging around its goal: from 2.95 with
        // a step of 0.1 it lands on 3.
        if (std::fabs(goal - position.y) <= step) {
            position.y = goal;
        } else {
            position.y += goal > position.y ? step : -step;
        }
        object->localPosition = position;
        co_await Engine::WaitFrame{};
    }
}

std::vector<TargetCounter*> FloodGoal::GetCurrentCounters(SessionInfo&) {
    TargetCounter* made = TargetCounter::Make(counter);
    made->SetGoal(this);
    return {made};
}

std::vector<TargetCounter*> FloodGoal::GetPreviewCounters(ILevelGoal* goal, const Level::LevelDesign& design,
                                                          const Level::LevelGoalInfo&, PreviewType type) {
    TargetCounter* made = TargetCounter::Make(counter);
    switch (type) {
        case PreviewType::Target:
            made->ShowValue(std::to_string(TargetRows(design)));
            break;
        case PreviewType::Complete:
            made->Complete();
            break;
        case PreviewType::Current:
            if (goal) goal->ShowValue(made);
            break;
    }
    return {made};
}

void FloodGoal::ShowValue(TargetCounter* target) {
    const int left = TargetRows() - count;
    if (left <= 0) {
        target->Complete();
    } else {
        target->ShowValue(std::to_string(left));
    }
}

int FloodGoal::GetAssess(const Field::Slot* slot) const {
    if (!slot) return 0;
    Field::ISlotContent* content = slot->GetCurrentContent();
    // The flood chip gets a fixed high rating in place of the ordinary destroy reward.
    if (IsOfPrototype(content, sodaChip)) return 1000;
    return DestroyReward(content);
}

int FloodGoal::ChangeDeepIndex() const {
    const SessionInfo* session = SessionInfo::current();
    if (!session || !session->hasDesign()) return 0;
    // Zero when the deep index equals the flood level minus half the design's height. With count
    // 6, index 0 and height 8 it gives 2; a negative result is possible.
    return count - session->deepIndex - session->design().height() / 2;
}

void FloodGoal::Serialize(pugi::xml_node element) const { element.append_attribute("count") = count; }

// The saved value is the level reached, which SetInfo takes as its starting count.
void FloodGoal::Deserialize(pugi::xml_node element, Level::LevelGoalInfo& goalInfo) const {
    if (pugi::xml_attribute attribute = element.attribute("count"))
        goalInfo["count"].SetInt(attribute.as_int());
}

}  // namespace Kestrov::Session

/*
 * Flies a destroyed rocket to the heaviest cell that FindTargets offers, or sends strikes from a
 * mix to the best cells. Both paths shuffle the candidates, choose with TakeBest, and reserve the
 * choice in the world's shared stack before anything takes off. FindTargets skips reserved cells,
 * so later rockets look elsewhere. A cell is released after its hit or spread, once the flight or
 * strike has landed.
 */
#include "contents/RocketChip.h"

#include <algorithm>
#include <cmath>

#include "contents/BombBlast.h"
#include "contents/StrikeEffect.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/IContentAnimator.h"
#include "field/IEffect.h"
#include "field/Slot.h"
#include "kit/Content.h"
#include "kit/Utils.h"
#include "level/ItemColorUtils.h"
#include "session/SessionInfo.h"

namespace Kestrov::Contents {

namespace {
struct RocketState {
    std::vector<Engine::WeakRef<Field::Slot>> stack;
    RocketChip::Assessor assessor;
};
RocketState& State() { return Engine::World::Current().State<RocketState>(); }

// Takes the candidate of largest weight (the earliest among equals) out of the list.
Field::Slot* TakeBest(std::vector<std::pair<Field::Slot*, int>>& candidates) {
    if (candidates.empty()) return nullptr;
    auto best = candidates.begin();
    // The strict comparison keeps the first of equal weights: 3, 5, 5 gives the second entry.
    // Callers shuffle beforehand, so ties fall at random.
    for (auto it = candidates.begin(); it != candidates.end(); ++it)
        if (it->second > best->second) best = it;
    Field::Slot* slot = best->first;
    candidates.erase(best);
    return slot;
}

// The spreading step for a mixed rocket's strike; the cell leaves the stack once it is done. A plain
// function, so the routine owns copies of everything it uses.
Engine::Routine SpreadAndRelease(Engine::WeakRef<Field::Slot> aim, std::string bombKind,
                                 Level::ItemColor color, Field::HitContextPtr context) {
    Engine::Routine spread = BombBlast::Spread(aim, std::move(bombKind), color, std::move(context));
    co_await spread;
    // If the slot has gone by now, this passes null and only sweeps out dead entries.
    RocketChip::RemoveFromStack(aim.get());
}

Engine::GameObject* SceneFolder() {
    Field::FieldAssistant* field = Field::FieldAssistant::main();
    return field ? field->sceneFolder.get() : nullptr;
}
}  // namespace

std::vector<Engine::WeakRef<Field::Slot>>& RocketChip::stack() { return State().stack; }

bool RocketChip::InStack(const Field::Slot* slot) {
    for (const auto& ref : stack())
        if (ref.get() == slot) return true;
    return false;
}

void RocketChip::RemoveFromStack(const Field::Slot* slot) {
    std::erase_if(
        stack(), [slot](const Engine::WeakRef<Field::Slot>& ref) { return !ref.get() || ref.get() == slot; });
}

void RocketChip::SetAssessor(Assessor assessor) { State().assessor = std::move(assessor); }

std::vector<std::pair<Field::Slot*, int>> RocketChip::FindTargets(bool any) {
    std::vector<std::pair<Field::Slot*, int>> result;
    Session::SessionInfo* session = Session::SessionInfo::current();
    const int step = session ? session->matchDate : 0;
    const Assessor& assess = State().assessor;
    Field::Slot* own = slot.get();
    for (Field::Slot* s : Field::Slot::allActive()) {
        if (s == own || InStack(s)) continue;
        Field::ISlotContent* content = s->GetCurrentContent();
        // Rockets are never targets, even with `any` true.
        if (!content || content->As<RocketChip>()) continue;
        if (!any && (!content->As<Field::IChip>() || content->As<IBomb>())) continue;
        // Content born in the current step is left alone: with matchDate 7, a chip of birthDate 7
        // is skipped while one of 6 can qualify.
        if (!content->destroyable() || content->destroying() || content->birthDate == step) continue;
        result.emplace_back(s, assess ? assess(s) : 0);
    }
    return result;
}

Engine::Routine RocketChip::Destroying() {
    BombBlast::Impulse(gameObject()->position(), kTakeOffRadius, kTakeOffForce);
    auto candidates = Kit::Utils::Unsort(FindTargets(true));
    Field::Slot* chosen = TakeBest(candidates);
    target_ = chosen;
    if (!chosen) {
        // Nothing to fly to: the rocket goes off where it stands, and its destruction completes.
        PlayDestroying();
        Engine::Routine clip = WaitForDestroyingClip();
        co_await clip;
        co_return;
    }
    // Nothing is awaited between the search and this line, so a rocket that starts later in the
    // same frame already sees the cell as taken.
    stack().emplace_back(chosen);

    auto& random = Engine::World::Current().random();
    Engine::GameObject* object = gameObject();
    const Engine::Vector3 start = object->position();
    Engine::Vector3 aim = chosen->CenterPosition();
    const float spin = random.Range(-270.0f, 270.0f);  // Degrees per second.
    const float distance = (start - aim).Magnitude();
    // Speed is the share of the path flown per second. A draw of 6 over a distance of 4 gives 1.5,
    // and the clamp keeps the flight between about 0.5 and 2 seconds. A distance near zero skips
    // the division.
    const float speed = distance > 1e-4f ? std::clamp(random.Range(5.0f, 8.0f) / distance, 0.5f, 2.0f) : 2.0f;
    float t = 0;
    while (t < 1) {
        co_await Engine::WaitFrame();
        const float deltaTime = Engine::World::Current().clock().deltaTime();
        t = std::min(1.0f, t + deltaTime * speed);
        // The aim follows the slot each frame; if the slot disappears, the rocket flies on to its
        // last known position.
        if (Field::Slot* live = target_.get()) aim = live->CenterPosition();
        // An arc that starts high above the target and lands on it.
        const Engine::Vector3 high = aim + Engine::Vector3(0, distance * (1 - t), 0);
        // The height added to the straight path is distance * t * (1 - t), zero at both ends: a
        // distance of 4 lifts the rocket by 1 at t = 0.5.
        object->SetPosition(start + (high - start) * t);
        // Grows from 1 to about 3 midway and shrinks back to nearly 1.
        const float scale = 1 + 2 * std::sin(t * 3.14f);
        object->localScale = Engine::Vector3(scale, scale, scale);
        object->localRotation += spin * deltaTime;
    }

    if (Field::Slot* live = target_.get()) {
        // The cell stays reserved until its hit has been dealt.
        BombBlast::HitWithScore(live, Field::HitContext::Make(live, Field::HitReason::Matching));
        RemoveFromStack(live);
    }
    BombBlast::Impulse(object->position(), kArrivalRadius, kArrivalForce);
    PlayDestroying();
    if (Field::IEffect* effect =
            Field::IEffect::Emit(reachedTheTargetEffect, object->position(), SceneFolder())) {
        if (Level::ItemColorUtils::IsPhysicalColor(_color)) effect->Repaint(_color);
        effect->Play();
    }
    Engine::Routine clip = WaitForDestroyingClip();
    co_await clip;
}

Engine::Routine RocketChip::Mixing(Field::IChip* secondChip) {
    Field::Slot* own = slot.get();
    Field::Slot* partner = secondChip ? secondChip->slot.get() : nullptr;
    auto candidates = FindTargets(false);
    // The partner is still a possible candidate here, and a mix must not strike the cells it is
    // made from.
    std::erase_if(candidates, [own, partner](const auto& c) {
        return c.first == own || (partner && c.first == partner);
    });
    candidates = Kit::Utils::Unsort(candidates);

    std::vector<Field::Slot*> targets;
    std::string bombKind;
    const bool withRocket = dynamic_cast<RocketChip*>(secondChip) != nullptr;
    const int count = withRocket ? kRocketMixTargets : 1;
    // TakeBest removes what it returns, so the targets are distinct. With three candidates a
    // rocket mix sends three strikes, and with none it sends nothing.
    for (int i = 0; i < count; ++i)
        if (Field::Slot* best = TakeBest(candidates)) targets.push_back(best);
    // An empty `bombKind` means a plain hit on arrival. It stays empty for a rocket partner, a
    // partner that is no bomb, or null.
    if (!withRocket && secondChip && dynamic_cast<IBomb*>(secondChip))
        bombKind = secondChip->gameObject()->name();

    for (Field::Slot* t : targets) stack().emplace_back(t);
    const Engine::Vector3 origin = gameObject()->position();
    BombBlast::Impulse(origin, kTakeOffRadius, kTakeOffForce);
    auto context = Field::HitContext::Make(targets, Field::HitReason::Matching);
    const Level::ItemColor color = _color;
    for (Field::Slot* target : targets) {
        StrikeEffect* strike = StrikeEffect::Create(mixingNodeEffect, origin, SceneFolder());
        BombBlast::Tint(strike->gameObject(), color);
        strike->SetTarget(target->gameObject());
        // The callbacks hold a weak slot and copies instead of `this`, because they may run after
        // this routine has ended and the rocket is gone.
        Engine::WeakRef<Field::Slot> aim(target);
        if (bombKind.empty()) {
            strike->onReach = [aim, context] {
                Field::Slot* reached = aim.get();
                if (!reached) return;
                BombBlast::HitWithScore(reached, context);
                BombBlast::Impulse(reached->CenterPosition(), kArrivalRadius, kArrivalForce);
                RemoveFromStack(reached);
            };
        } else {
            strike->onReachRoutine = [aim, bombKind, color, context] {
                return SpreadAndRelease(aim, bombKind, color, context);
            };
        }
        strike->Play();
    }
    // The strikes are not awaited: the mix ends once they are launched, and their callbacks
    // release the cells.
    co_return;
}

void RocketChip::Configure(const std::vector<Level::LevelParameter>& values) {
    // The base reads its values first; a parameter missing from the list leaves its field as it
    // was.
    BombChip::Configure(values);
    if (const Level::LevelParameter* value = Level::LevelParameter::Find(values, "mixingPriority"))
        mixingPriority = value->Int();
    if (const Level::LevelParameter* value = Level::LevelParameter::Find(values, "reachedTheTargetEffect"))
        reachedTheTargetEffect = value->Text;
    if (const Level::LevelParameter* value = Level::LevelParameter::Find(values, "mixingNodeEffect"))
        mixingNodeEffect = value->Text;
}

void RocketChip::Serialize(pugi::xml_node element) const { BombBlast::SerializeColor(element, _color); }

void RocketChip::Deserialize(pugi::xml_node element, Level::SlotContent& entry) {
    BombBlast::DeserializeColor(element, entry);
}

}  // namespace Kestrov::Contents

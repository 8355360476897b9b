/*
 * Picks a target colour, gathers the matching slots and launches one strike effect per slot, all
 * within a single pass of Mixing. Destroying is the solo case: it runs Mixing without a partner
 * and then waits for the clip. The second chip steers three things: the colour, which slots
 * GetTargets returns, and whether a strike hits its slot or spreads the partner bomb's kind there.
 */
#include "contents/NodeBomb.h"

#include <algorithm>

#include "contents/BombBlast.h"
#include "contents/StrikeEffect.h"
#include "field/FieldAssistant.h"
#include "field/IColored.h"
#include "field/IContentAnimator.h"
#include "field/IEffect.h"
#include "field/Slot.h"
#include "kit/Content.h"
#include "level/ItemColorUtils.h"

namespace Kestrov::Contents {

using Level::ItemColor;
using Level::ItemColorUtils;

Engine::Routine NodeBomb::Destroying() {
    Engine::Routine blast = Mixing(nullptr);
    co_await blast;
    Engine::Routine clip = WaitForDestroyingClip();
    co_await clip;
}

std::vector<Field::Slot*> NodeBomb::GetTargets(Field::IChip* secondChip) {
    std::vector<Field::Slot*> targets;
    // A partner of this class, or of one derived from it, drops the colour test; what counts then
    // is having destroyable content.
    const bool everything = dynamic_cast<NodeBomb*>(secondChip) != nullptr;
    for (Field::Slot* s : Field::Slot::allActive()) {
        if (everything) {
            Field::ISlotContent* content = s->GetCurrentContent();
            if (content && content->destroyable()) targets.push_back(s);
        } else if (s->color() == targetColor) {
            targets.push_back(s);
        }
    }
    return targets;
}

Engine::Routine NodeBomb::Mixing(Field::IChip* secondChip) {
    PlayDestroying();
    // The first physical colour wins: the bomb's own, then the partner's, then a random session
    // colour. It must be settled before GetTargets, which compares slots with `targetColor`.
    targetColor = colored() ? colored()->color() : ItemColor::Unknown;
    if (!ItemColorUtils::IsPhysicalColor(targetColor) && secondChip)
        if (Field::IColored* c = secondChip->colored()) targetColor = c->color();
    if (!ItemColorUtils::IsPhysicalColor(targetColor)) targetColor = BombBlast::RandomSessionColor();

    Engine::GameObject* folder = nullptr;
    if (Field::FieldAssistant* field = Field::FieldAssistant::main()) folder = field->sceneFolder.get();
    const Engine::Vector3 origin = gameObject()->position();
    if (secondChip) {
        if (Field::IEffect* effect = Field::IEffect::Emit(destroyingEffect, origin, folder)) {
            if (ItemColorUtils::IsPhysicalColor(targetColor)) effect->Repaint(targetColor);
            effect->Play();
        }
    }
    // A partner bomb's kind is spread over the targets; a partner colour bomb is not (every
    // destroyable content is struck instead: spreading colour bombs over the whole field would
    // replace the chips without destroying any of them).
    std::string bombKind;
    if (secondChip && dynamic_cast<IBomb*>(secondChip) && !dynamic_cast<NodeBomb*>(secondChip))
        bombKind = secondChip->gameObject()->name();

    std::vector<Field::Slot*> targets = GetTargets(secondChip);
    Field::Slot* own = slot.get();
    Field::Slot* partner = secondChip ? secondChip->slot.get() : nullptr;
    // The cells of the mixing chips are taken out before the context is made, so they are neither
    // struck nor part of the hit group.
    std::erase_if(targets, [own, partner](Field::Slot* s) { return s == own || (partner && s == partner); });
    auto context = Field::HitContext::Make(targets, Field::HitReason::Matching);

    const ItemColor color = targetColor;
    for (Field::Slot* target : targets) {
        StrikeEffect* strike = StrikeEffect::Create(rocketEffect, origin, folder);
        BombBlast::Tint(strike->gameObject(), color);
        strike->SetTarget(target->gameObject());
        // The strike lands later, so the callbacks hold the slot weakly and copy the rest by
        // value; capturing `this` would tie them to a bomb that may be gone.
        Engine::WeakRef<Field::Slot> aim(target);
        if (bombKind.empty()) {
            strike->onReach = [aim, context] { BombBlast::HitWithScore(aim.get(), context); };
        } else {
            strike->onReachRoutine = [aim, bombKind, color, context] {
                return BombBlast::Spread(aim, bombKind, color, context);
            };
        }
        strike->Play();
    }
    // Nothing is awaited above, so this statement is what makes the function a coroutine and gives
    // it a Routine to return.
    co_return;
}

void NodeBomb::Configure(const std::vector<Level::LevelParameter>& values) {
    BombChip::Configure(values);
    if (const Level::LevelParameter* value = Level::LevelParameter::Find(values, "mixingPriority"))
        mixingPriority = value->Int();
    if (const Level::LevelParameter* value = Level::LevelParameter::Find(values, "rocketEffect"))
        rocketEffect = value->Text;
}

}  // namespace Kestrov::Contents

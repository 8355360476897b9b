/*
 * Turns the remaining moves into bombs and then sets off the bombs on the field. Logic picks plain
 * chips at random, spends a move for each and places a bomb there, either directly or when a
 * flying effect lands. Once the flights have arrived, CollapseAllPowerups destroys bombs one by
 * one until FindPowerups finds none. IsPowerup decides what counts as a bomb both for that loop
 * and for IsComplete, so the two agree on when the field is done.
 */
#include "session/BombsBonus.h"

#include <algorithm>

#include "contents/IBomb.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/IChip.h"
#include "field/IDefaultSlotContent.h"
#include "field/ISlotContent.h"
#include "field/Slot.h"
#include "rules/LevelRule.h"
#include "session/CollectionFlight.h"
#include "session/ILevelGoal.h"
#include "session/SessionInfo.h"

namespace Kestrov::Session {

// The content must not be null. A bomb that is not destroyable fails the first test but still
// counts if its prototype is listed in bombTypes.
bool BombsBonus::IsPowerup(Field::ISlotContent* c) const {
    if (!c->exists() || !c->isActiveContent()) return false;
    // Every bomb on the field goes off, those of other kinds that stood there before the
    // bonus too, not only the kinds the bonus places.
    if (c->As<Contents::IBomb>() && c->destroyable()) return true;
    const std::string_view name = ILevelGoal::PrototypeNameView(c);
    return std::find(bombTypes.begin(), bombTypes.end(), name) != bombTypes.end();
}

std::vector<Field::ISlotContent*> BombsBonus::FindPowerups() const {
    std::vector<Field::ISlotContent*> found;
    for (Field::ISlotContent* c : Kit::ILiveContent::AllOf<Field::ISlotContent>())
        if (IsPowerup(c)) found.push_back(c);
    return found;
}

// While moves are left the field is not searched. Without a session, only the bombs still on the
// field hold the bonus open.
bool BombsBonus::IsComplete() {
    if (bombTypes.empty()) return true;
    SessionInfo* session = SessionInfo::current();
    if (session && !session->OutOfLimit()) return false;
    const auto& live = Kit::ILiveContent::AllOf<Field::ISlotContent>();
    return std::none_of(live.begin(), live.end(), [this](Field::ISlotContent* c) { return IsPowerup(c); });
}

// A flight can land after its slot or the field has gone, so both are checked again here. Only a
// bomb that was really added is counted.
void BombsBonus::Place(Field::Slot* slot, const std::string& bomb) {
    auto* field = Field::FieldAssistant::main();
    if (!field || !slot || !slot->exists()) return;
    // Unknown: the bomb takes the colour of the chip it replaces.
    if (field->Add(bomb, slot, Level::ItemColor::Unknown)) ++placed;
}

Engine::Routine BombsBonus::Logic() {
    SessionInfo* session = SessionInfo::current();
    if (!session || bombTypes.empty()) co_return;
    auto& random = Engine::World::Current().random();
    const int n = std::min(session->GetMovesCount(), bombsCount);

    Engine::GameObject* emitter = nullptr;
    // Searches each object tree with an explicit stack and stops at the first existing object with
    // the tag. If there is none, emitter stays null and the bombs are placed without a flight.
    for (const auto& root : Engine::World::Current().roots()) {
        std::vector<Engine::GameObject*> stack{root.get()};
        while (!stack.empty() && !emitter) {
            Engine::GameObject* object = stack.back();
            stack.pop_back();
            if (object->tag() == kEmitterTag && object->exists()) emitter = object;
            for (Engine::GameObject* child : object->children()) stack.push_back(child);
        }
        if (emitter) break;
    }

    // Weak references, because slots may disappear during the waits between placements.
    std::vector<Engine::WeakRef<Field::Slot>> targets;
    for (Field::Slot* slot : Field::Slot::allActive()) {
        // Leaves out slots with a block, slots without a chip, and chips that are not default
        // content or are already being destroyed.
        if (slot->GetBlock()) continue;
        Field::IChip* chip = slot->chip();
        if (!chip || !chip->As<Field::IDefaultSlotContent>() || chip->destroying()) continue;
        targets.emplace_back(slot);
    }
    if (targets.empty()) {
        // Nothing to turn into a bomb: the moves left are spent, so the bonus ends after this pass
        // instead of coming back without ever spending a move.
        while (session->BurnMove()) {
        }
        co_await CollapseAllPowerups();
        co_return;
    }
    // With 12 targets and n = 5, seven are removed. The upper end of Range is exclusive, so a
    // single remaining target needs the separate case: Range(0, 0) would have nothing to choose
    // from.
    while (static_cast<int>(targets.size()) > std::max(n, 0)) {
        // Any position but the last one, as the game has always chosen.
        const int last = static_cast<int>(targets.size()) - 1;
        targets.erase(targets.begin() + (last > 0 ? random.Range(0, last) : 0));
    }
    // Shuffles from the back so that bombs do not appear in field order. The bound i + 1 lets an
    // element stay where it is.
    for (int i = static_cast<int>(targets.size()) - 1; i > 0; --i)
        std::swap(targets[static_cast<size_t>(i)], targets[static_cast<size_t>(random.Range(0, i + 1))]);

    // Counts the flights still in the air. It is shared with the landing callbacks, so it stays
    // valid for as long as one of them exists.
    auto pending = std::make_shared<int>(0);
    const std::vector<Engine::WeakRef<Field::Slot>> chosen = targets;
    for (const auto& target : chosen) {
        session = SessionInfo::current();
        if (!session) co_return;
        // Spent before the slot is looked at, so a slot that has vanished still costs its move.
        session->BurnMove();
        const std::string bomb =
            bombTypes[static_cast<size_t>(random.Range(0, static_cast<int>(bombTypes.size())))];
        Field::Slot* slot = target.get();
        if (!slot) continue;
        if (!nodeEffect.empty() && emitter) {
            ++*pending;
            Engine::GameObject* root = nullptr;
            if (auto* field = Field::FieldAssistant::main()) root = field->sceneFolder.get();
            Engine::WeakRef<BombsBonus> self(this);
            CollectionFlight* flight = CollectionFlight::Launch(
                nodeEffect, emitter->position(), root, slot->gameObject(), [self, target, bomb, pending] {
                    // Lowered first, whether or not the bomb can be placed, so that a failed
                    // landing does not leave the wait below hanging.
                    --*pending;
                    if (BombsBonus* bonus = self.get()) bonus->Place(target.get(), bomb);
                });
            flight->picture = bomb;
            flight->color = slot->color();
        } else {
            Place(slot, bomb);
        }
        co_await Engine::WaitSeconds(kPlaceInterval);
    }
    // Named, not a temporary inside co_await: this compiler destroys a capturing temporary there twice.
    auto arrived = Engine::WaitUntil([pending] { return *pending <= 0; });
    co_await arrived;
    // Advanced once for the whole batch, after the last bomb has arrived.
    if (Rules::LevelRule* rule = Rule()) ++rule->matchDate();
    co_await Engine::WaitSeconds(0.1);
    co_await CollapseAllPowerups();
}

// The list is built anew each round because a blast may destroy other bombs in the meantime, and
// pointers kept across the wait could be stale.
Engine::Routine BombsBonus::CollapseAllPowerups() {
    auto& random = Engine::World::Current().random();
    for (;;) {
        std::vector<Field::ISlotContent*> bombs = FindPowerups();
        // Tested before the bombs already being destroyed are dropped: those cannot be chosen
        // again, but they keep the loop waiting until they are gone.
        if (bombs.empty()) {
            co_await Engine::WaitSeconds(kCollapseInterval);
            co_return;
        }
        std::erase_if(bombs, [](Field::ISlotContent* b) { return b->destroying(); });
        if (!bombs.empty()) {
            Field::ISlotContent* bomb =
                bombs[static_cast<size_t>(random.Range(0, static_cast<int>(bombs.size())))];
            ++setOff;
            bomb->StartDestroying();
        }
        co_await Engine::WaitSeconds(kCollapseInterval);
    }
}

}  // namespace Kestrov::Session

/*
 * Spends in-play boosters for the automatic player, at most one each time the rule announces that
 * it waits for a move. OnWaitingForMove picks the booster and cell, from the replay's list or from
 * the board, and Use checks the inventory, hands the prototype to the session and reports the use.
 * The tap itself comes later, from a routine on the field that waits until the controls ask for a
 * click.
 */
#include "app/SimBoosterPlayer.h"

#include <map>

#include "boosters/IBooster.h"
#include "boosters/IMultipleUseBooster.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/Slot.h"
#include "field/SlotMap.h"
#include "level/Project.h"
#include "profile/CurrentUser.h"
#include "rules/ControlAssistant.h"
#include "session/SessionInfo.h"

namespace Kestrov::App {

SimBoosterPlayer::SimBoosterPlayer(const std::vector<SimMove>* replay) : replay_(replay) {
    waiting_ = Level::Project::onStartWaitingNextMove().Connect([this] { OnWaitingForMove(); });
}

void SimBoosterPlayer::OnWaitingForMove() {
    Session::SessionInfo* session = Session::SessionInfo::current();
    if (!session || session->HasPendingBooster()) return;
    const double now = Engine::World::Current().clock().time();
    if (replay_) {
        while (next_ < replay_->size() && (*replay_)[next_].booster.empty()) ++next_;
        if (next_ >= replay_->size()) return;
        const SimMove& use = (*replay_)[next_];
        // A use whose time has not come stays at next_, so a later wait for a move tries it again.
        if (!Engine::Clock::Reached(now, use.gameTime)) return;
        ++next_;
        Use(use.booster, use.from);
        return;
    }
    if (usedFirework_ || session->GetMovesCount() > kFireworkMovesLeft || session->IsCompleteTarget()) return;
    // The colour most cells show, and its first cell.
    std::map<Level::ItemColor, int> counts;
    // emplace keeps the slot already stored, so each colour remembers its first cell in the order
    // of Targets.
    std::map<Level::ItemColor, Field::Slot*> first;
    for (Field::Slot* slot : Boosters::IMultipleUseBooster::Targets(false)) {
        ++counts[slot->color()];
        first.emplace(slot->color(), slot);
    }
    Field::Slot* cell = nullptr;
    int most = 0;
    // The comparison is strict, so a tie goes to the lower colour value: counts of 5, 7, 7 choose
    // the second.
    for (const auto& [color, count] : counts)
        if (count > most) {
            most = count;
            cell = first[color];
        }
    if (!cell) return;
    // Set before Use, so a run without a firework in the inventory does not try again at every
    // move.
    usedFirework_ = true;
    Use(kFirework, cell->position);
}

void SimBoosterPlayer::Use(const std::string& booster, Kit::int2 cell) {
    Session::SessionInfo* session = Session::SessionInfo::current();
    Boosters::IBooster* prototype = Boosters::IBooster::FindPrototype(booster);
    Profile::CurrentUser* user = Profile::CurrentUser::main();
    if (!session || !prototype || !user || user->GetItem(prototype->itemID) <= 0) return;
    session->mBooster = prototype;
    if (onUse) onUse({cell, cell, Engine::World::Current().clock().time(), {}, booster});
    if (Field::FieldAssistant* field = Field::FieldAssistant::main()) field->StartRoutine(TapWhenAsked(cell));
}

Engine::Routine SimBoosterPlayer::TapWhenAsked(Kit::int2 cell) {
    auto& clock = Engine::World::Current().clock();
    // The limit is in game time, so it does not depend on how fast the simulation runs.
    const double until = clock.time() + kTapWait;
    for (;;) {
        Rules::ControlAssistant* control = Rules::ControlAssistant::main();
        if (control && control->currentMode == Rules::ControlAssistant::ControlMode::Click && control->onClick) {
            control->onClick(Field::Slot::allActive().Find(cell));
            co_return;
        }
        if (clock.time() > until || !Session::SessionInfo::current()) co_return;
        co_await Engine::WaitFrame{};
    }
}

}  // namespace Kestrov::App

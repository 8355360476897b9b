/*
 * Handles the tap that multiple-use boosters wait for. ChooseSlot lights the targets, switches the
 * input to click mode and polls until a valid slot is set, the use is canceled, or the session or
 * the booster has gone. StopChoosing undoes the lighting and the input mode; it is called by
 * ChooseSlot at a normal end and by OnKill when the booster dies in mid-choice.
 */
#include "boosters/IMultipleUseBooster.h"

#include <algorithm>

#include "boosters/BoosterAssistant.h"
#include "boosters/BoosterUI.h"
#include "field/Slot.h"
#include "field/SlotMap.h"
#include "level/ItemColorUtils.h"
#include "rules/ControlAssistant.h"
#include "session/SessionInfo.h"

namespace Kestrov::Boosters {

void IMultipleUseBooster::Initialize() {
    // An old slot or cancel left in place could end the next ChooseSlot at its first check.
    slot = nullptr;
    canceled = false;
    IBooster::Initialize();
}

std::vector<Field::Slot*> IMultipleUseBooster::Targets(bool withoutBlocks) {
    std::vector<Field::Slot*> targets;
    for (Field::Slot* cell : Field::Slot::allActive()) {
        if (!Level::ItemColorUtils::IsPhysicalColor(cell->color())) continue;
        if (withoutBlocks && cell->GetBlock()) continue;
        targets.push_back(cell);
    }
    return targets;
}

// Compares pointers only; the candidate itself is never read.
bool IMultipleUseBooster::IsTarget(const std::vector<Field::Slot*>& targets, const Field::Slot* candidate) {
    return candidate && std::find(targets.begin(), targets.end(), candidate) != targets.end();
}

void IMultipleUseBooster::OnKill() {
    if (choosing_) StopChoosing();
    IBooster::OnKill();
}

void IMultipleUseBooster::StopChoosing() {
    choosing_ = false;
    if (Rules::ControlAssistant* input = Rules::ControlAssistant::main()) {
        input->currentMode = Rules::ControlAssistant::ControlMode::Regular;
        input->onClick = nullptr;
    }
    // Held weakly, as a lit cell may vanish before the choice ends.
    for (auto& target : lit_)
        if (Field::Slot* cell = target.get()) cell->Unlight();
    lit_.clear();
}

Engine::Task<bool> IMultipleUseBooster::ChooseSlot(std::vector<Field::Slot*> targets) {
    lit_.clear();
    for (Field::Slot* target : targets) {
        target->Highlight();
        lit_.emplace_back(target);
    }
    choosing_ = true;
    // The booster may be killed during a wait, so `self` is checked after each one before any
    // member is read.
    Engine::WeakRef<IMultipleUseBooster> self(this);
    Rules::ControlAssistant* control = Rules::ControlAssistant::main();
    if (control) {
        control->currentMode = Rules::ControlAssistant::ControlMode::Click;
        control->onClick = [self](Field::Slot* tapped) {
            if (IMultipleUseBooster* booster = self.get()) booster->OnClick(tapped);
        };
    }
    for (;;) {
        if (!self.get() || canceled || !Session::SessionInfo::current()) break;
        // A slot outside the targets does not end the wait; the player can tap again.
        if (IsTarget(targets, slot.get())) break;
        co_await Engine::WaitSeconds(kCheckInterval);
    }
    // OnKill has already restored the input and the cells, and no member may be touched now.
    if (!self.get()) co_return false;
    StopChoosing();
    // A cancel wins over a slot chosen within the same check interval. The mode is reset here, so
    // callers can simply return on false.
    if (canceled || !Session::SessionInfo::current()) {
        if (BoosterAssistant* assistant = BoosterAssistant::main()) assistant->boosterMode.Set(std::nullopt);
        co_return false;
    }
    // Chosen: the use can no longer be taken back.
    if (BoosterUI* overlay = BoosterUI::main())
        if (Engine::GameObject* button = overlay->cancel.get()) button->SetActive(false);
    co_return true;
}

}  // namespace Kestrov::Boosters

#pragma once
// A booster of the in-play panel (firework, glove, tornado): each use first lets the player choose a
// cell, and may be canceled until then; a canceled use costs nothing.
//
// ChooseSlot is the shared first part: the cells it may take are highlighted, the input switches to
// Click so a tap only names a cell, and the wait ends on a tap on one of those cells or on Cancel;
// the input and the highlights are given back in either case.

#include <vector>

#include "boosters/IBooster.h"
#include "engine/Life.h"
#include "field/Slot.h"

namespace Kestrov::Field {
class Slot;
}

namespace Kestrov::Boosters {

class IMultipleUseBooster : public IBooster {
public:
    static constexpr float kCheckInterval = 0.1f;  // Seconds between checks for a chosen cell.

    bool canceled = false;
    Engine::WeakRef<Field::Slot> slot;  // The chosen cell.

    void Initialize() override;
    // Killed while it waits for a cell (the level was left): the input and the cells are given back.
    void OnKill() override;
    void Cancel() { canceled = true; }
    bool IsCanceled() const { return canceled; }
    // The tap of the player input while choosing.
    void OnClick(Field::Slot* tapped) { slot = tapped; }

    // The cells of the active window a use may take: those with a physical colour; with
    // `withoutBlocks`, not covered by a block either.
    static std::vector<Field::Slot*> Targets(bool withoutBlocks);
    // Waits for the player's cell among `targets`; true when one was chosen (then in `slot`), false
    // when canceled (or the session ended).
    Engine::Task<bool> ChooseSlot(std::vector<Field::Slot*> targets);
    // Whether `candidate` is one of `targets`.
    static bool IsTarget(const std::vector<Field::Slot*>& targets, const Field::Slot* candidate);

private:
    // Gives the input back and unlights the cells lit by ChooseSlot.
    void StopChoosing();
    std::vector<Engine::WeakRef<Field::Slot>> lit_;
    bool choosing_ = false;
};

}  // namespace Kestrov::Boosters

#pragma once
// The bombs bonus: each pass turns up to bombsCount plain chips (one move each) into bombs, each
// brought by a flying effect from the moves counter when there is one, then sets off every bomb
// on the field one by one.
//
// Bombs are the live, active bombs of every kind (and contents of the `bombTypes` prototypes); setting
// one off destroys it (a bomb's blast is its destruction).

#include <string>
#include <vector>

#include "engine/Life.h"
#include "session/CompleteBonus.h"

namespace Kestrov::Field {
class Slot;
class ISlotContent;
}  // namespace Kestrov::Field

namespace Kestrov::Session {

class BombsBonus : public CompleteBonus {
    KESTROV_COMPONENT(BombsBonus)
public:
    static constexpr const char* kEmitterTag = "MovesCounter";
    static constexpr float kPlaceInterval = 0.05f;    // Seconds between bombs placed.
    static constexpr float kCollapseInterval = 0.2f;  // Seconds between bombs set off.

    int bombsCount = 8;
    std::vector<std::string> bombTypes;  // Bomb chip prototypes.
    std::string nodeEffect;              // Flying effect from the moves counter; empty: bombs appear at once.

    Engine::Routine Logic() override;
    // Complete at once without bomb types; otherwise once no move and no live active bomb is left.
    bool IsComplete() override;
    std::vector<Field::ISlotContent*> FindPowerups() const;
    // Whether a live content is one of the bombs FindPowerups lists.
    bool IsPowerup(Field::ISlotContent* content) const;
    Engine::Routine CollapseAllPowerups();

    int placed = 0;  // Bombs put on the field by the bonus.
    int setOff = 0;  // Bombs set off by the bonus.

private:
    void Place(Field::Slot* slot, const std::string& bomb);
};

}  // namespace Kestrov::Session

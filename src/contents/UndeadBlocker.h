#pragma once
// A block that holds no chip and is never destroyed: hits give nothing. A goal must never ask for
// its removal (the level checker reports one that does).

#include "field/IBlock.h"
#include "field/INeedToBeSetup.h"

namespace Kestrov::Contents {

class UndeadBlocker : public Field::IBlock, public Field::INeedToBeSetup {
    KESTROV_COMPONENT(UndeadBlocker)
public:
    bool CanItContainChip() const override { return false; }
    void OnSetupByContentInfo(Field::Slot*, const Level::SlotContent&) override {}
    void OnSetup(Field::Slot*) override {}
    void Serialize(pugi::xml_node) const override {}
    void Deserialize(pugi::xml_node, Level::SlotContent&) override {}
};

}  // namespace Kestrov::Contents

#pragma once
// The colour of a coloured bomb: kept when placed with a physical colour, otherwise one of the
// session's colours; taken from the level entry's "color"; saved as the attribute "color".
// A mix-in for the bomb classes (it knows the content it belongs to through `self`).

#include "field/IColored.h"
#include "field/INeedToBeSetup.h"
#include "level/ItemColor.h"

namespace Kestrov::Field {
class ISlotContent;
}

namespace Kestrov::Contents {

class ColoredBomb : public Field::IColored, public Field::INeedToBeSetup {
public:
    Level::ItemColor _color = Level::ItemColor::Unknown;

    Level::ItemColor color() const override { return _color; }
    void SetColor(Level::ItemColor value) override { _color = value; }
    void OnSetup(Field::Slot* slot) override;
    void OnSetupByContentInfo(Field::Slot* slot, const Level::SlotContent& info) override;

protected:
    virtual Field::ISlotContent* self() = 0;
};

}  // namespace Kestrov::Contents

#pragma once
// The coloured line bomb (prototypes "HorizontalBomb", "VerticalBomb", "CrossBomb" differ only in
// their direction flags and offset).

#include "contents/ColoredBomb.h"
#include "contents/LineBomb.h"

namespace Kestrov::Contents {

class CrossBomb : public LineBomb, public ColoredBomb {
    KESTROV_COMPONENT(CrossBomb)
public:
    void Serialize(pugi::xml_node element) const override;
    void Deserialize(pugi::xml_node element, Level::SlotContent& entry) override;

protected:
    Field::ISlotContent* self() override { return this; }
};

}  // namespace Kestrov::Contents

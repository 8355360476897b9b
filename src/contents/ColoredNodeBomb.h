#pragma once
// A colour bomb with a colour of its own, which is its target colour.

#include "contents/ColoredBomb.h"
#include "contents/NodeBomb.h"

namespace Kestrov::Contents {

class ColoredNodeBomb : public NodeBomb, public ColoredBomb {
    KESTROV_COMPONENT(ColoredNodeBomb)
public:
    void Serialize(pugi::xml_node element) const override;
    void Deserialize(pugi::xml_node element, Level::SlotContent& entry) override;

protected:
    Field::ISlotContent* self() override { return this; }
};

}  // namespace Kestrov::Contents

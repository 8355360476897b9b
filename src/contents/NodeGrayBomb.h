#pragma once
// The click rule's colour bomb: its target colour is its colour (Unknown until set up), so it is
// matched and shown in the colour it will strike.

#include "contents/ColoredBomb.h"
#include "contents/NodeBomb.h"

namespace Kestrov::Contents {

class NodeGrayBomb : public NodeBomb, public ColoredBomb {
    KESTROV_COMPONENT(NodeGrayBomb)
public:
    Level::ItemColor color() const override { return targetColor; }
    void SetColor(Level::ItemColor value) override { targetColor = value; }
    void Serialize(pugi::xml_node element) const override;
    void Deserialize(pugi::xml_node element, Level::SlotContent& entry) override;

protected:
    Field::ISlotContent* self() override { return this; }
};

}  // namespace Kestrov::Contents

/*
 * Saves the bomb's target colour to a level entry and reads it back through the shared colour
 * helpers.
 */
#include "contents/NodeGrayBomb.h"

#include "contents/BombBlast.h"

namespace Kestrov::Contents {

void NodeGrayBomb::Serialize(pugi::xml_node element) const {
    BombBlast::SerializeColor(element, targetColor);
}

void NodeGrayBomb::Deserialize(pugi::xml_node element, Level::SlotContent& entry) {
    BombBlast::DeserializeColor(element, entry);
}

}  // namespace Kestrov::Contents

/*
 * Saves the bomb's own colour, and on loading fills the level entry rather than _color, which
 * setup sets later.
 */
#include "contents/ColoredNodeBomb.h"

#include "contents/BombBlast.h"

namespace Kestrov::Contents {

void ColoredNodeBomb::Serialize(pugi::xml_node element) const { BombBlast::SerializeColor(element, _color); }

void ColoredNodeBomb::Deserialize(pugi::xml_node element, Level::SlotContent& entry) {
    BombBlast::DeserializeColor(element, entry);
}

}  // namespace Kestrov::Contents

/*
 * Saves only the colour; directions and offset are not written, and loading fills the level entry,
 * not the bomb.
 */
#include "contents/CrossBomb.h"

#include "contents/BombBlast.h"

namespace Kestrov::Contents {

void CrossBomb::Serialize(pugi::xml_node element) const { BombBlast::SerializeColor(element, _color); }

void CrossBomb::Deserialize(pugi::xml_node element, Level::SlotContent& entry) {
    BombBlast::DeserializeColor(element, entry);
}

}  // namespace Kestrov::Contents

/*
 * Both setup paths pick a colour through BombBlast and apply it with Repaint on the owning
 * content, not by writing _color here.
 */
#include "contents/ColoredBomb.h"

#include "contents/BombBlast.h"
#include "field/ISlotContent.h"

namespace Kestrov::Contents {

void ColoredBomb::OnSetup(Field::Slot* /*slot*/) {
    Field::ISlotContent::Repaint(self(), BombBlast::SetupColor(color()));
}

void ColoredBomb::OnSetupByContentInfo(Field::Slot* /*slot*/, const Level::SlotContent& info) {
    Field::ISlotContent::Repaint(self(), BombBlast::EntryColor(info));
}

}  // namespace Kestrov::Contents

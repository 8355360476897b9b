/*
 * Gives the chip its colour, from the level's content entry or from the session, and keeps
 * `chipColor` and the picture in step by repainting after each assignment. Its destruction scores
 * first and then plays out.
 */
#include "contents/LifeBuoyChip.h"

#include "contents/BlockerHelper.h"
#include "contents/ExtraChipHelper.h"
#include "session/FloodGoal.h"
#include "session/SessionInfo.h"

namespace Kestrov::Contents {

Engine::Routine LifeBuoyChip::Destroying() {
    // The point counts before the clip starts; without a session the chip still plays its
    // destruction.
    if (Session::SessionInfo* session = Session::SessionInfo::current()) session->AddScorePoint(1);
    PlaySound("Destroying");
    PlayClip("Destroying");
    Engine::Routine clip = BlockerHelper::WaitForClip(this, "Destroying");
    co_await clip;
}

void LifeBuoyChip::OnSetupByContentInfo(Field::Slot*, const Level::SlotContent& info) {
    chipColor = ExtraChipHelper::ReadColor(info);
    Repaint(this, chipColor);
}

void LifeBuoyChip::OnSetup(Field::Slot*) {
    chipColor = ExtraChipHelper::SessionColor();
    Repaint(this, chipColor);
}

bool LifeBuoyChip::IsCompatibleWithGoal(const Session::ILevelGoal* goal) const {
    return dynamic_cast<const Session::FloodGoal*>(goal) != nullptr;
}

void LifeBuoyChip::Serialize(pugi::xml_node element) const {
    ExtraChipHelper::SerializeColor(element, chipColor);
}

void LifeBuoyChip::Deserialize(pugi::xml_node element, Level::SlotContent& entry) {
    // Works on the level entry and leaves `chipColor` alone; OnSetupByContentInfo sets that from
    // an entry.
    ExtraChipHelper::DeserializeColor(element, entry);
}

}  // namespace Kestrov::Contents

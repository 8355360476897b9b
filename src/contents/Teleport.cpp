/*
 * Sends chips from the teleport's cell to a second cell. Deserialize() puts the target coordinate
 * into the cell entry, OnSetupByContentInfo() resolves it to a slot, and Update() then watches for
 * a settled chip while the session is in gravity mode and hands it to TeleportChip(). Without a
 * resolved target Update() does nothing.
 */
#include "contents/Teleport.h"

#include "contents/ExtraChipHelper.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "field/IBlock.h"
#include "field/IChip.h"
#include "field/Slot.h"
#include "level/Project.h"
#include "rules/LevelRule.h"
#include "session/SessionInfo.h"

namespace Kestrov::Contents {

void Teleport::OnSetupByContentInfo(Field::Slot* slot, const Level::SlotContent& info) {
    const Level::LevelParameter* parameter = info.FindParameter("target");
    Field::Slot* destination = parameter ? Field::Slot::HasSlot(parameter->Coordinate) : nullptr;
    if (!destination || destination == slot) {
        Engine::LogWarning("Teleport at " + (slot ? slot->position.ToString() : std::string("?")) +
                           ": its \"target\" is no other cell of the field; the teleport is removed");
        Hide();
        return;
    }
    target_postion = destination->position;
    target = destination;
    Engine::GameObject* visual = Engine::GameObject::Create("TeleportExit", destination->gameObject());
    visual->localPosition = {};
    exit = visual;
}

void Teleport::OnKill() {
    // The exit visual hangs under the destination cell, not under the teleport, so it has to be
    // destroyed here.
    if (Engine::GameObject* visual = exit.get()) Engine::GameObject::Destroy(visual);
    ISlotModifier::OnKill();
}

void Teleport::Update() {
    Session::SessionInfo* session = Session::SessionInfo::current();
    if (!session || !session->isPlaying) return;
    Rules::LevelRule* rule = session->rule();
    if (!rule || rule->GetMode() != Rules::PlayingMode::Gravity) return;
    Field::Slot* own = slot.get();
    Field::Slot* destination = target.get();
    if (!own || !destination || !own->chip() || destination->chip()) return;
    if (own->GetBlock() || destination->GetBlock()) return;
    const double now = Engine::World::Current().clock().time();
    // lastTime starts at -10, so the first test passes at time 0. It is set before the distance
    // test below, so a chip still too far off also uses up the interval.
    if (now < lastTime + delay) return;
    lastTime = now;
    const Level::Project* project = Level::Project::main();
    const float cell = project ? project->slot_offset : 0.7f;
    const Engine::Vector3 offset = own->chip()->Offset();
    // Squared distances are compared: for a cell of 0.7 the limit is 0.49 / 6 = 0.082, so the
    // chip's offset may be at most about 0.29.
    if (offset.x * offset.x + offset.y * offset.y <= cell * cell / 6) TeleportChip(own->chip(), destination);
}

void Teleport::TeleportChip(Field::IChip* chip, Field::Slot* destination) {
    if (!chip || !destination) return;
    if (chip->slot.get() && chip->destroying()) return;
    if (destination->chip()) return;
    // Looser than Update(), which stops at any block: here a block that can hold a chip lets it
    // through.
    if (Field::IBlock* block = destination->GetBlock(); block && !block->CanItContainChip()) return;
    destination->SetChip(chip);
    chip->gameObject()->SetPosition(destination->gameObject()->position());
}

void Teleport::Serialize(pugi::xml_node element) const {
    element.append_attribute("target") = target_postion.ToString().c_str();
}

void Teleport::Deserialize(pugi::xml_node element, Level::SlotContent& entry) {
    if (pugi::xml_attribute value = element.attribute("target"))
        if (auto cell = Kit::int2::TryParse(value.as_string())) entry["target"].Coordinate = cell.value();
}

}  // namespace Kestrov::Contents

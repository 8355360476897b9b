/*
 * Runs a chip with a countdown: setup fills colour and layer, layer changes refresh the counter
 * and warning, and hits or an explosion end it. The two endings are separate paths: a hit zeroes
 * the layer and goes through the base chip's hit, while Explosion only plays its show, pushes
 * chips and sets a flag.
 */
#include "contents/Dynamite.h"

#include <string>

#include "contents/BlockerHelper.h"
#include "contents/ExtraChipHelper.h"
#include "engine/TextLabel.h"
#include "field/FieldAssistant.h"
#include "field/IEffect.h"
#include "kit/URandom.h"
#include "level/ItemColorUtils.h"
#include "session/SessionInfo.h"

namespace Kestrov::Contents {

// Works from the value passed in and does not write _layer. The shown state is stored before the
// scene objects are looked up, so it holds even when they are absent. A value of 3 raises the
// warning, 4 does not.
void Dynamite::OnChangeLayer(int value) {
    shownCounter = value;
    warningShown = value < kWarningBelow;
    if (Engine::GameObject* counter = gameObject()->FindChild("Counter"))
        if (auto* label = counter->GetComponent<Engine::TextLabel>()) label->SetText(std::to_string(value));
    if (Engine::GameObject* warning = gameObject()->FindChild("Warning")) warning->SetActive(warningShown);
}

int Dynamite::Hit(const Field::HitContextPtr& hitContext) {
    if (!isActiveContent() || destroying()) return 0;
    const Session::SessionInfo* session = Session::SessionInfo::current();
    // A dynamite born at the current match date is immune until the date moves on: born at 5, it
    // ignores hits at 5 and takes them at 6. Without a session the date counts as 0.
    if (birthDate >= (session ? session->matchDate : 0)) return 0;
    // Must precede the base hit, which would otherwise meet the remaining countdown as layers.
    _layer = 0;
    return IChip::Hit(hitContext);
}

Engine::Routine Dynamite::Destroying() {
    if (Session::SessionInfo* session = Session::SessionInfo::current()) session->AddScorePoint(1);
    PlaySound("Destroying");
    PlayClip("Destroying");
    Engine::Routine clip = BlockerHelper::WaitForClip(this, "Destroying");
    co_await clip;
}

void Dynamite::OnSetupByContentInfo(Field::Slot*, const Level::SlotContent& info) {
    chipColor = ExtraChipHelper::ReadColor(info);
    Repaint(this, chipColor);
    _layer = ExtraChipHelper::ReadInt(info, "layer", _layer);
    // Writing _layer does not touch the label, so the display is refreshed by hand.
    OnChangeLayer(_layer);
}

void Dynamite::OnSetup(Field::Slot*) {
    chipColor = ExtraChipHelper::SessionColor();
    Repaint(this, chipColor);
    _layer = Kit::URandom::main().Range(randomLayerRange);
    OnChangeLayer(_layer);
}

void Dynamite::Explosion() {
    exploded = true;
    PlayClip("Explosion");
    const Engine::Vector3 origin = gameObject()->position();
    Field::IChip::Explode(origin.xy(), 10, 60);
    // The clip and the push have already happened, so an empty effect name drops only the effect.
    if (explosionEffect.empty()) return;
    Engine::GameObject* folder = nullptr;
    if (Field::FieldAssistant* field = Field::FieldAssistant::main()) folder = field->sceneFolder.get();
    if (Field::IEffect* effect = Field::IEffect::Emit(explosionEffect, origin, folder)) {
        // The colour is applied before Play; a non-physical one leaves the effect's own look.
        if (Level::ItemColorUtils::IsPhysicalColor(chipColor)) effect->Repaint(chipColor);
        effect->Play();
    }
}

void Dynamite::Serialize(pugi::xml_node element) const {
    ExtraChipHelper::SerializeColor(element, chipColor);
    element.append_attribute("layer") = _layer;
}

void Dynamite::Deserialize(pugi::xml_node element, Level::SlotContent& entry) {
    ExtraChipHelper::DeserializeColor(element, entry);
    ExtraChipHelper::DeserializeInt(element, "layer", entry);
}

}  // namespace Kestrov::Contents

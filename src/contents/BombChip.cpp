/*
 * Supplies the shared behaviour of bombs: setting off goes through BombBlast, prototype values
 * overwrite the defaults, and the destroying clip is started and awaited separately.
 */
#include "contents/BombChip.h"

#include "contents/BombBlast.h"
#include "field/IContentAnimator.h"

namespace Kestrov::Contents {

void BombChip::Explode() { BombBlast::Explode(this); }

void BombChip::Serialize(pugi::xml_node /*element*/) const {}

void BombChip::Deserialize(pugi::xml_node /*element*/, Level::SlotContent& /*entry*/) {}

void BombChip::Configure(const std::vector<Level::LevelParameter>& values) {
    // A value missing from the list leaves the field as it was, so the default reward of 3 stands.
    if (const Level::LevelParameter* value = Level::LevelParameter::Find(values, "destroyReward"))
        reward = value->Int();
    if (const Level::LevelParameter* value = Level::LevelParameter::Find(values, "destroyingEffect"))
        destroyingEffect = value->Text;
}

Engine::Routine BombChip::WaitForDestroyingClip() {
    auto playing = Engine::WaitWhile([this] {
        // The animator is fetched anew at each check; a null one ends the wait.
        Field::IContentAnimator* clips = animator();
        return clips && clips->IsPlaying("Destroying");
    });
    co_await playing;
}

void BombChip::PlayDestroying() {
    PlaySound("Destroying");
    PlayClip("Destroying");
}

}  // namespace Kestrov::Contents

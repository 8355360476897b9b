#pragma once
// A coloured chip with a countdown of moves: it matches like an ordinary chip and any effective hit
// destroys it at once (1 point). Between moves the dynamite reaction takes one from `layer`; at 0
// it explodes and every move left is spent, so the level is lost unless more moves are bought.
// The "Counter" label under it shows the moves left, the "Warning" object shows while fewer than
// 4 are left.

#include <string>

#include "field/IChip.h"
#include "field/IColored.h"
#include "field/IDestroyable.h"
#include "field/IGenerated.h"
#include "field/IGeneratedWithProbability.h"
#include "field/ILayered.h"
#include "field/INeedToBeSetup.h"
#include "kit/IntRange.h"

namespace Kestrov::Contents {

class Dynamite : public Field::IChip,
                 public Field::IColored,
                 public Field::ILayered,
                 public Field::IDestroyable,
                 public Field::INeedToBeSetup,
                 public Field::IGeneratedWithProbability,
                 public Field::IGenerated {
    KESTROV_COMPONENT(Dynamite)
public:
    static constexpr int kWarningBelow = 4;
    Level::ItemColor chipColor = Level::ItemColor::Unknown;
    int _layer = 7;
    int reward = 1;
    Kit::IntRange randomLayerRange{5, 10};  // Moves a dynamite added during play starts with.
    std::string explosionEffect = "Explosion";
    // What the counter shows and whether the warning is up (kept for the headless programs too).
    int shownCounter = 0;
    bool warningShown = false;
    bool exploded = false;

    Level::ItemColor color() const override { return chipColor; }
    void SetColor(Level::ItemColor value) override { chipColor = value; }
    int GetLayerCount() const override { return 99; }
    int layer() const override { return _layer; }
    void SetLayer(int value) override { _layer = value; }
    // The counter shows `layer`; the warning shows while it is below 4.
    void OnChangeLayer(int value) override;
    int destroyLayerReward() const override { return 0; }
    int destroyReward() const override { return reward; }

    // Any hit that gets through sets the layers to 0 first, so it destroys the dynamite.
    int Hit(const Field::HitContextPtr& hitContext) override;
    // 1 score point, "Destroying" sound and clip.
    Engine::Routine Destroying() override;
    std::vector<std::string> GetAnimationNames() const override { return {"Destroying", "Explosion"}; }
    std::vector<std::string> GetSoundNames() const override { return {"Destroying"}; }
    // "color" and "layer" from the level.
    void OnSetupByContentInfo(Field::Slot* slot, const Level::SlotContent& info) override;
    // A session colour and a layer drawn from `randomLayerRange` (the shared seeded generator).
    void OnSetup(Field::Slot* slot) override;
    // The countdown ran out: the "Explosion" clip, a push of the chips around, the effect.
    void Explosion();
    void Serialize(pugi::xml_node element) const override;
    void Deserialize(pugi::xml_node element, Level::SlotContent& entry) override;
};

}  // namespace Kestrov::Contents

#pragma once
// The wildcard: it keeps the colour it was made with until it is first released; afterwards it is
// Universal, extends any chain and matches every colour. While pressed it takes the colour of the
// chain being drawn (`UpdateColor`, on every change of the chain). The prototype's colour Unknown
// (the shipped one) gives a pearl a colour of the session, as a plain chip gets.

#include <functional>
#include <optional>

#include "contents/BlockerHelper.h"
#include "field/IChip.h"
#include "field/IColored.h"
#include "field/IDestroyable.h"
#include "field/IGenerated.h"
#include "field/IGeneratedWithProbability.h"
#include "field/INeedToBeSetup.h"
#include "field/IShuffled.h"

namespace Kestrov::Contents {

class Pearl : public Field::IChip,
              public Field::IColored,
              public Field::IDestroyable,
              public Field::INeedToBeSetup,
              public Field::IGeneratedWithProbability,
              public Field::IGenerated,
              public Field::IShuffled {
    KESTROV_COMPONENT(Pearl)
public:
    Level::ItemColor startColor = Level::ItemColor::Unknown;  // The prototype's colour.
    Level::ItemColor chipColor = Level::ItemColor::Unknown;
    int reward = 1;

    // The colour of the chain being drawn, set where the chain rule is known (class-wide, per
    // world); while it is empty, or gives none (no chain rule plays), `UpdateColor` leaves the
    // pearl as it is.
    static std::function<std::optional<Level::ItemColor>()>& stackColorSource();

    Level::ItemColor color() const override { return chipColor; }
    void SetColor(Level::ItemColor value) override { chipColor = value; }
    int destroyReward() const override { return reward; }
    bool pressed() const { return listener_.connected(); }

    void OnKill() override;
    // Starts following the chain's colour.
    void OnPress() override;
    // Stops following it and turns Universal.
    void OnUnpress() override;
    // Recolours the pearl with the chain's colour (nothing when no rule draws chains).
    void UpdateColor();
    // Released first (so it stops listening), then "Destroying" sound and clip.
    Engine::Routine Destroying() override;
    std::vector<std::string> GetAnimationNames() const override { return {"Destroying"}; }
    std::vector<std::string> GetSoundNames() const override { return {"Destroying"}; }
    // The prototype's colour; with Unknown there, the cell's colour (the one the session's start gave it).
    void OnSetupByContentInfo(Field::Slot*, const Level::SlotContent& info) override;
    // Added during play it keeps a physical colour it was given, else the prototype's (a session
    // colour for Unknown).
    void OnSetup(Field::Slot* slot) override;
    void Serialize(pugi::xml_node) const override {}
    void Deserialize(pugi::xml_node, Level::SlotContent&) override {}

private:
    void Release();
    BlockerHelper::Listener listener_;
};

}  // namespace Kestrov::Contents

#pragma once
// A coloured lock over a chip, with up to 99 layers: its cell matches by the lock's colour, the chip
// under it never falls (the lock switches its slot's gravity off), and every hit takes a layer. Made
// for the chain rule: while the player's chain presses the lock, its counter shows the layers the
// chain would leave, and at the next hit after the chain is released it loses one layer per plain
// chip of that chain.
//
// The chain is read from the chain source a chain rule installs (`chainSource`); without one, the
// pressed cells stand for the chain.

#include <functional>
#include <vector>

#include "contents/BlockerHelper.h"
#include "engine/Life.h"
#include "engine/TextLabel.h"
#include "field/IBlock.h"
#include "field/IColored.h"
#include "field/IDestroyable.h"
#include "field/ILayered.h"
#include "field/INeedToBeSetup.h"
#include "field/ISounded.h"

namespace Kestrov::Contents {

class LockBlock : public Field::IBlock,
                  public Field::ILayered,
                  public Field::ISounded,
                  public Field::IColored,
                  public Field::IDestroyable,
                  public Field::INeedToBeSetup {
    KESTROV_COMPONENT(LockBlock)
public:
    static constexpr int kMaxLayers = 99;

    // Prototype values.
    int layerReward = 1;  // destroyLayerReward.
    int reward = 1;       // destroyReward.
    int startLayer = 1;   // Layers when the level entry gives none (the prototype's "layer").

    Engine::WeakRef<Engine::TextLabel> counter;  // The child label named "Counter", when there is one.
    int shownCounter = 0;  // What the counter shows (also headless); hidden when `counterHidden`.
    bool counterHidden = false;
    int stack = 0;         // Plain chips of the current chain counted against the lock.
    bool pressed = false;  // The lock is part of the player's current chain.
    int _layer = 1;
    Level::ItemColor _color = Level::ItemColor::Unknown;
    int damage = 0;  // Layers the next hit removes; 0 on creation.

    // The current chain of the chain rule, in drawing order; empty function: the pressed cells.
    static std::function<std::vector<Field::Slot*>()>& chainSource();

    int GetLayerCount() const override { return kMaxLayers; }
    int layer() const override { return _layer; }
    void SetLayer(int value) override { _layer = value; }
    void OnChangeLayer(int layer) override;
    int destroyLayerReward() const override { return layerReward; }
    Level::ItemColor color() const override { return _color; }
    void SetColor(Level::ItemColor value) override { _color = value; }
    int destroyReward() const override { return reward; }

    void Initialize() override;
    void OnKill() override;
    void OnPress() override;
    void OnUnpress() override;
    // One base hit, or `damage` of them after a released chain (summing the points).
    int Hit(const Field::HitContextPtr& context) override;
    // Hides the counter, frees the slot (its block and its gravity) at once, plays "Destroying".
    Engine::Routine Destroying() override;

    // "layer" (1 to 99) and "color"; the slot's gravity goes off.
    void OnSetupByContentInfo(Field::Slot* slot, const Level::SlotContent& info) override;
    void OnSetup(Field::Slot* slot) override;
    // Attributes "color" (the colour's number) and "layer".
    void Serialize(pugi::xml_node element) const override;
    void Deserialize(pugi::xml_node element, Level::SlotContent& entry) override;

    // The layers the release of `chain` takes off the lock when the lock is in it (pressed): one per
    // plain chip of the chain, at least one (a hit), at most the layers it has.
    int LayersTakenBy(const std::vector<Field::Slot*>& chain) const;

private:
    void ShowCounter(int value);
    void HideCounter();
    void OnStackCountChanged();
    void OnReleaseStack(const std::vector<Field::Slot*>& chain);
    static int PlainChips(const std::vector<Field::Slot*>& cells);
    BlockerHelper::Listener stackListener_;
    BlockerHelper::Listener releaseListener_;
};

}  // namespace Kestrov::Contents

#pragma once
// A block of stacked pieces that holds no chip: every hit of its cell, and every chip a match
// destroys in a cell beside it (or in its own), takes one piece off; the last piece destroys it.
// The pieces are the children named "Layer0" .. "Layer<n-1>" of its object (`pieces` of them).

#include "contents/BlockerHelper.h"
#include "field/IBlock.h"
#include "field/IDestroyable.h"
#include "field/ILayered.h"
#include "field/INeedToBeSetup.h"

namespace Kestrov::Contents {

class Sandwich : public Field::IBlock,
                 public Field::ILayered,
                 public Field::IDestroyable,
                 public Field::INeedToBeSetup {
    KESTROV_COMPONENT(Sandwich)
public:
    // Prototype values.
    int pieces = 3;       // Layer pieces of the prototype: the most layers it can have.
    int layerReward = 1;  // destroyLayerReward.
    int reward = 3;       // destroyReward.

    int _layer = 3;

    bool CanItContainChip() const override { return false; }
    int GetLayerCount() const override { return pieces; }
    int layer() const override { return _layer; }
    void SetLayer(int value) override { _layer = value; }
    // Plays "LayerDown" and removes every piece at a position >= `layer`, the last first (a piece's
    // own effect, a child named "Effect", is detached and played).
    void OnChangeLayer(int layer) override;
    int destroyLayerReward() const override { return layerReward; }
    int destroyReward() const override { return reward; }
    bool BreaksBesideMatches() const override { return true; }

    void Initialize() override;
    void OnKill() override;
    // All remaining pieces go.
    Engine::Routine Destroying() override;

    // "layer" (1 to `pieces`); pieces above it are removed at once.
    void OnSetupByContentInfo(Field::Slot* slot, const Level::SlotContent& info) override;
    void OnSetup(Field::Slot*) override {}
    void Serialize(pugi::xml_node element) const override { BlockerHelper::SerializeLayer(element, _layer); }
    void Deserialize(pugi::xml_node element, Level::SlotContent& entry) override {
        BlockerHelper::DeserializeLayer(element, entry);
    }

    // The pieces still shown (children "Layer<i>"), for the front end and tests.
    int PiecesLeft() const;

private:
    void RemovePiecesFrom(int layer);
    void OnPrepareToDestroy(Field::ISlotContent* content);
    BlockerHelper::Listener listener_;
};

}  // namespace Kestrov::Contents

#pragma once
// A modifier with up to 3 layers, cleaned only by matches: a matched solution through a dirt cell
// that also reaches a cleaner cell (one without dirt, or with thinner dirt) takes one layer off each
// dirt cell of it that is dirtier. Direct hits (bombs, boosters) leave it alone.

#include "contents/BlockerHelper.h"
#include "field/IDestroyable.h"
#include "field/ILayered.h"
#include "field/INeedToBeSetup.h"
#include "field/ISlotModifier.h"

namespace Kestrov::Field {
class HitContext;
}

namespace Kestrov::Contents {

class Dirt : public Field::ISlotModifier,
             public Field::ILayered,
             public Field::IDestroyable,
             public Field::INeedToBeSetup {
    KESTROV_COMPONENT(Dirt)
public:
    static constexpr int kMaxLayers = 3;

    // Prototype values.
    int layerReward = 0;  // destroyLayerReward.
    int reward = 3;       // destroyReward.
    int startLayer = 1;   // Layers when the level entry gives none.

    int clean = 0;  // Pending cleanings; 0 on creation.
    int _layer = 1;

    int GetLayerCount() const override { return kMaxLayers; }
    int layer() const override { return _layer; }
    void SetLayer(int value) override { _layer = value; }
    // Plays "LayerDown" and the destroying effect at the dirt.
    void OnChangeLayer(int layer) override;
    int destroyLayerReward() const override { return layerReward; }
    int destroyReward() const override { return reward; }

    void Initialize() override;
    void OnKill() override;
    // One base hit per pending cleaning; nothing without one.
    int Hit(const Field::HitContextPtr& context) override;
    // Plays "Destroying" (sound, then the clip to its end).
    Engine::Routine Destroying() override;

    void OnSetupByContentInfo(Field::Slot* slot, const Level::SlotContent& info) override;
    void OnSetup(Field::Slot*) override {}
    void Serialize(pugi::xml_node element) const override { BlockerHelper::SerializeLayer(element, _layer); }
    void Deserialize(pugi::xml_node element, Level::SlotContent& entry) override {
        BlockerHelper::DeserializeLayer(element, entry);
    }

private:
    void OnHitSolution(Field::HitContext* context);
    BlockerHelper::Listener listener_;
};

}  // namespace Kestrov::Contents

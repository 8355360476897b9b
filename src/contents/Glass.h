#pragma once
// A modifier with 1 to 3 layers under the chip: every hit of its cell without a block takes one
// layer; the last one destroys it. It suits only a level whose collection goal collects this glass.

#include "contents/BlockerHelper.h"
#include "field/IDestroyable.h"
#include "field/ILayered.h"
#include "field/INeedToBeSetup.h"
#include "field/ISlotModifier.h"
#include "session/IGoalExclusive.h"

namespace Kestrov::Contents {

class Glass : public Field::ISlotModifier,
              public Field::ILayered,
              public Field::IDestroyable,
              public Session::IGoalExclusive,
              public Field::INeedToBeSetup {
    KESTROV_COMPONENT(Glass)
public:
    static constexpr int kMaxLayers = 3;
    static constexpr const char* glass_layer_parameter = "Glass_level";

    // Prototype values.
    int layerReward = 0;  // destroyLayerReward.
    int reward = 3;       // destroyReward.
    int startLayer = 1;   // Layers when the level entry gives none.

    int _layer = 1;
    int shownPicture = 0;  // Entry of the layer pictures shown (layer - 1).

    int GetLayerCount() const override { return kMaxLayers; }
    int layer() const override { return _layer; }
    void SetLayer(int value) override { _layer = value; }
    // Plays "LayerDown" and shows the pictures of the new layer.
    void OnChangeLayer(int layer) override;
    int destroyLayerReward() const override { return layerReward; }
    int destroyReward() const override { return reward; }
    Engine::Routine Destroying() override;

    // Only a collection goal whose target is this glass's prototype.
    bool IsCompatibleWithGoal(const Session::ILevelGoal* goal) const override;

    void OnSetupByContentInfo(Field::Slot* slot, const Level::SlotContent& info) override;
    void OnSetup(Field::Slot*) override { shownPicture = _layer - 1; }
    void Serialize(pugi::xml_node element) const override { BlockerHelper::SerializeLayer(element, _layer); }
    void Deserialize(pugi::xml_node element, Level::SlotContent& entry) override {
        BlockerHelper::DeserializeLayer(element, entry);
    }
};

}  // namespace Kestrov::Contents

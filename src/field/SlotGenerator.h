#pragma once
// The generator cell modifier (registry name "Generator"): while the rule is in the Gravity mode and
// its cell is empty, it creates one chip every `delay` seconds - a special chip when one of the
// class-wide tables says so for this cell, else a plain chip (of the next `charge` colour, if any).
//
// Contents
//   class-wide tables   chance and condition controllers per special chip prototype (per world)
//   OnSetupByContentInfo   reads "probability_<name>" and "condition_<name>" for its cell, starts Routine
//   Routine             the generation loop
//   Serialize/Deserialize  its part of the resume record

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Life.h"
#include "engine/Routine.h"
#include "field/GeneratedWithCondition.h"
#include "field/GeneratedWithProbability.h"
#include "field/IDefaultSlotContent.h"
#include "field/INeedToBeSetup.h"
#include "field/ISlotModifier.h"
#include "field/SlotTag.h"
#include "level/ItemColor.h"

namespace Kestrov::Field {

class SlotGenerator : public ISlotModifier, public IDefaultSlotContent, public INeedToBeSetup {
    KESTROV_COMPONENT(SlotGenerator)
public:
    static constexpr const char* registryName = "Generator";

    std::vector<Level::ItemColor> charge;  // Colours of the next plain chips, first entry first.
    std::string chip;                      // A chip prototype name (not used by the generation).
    float delay = 0.2f;                    // Seconds between two generation attempts.

    struct Tables {
        bool initialized = false;
        std::vector<std::pair<Engine::WeakRef<ISlotContent>, std::unique_ptr<GeneratedWithProbability>>>
            probability;
        std::vector<std::pair<Engine::WeakRef<ISlotContent>, std::unique_ptr<GeneratedWithCondition>>>
            condition;
        // Conditions first, then chances, each in registry order: the priority of special chips.
        std::vector<std::pair<Engine::WeakRef<ISlotContent>, GeneratedChipController*>> generatedChips;
    };
    static Tables& tables();
    static void InitializeContent();
    // The plain chip generators make: the first default, coloured chip prototype of the registry.
    static ISlotContent* OrdinaryChipPrototype();

    void Initialize() override;
    void OnSetupByContentInfo(Slot* slot, const Level::SlotContent& info) override;
    void OnSetup(Slot*) override {}
    bool CanBeSetInNewSlot(const Level::LevelDesign& design, const Level::SlotSettings& slot) const override;
    // Its mark in the character view of a design, on the cells IsTagVisible accepts.
    static constexpr SlotTag designTag{'g', 0x2E7D32, 1, "generator"};
    static bool IsTagVisible(const Level::SlotSettings& slotSettings) {
        return slotSettings.HasContent(registryName);
    }

    Engine::Routine Routine();

    void Serialize(pugi::xml_node element) const override;
    void Deserialize(pugi::xml_node element, Level::SlotContent& entry) override;

    // Whether a generator may act now: the session runs, its cell is empty and nothing locks gravity.
    // Switches a waiting rule to Gravity; true when the mode is Gravity.
    static bool ReadyToGenerate(Slot* slot);
};

}  // namespace Kestrov::Field

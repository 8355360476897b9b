#pragma once
// The extended generator (registry name "GeneratorExtended"): creates any content from a weighted
// list of cases. Each parameter of its cell entry holds, as text, one "case" element (a content
// record with a "_weight" parameter); a case's own parameters set the created content up exactly as
// a level cell would.

#include <optional>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "field/INeedToBeSetup.h"
#include "field/ISlotModifier.h"
#include "field/SlotTag.h"
#include "level/SlotContent.h"
#include "level/SlotSettings.h"

namespace Kestrov::Field {

class SlotGeneratorExtended : public ISlotModifier, public INeedToBeSetup {
    KESTROV_COMPONENT(SlotGeneratorExtended)
public:
    static constexpr const char* registryName = "GeneratorExtended";
    static constexpr const char* weight_parameter = "_weight";

    struct Case {
        Level::SlotContent content;
        float weight = 1.0f;
    };
    std::vector<Case> cases;
    float delay = 0.2f;  // Seconds between two generation attempts.

    void OnSetupByContentInfo(Slot* slot, const Level::SlotContent& info) override;
    void OnSetup(Slot*) override {}
    // Its mark in the character view of a design, on the cells IsTagVisible accepts.
    static constexpr SlotTag designTag{'x', 0x00695C, 2, "generator with its own table"};
    static bool IsTagVisible(const Level::SlotSettings& slotSettings) {
        return slotSettings.HasContent(registryName);
    }

    // Parses the "case" element held in a parameter's text; none when the text is not such an element.
    static std::optional<Case> ParseCase(const std::string& text);
    // The case a draw of `r` in [0, total weight] lands on, or null.
    const Case* Pick(float r) const;

    Engine::Routine Routine();

    void Serialize(pugi::xml_node element) const override;
    void Deserialize(pugi::xml_node element, Level::SlotContent& entry) override;
};

}  // namespace Kestrov::Field

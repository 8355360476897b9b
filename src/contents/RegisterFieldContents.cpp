#include "contents/RegisterFieldContents.h"

#include "contents/SimpleChip.h"
#include "field/AntiGravitation.h"
#include "field/Slot.h"
#include "field/SlotGenerator.h"
#include "field/SlotGeneratorExtended.h"
#include "field/Wall.h"
#include "kit/Content.h"

namespace Kestrov::Contents {

void RegisterFieldContents(Kit::Content& registry) {
    registry.CreatePrototype("Slot", "Field")->AddComponent<Field::Slot>();
    registry.CreatePrototype(SimpleChip::registryName, "Chips")->AddComponent<SimpleChip>()->shortName = "C";
    registry.CreatePrototype(Field::SlotGenerator::registryName, "Modifiers")->AddComponent<Field::SlotGenerator>()->shortName = "G";
    registry.CreatePrototype(Field::SlotGeneratorExtended::registryName, "Modifiers")
        ->AddComponent<Field::SlotGeneratorExtended>()
        ->shortName = "GX";
    registry.CreatePrototype("Wall", "Extensions")->AddComponent<Field::Wall>();
    registry.CreatePrototype("AntiGravitation", "Extensions")->AddComponent<Field::AntiGravitation>();
    Kit::Content::Initialize();
}

}  // namespace Kestrov::Contents

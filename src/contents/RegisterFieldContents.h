#pragma once
// Registers the field's prototypes in the content registry: "Slot", "SimpleChip", "Generator",
// "GeneratorExtended", "Wall" and "AntiGravitation". Called once at start-up (and by tests).

namespace Kestrov::Kit {
class Content;
}

namespace Kestrov::Contents {

void RegisterFieldContents(Kit::Content& registry);

}  // namespace Kestrov::Contents

#pragma once
// A mix handed to a chip's own mixing logic: of the two chips, the IMixable one runs (the higher
// GetMixingLogicPriority when both are; the second chip on equal priority) with the other as its
// partner. A pair where neither chip is IMixable is a broken mix table: Prepare logs kNoMixable,
// keeps the message in `error`, and the blast does nothing.

#include <string>

#include "contents/IChipMix.h"

namespace Kestrov::Contents {

class IMixable;

class IMixableChipMix : public IChipMix {
    KESTROV_COMPONENT(IMixableChipMix)
public:
    static constexpr const char* kNoMixable =
        "IMixableChipMix: one of mixed chips must implement IMixable interface";

    Engine::Routine logic;
    std::string error;  // Empty unless Prepare found no mixing logic.

    IMixableChipMix() = default;
    // A copy starts without a chosen logic.
    IMixableChipMix(const IMixableChipMix& other) : IChipMix(other), error(other.error) {}

    // The chip that runs and its partner, as Prepare chooses them (for the two given chips).
    static std::pair<Field::IChip*, Field::IChip*> Choose(Field::IChip* firstChip, Field::IChip* secondChip);

    void Prepare(Field::IChip* firstChip, Field::IChip* secondChip) override;
    Engine::Routine Destroying() override;
};

}  // namespace Kestrov::Contents

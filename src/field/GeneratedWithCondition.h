#pragma once
// An on/off flag per generator cell, combined with the chip kind's own condition.

#include <map>

#include "field/GeneratedChipController.h"

namespace Kestrov::Field {

class IGeneratedWithCondition;

class GeneratedWithCondition : public GeneratedChipController {
public:
    static constexpr const char* keyFormat = "condition_{0}";
    IGeneratedWithCondition* chip = nullptr;  // The prototype; prototypes live as long as the registry.
    std::map<Kit::int2, bool> mask;

    void SetConditionMask(Kit::int2 position, bool enable) { mask[position] = enable; }
    bool GetMask(Kit::int2 position) const {
        auto it = mask.find(position);
        return it != mask.end() && it->second;
    }
    bool CanItBeGenerated(Kit::int2 position) override;
};

}  // namespace Kestrov::Field

#pragma once
// A chance per generator cell: each attempt rolls the platform random source once.

#include <map>

#include "field/GeneratedChipController.h"

namespace Kestrov::Field {

class GeneratedWithProbability : public GeneratedChipController {
public:
    static constexpr const char* keyFormat = "probability_{0}";
    std::map<Kit::int2, float> mask;  // Cell -> chance in [0, 1].

    void SetProbabilityMask(Kit::int2 position, float probability);
    float GetMask(Kit::int2 position) const;
    // A fresh random value in [0, 1) below the cell's chance.
    bool CanItBeGenerated(Kit::int2 position) override;
};

}  // namespace Kestrov::Field

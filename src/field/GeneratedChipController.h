#pragma once
// Decides, per generator cell, whether a special chip kind is produced instead of a plain chip.

#include "kit/int2.h"

namespace Kestrov::Field {

class GeneratedChipController {
public:
    virtual ~GeneratedChipController() = default;
    virtual bool CanItBeGenerated(Kit::int2 position) = 0;
};

}  // namespace Kestrov::Field

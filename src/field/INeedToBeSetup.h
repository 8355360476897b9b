#pragma once
// A content that needs a second pass: with its entry of the level document when the field is
// built, or without one when it is created during play.

#include "level/SlotContent.h"

namespace Kestrov::Field {

class Slot;

class INeedToBeSetup {
public:
    virtual ~INeedToBeSetup() = default;
    virtual void OnSetupByContentInfo(Slot* slot, const Level::SlotContent& info) = 0;
    virtual void OnSetup(Slot* slot) = 0;
};

}  // namespace Kestrov::Field

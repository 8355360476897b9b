#pragma once
// A content that can be destroyed: its own part of the destruction (a resumable routine, run inside
// the content's destruction sequence) and the score it is worth. Whether destruction has begun is
// the content's `destroying()` (ISlotContent).

#include "engine/Routine.h"

namespace Kestrov::Field {

class IDestroyable {
public:
    virtual ~IDestroyable() = default;
    virtual Engine::Routine Destroying() = 0;
    virtual int destroyReward() const = 0;
};

}  // namespace Kestrov::Field

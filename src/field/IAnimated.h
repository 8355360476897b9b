#pragma once
// Marks contents that list their animation clips for the editor (ISlotContent::GetAnimationNames).

namespace Kestrov::Field {

class IAnimated {
public:
    virtual ~IAnimated() = default;
};

}  // namespace Kestrov::Field

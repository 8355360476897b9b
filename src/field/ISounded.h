#pragma once
// Marks contents that list their sounds for the editor (ISlotContent::GetSoundNames).

namespace Kestrov::Field {

class ISounded {
public:
    virtual ~ISounded() = default;
};

}  // namespace Kestrov::Field

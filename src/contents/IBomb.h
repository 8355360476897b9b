#pragma once
// The mark of every bomb. `Explode` sets the bomb off from outside (completion bonus, boosters,
// tests): it hits the bomb's own slot, and the destruction that hit starts runs the blast.

namespace Kestrov::Contents {

class IBomb {
public:
    virtual ~IBomb() = default;
    virtual void Explode() = 0;
};

}  // namespace Kestrov::Contents

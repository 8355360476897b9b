#pragma once
// One heart icon of the lives display. Its picture is fully opaque, except for the heart that refills
// next (lives not full and the player's life count equals `number`): its alpha is the fill of the
// next life, so it fills up as the refill time passes. The front end draws `alpha`.

#include "engine/Component.h"

namespace Kestrov::Profile {

class Heart : public Engine::Component {
    KESTROV_COMPONENT(Heart)

public:
    int number = 0;   // Its position, counted in lives.
    float alpha = 1;  // The picture's alpha, 0 to 1.

protected:
    void Update() override;
};

}  // namespace Kestrov::Profile

#pragma once
// Makes the device's back key (escape on the desktop) click the button on the same object, so a
// panel's close or back button answers the key. One key press clicks one button: when several back
// buttons are on screen, the one enabled last (the panel on top) takes it.

#include "engine/Component.h"

namespace Kestrov::UI {

class AndroidBackButton : public Engine::Component {
    KESTROV_COMPONENT(AndroidBackButton)
protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

}  // namespace Kestrov::UI

#pragma once
// Steps through the supported languages (its two buttons call Select(1) and Select(-1)), wrapping at
// both ends, and asks the labels on screen to refresh.

#include "engine/Component.h"

namespace Kestrov::UI {

class LanguageSelector : public Engine::Component {
    KESTROV_COMPONENT(LanguageSelector)
public:
    void Select(int direction);
};

}  // namespace Kestrov::UI

#pragma once
// What the field asks of a content's sound player: play a named sound once.

#include <string_view>

#include "engine/Component.h"

namespace Kestrov::Field {

class IContentSound : public Engine::Component {
public:
    virtual void Play(std::string_view sound) = 0;
};

}  // namespace Kestrov::Field

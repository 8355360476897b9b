#pragma once
// A button on the level map: the map's tap on it runs OnClick.

#include "engine/Component.h"

namespace Kestrov::Meta {

class IMapButton : public Engine::Component {
public:
    virtual void OnClick() = 0;
};

}  // namespace Kestrov::Meta

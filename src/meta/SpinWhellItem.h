#pragma once
// One segment of the spin wheel: its reward's count ("Count") and icon ("Icon") over a slice
// ("Slice") coloured by the reward's kind (odd and even segments alternate), turned to its place;
// the count's colour and outline follow from the slice's.

#include "engine/Color.h"
#include "engine/Component.h"
#include "meta/SpinWheelAssistant.h"

namespace Kestrov::Meta {

class SpinWhellItem : public Engine::Component {
    KESTROV_COMPONENT(SpinWhellItem)
public:
    int index = 0;
    Engine::Color oddColor = Engine::Color(1.0f, 0.44f, 0.26f, 1);
    Engine::Color evenColor = Engine::Color(1.0f, 0.79f, 0.16f, 1);
    Engine::Color rareColor = Engine::Color(0.26f, 0.65f, 0.96f, 1);
    Engine::Color uniqueColor = Engine::Color(0.67f, 0.28f, 0.74f, 1);
    SpinWheelAssistant::Reward reward;

    void SetInfo(const SpinWheelAssistant::Reward& value);
    // The slice's colour for the reward.
    Engine::Color Background() const;
    // The count's colour over a slice of `background`: lighter, a little further round the hue and
    // paler; its outline darker, a little back round the hue and deeper.
    static Engine::Color CounterColor(Engine::Color background);
    static Engine::Color CounterOutline(Engine::Color background);
};

}  // namespace Kestrov::Meta

/*
 * Dresses a cloned segment for one reward and turns it to its place on the wheel. SetInfo takes
 * the background from the reward's type or position, derives the label colours from it, and skips
 * any child or component that the prototype lacks.
 */
#include "meta/SpinWhellItem.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"

namespace Kestrov::Meta {

Engine::Color SpinWhellItem::Background() const {
    // Rare and Unique override the alternating colours; only Regular falls through to the odd or
    // even choice.
    switch (reward.type) {
        case SpinWheelAssistant::Reward::Type::Unique:
            return uniqueColor;
        case SpinWheelAssistant::Reward::Type::Rare:
            return rareColor;
        case SpinWheelAssistant::Reward::Type::Regular:
            break;
    }
    return index % 2 ? oddColor : evenColor;
}

Engine::Color SpinWhellItem::CounterColor(Engine::Color background) {
    return background.ShiftedHsv(0.05f, -0.4f, 0.4f);
}

Engine::Color SpinWhellItem::CounterOutline(Engine::Color background) {
    return background.ShiftedHsv(-0.05f, 0.2f, -0.3f);
}

void SpinWhellItem::SetInfo(const SpinWheelAssistant::Reward& value) {
    reward = value;
    // Must be set before Background is called, which reads index for the alternation.
    index = value.index;
    Engine::GameObject* object = gameObject();
    const Engine::Color background = Background();
    if (Engine::GameObject* count = object->FindChild("Count"))
        if (auto* label = count->GetComponent<Engine::TextLabel>()) {
            label->text = std::to_string(reward.count);
            label->color = CounterColor(background);
            label->outline = CounterOutline(background);
        }
    if (Engine::GameObject* icon = object->FindChild("Icon"))
        if (auto* picture = icon->GetComponent<Engine::Sprite>(); picture && !reward.icon.empty())
            picture->image = reward.icon;
    if (Engine::GameObject* slice = object->FindChild("Slice"))
        if (auto* picture = slice->GetComponent<Engine::Sprite>()) picture->tint = background;
    // Index 3 is turned to 90 degrees. SpinWheel aims its stops and reads its pointer by this same
    // spacing, so the three have to change together.
    object->localRotation = static_cast<float>(index) * 360.0f / SpinWheelAssistant::itemCount;
}

}  // namespace Kestrov::Meta

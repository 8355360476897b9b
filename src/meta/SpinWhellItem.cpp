#include "meta/SpinWhellItem.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"

namespace Kestrov::Meta {

Engine::Color SpinWhellItem::Background() const {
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

void SpinWhellItem::SetInfo(const SpinWheelAssistant::Reward& value) {
    reward = value;
    index = value.index;
    Engine::GameObject* object = gameObject();
    if (Engine::GameObject* count = object->FindChild("Count"))
        if (auto* label = count->GetComponent<Engine::TextLabel>())
            label->text = std::to_string(reward.count);
    if (Engine::GameObject* icon = object->FindChild("Icon"))
        if (auto* picture = icon->GetComponent<Engine::Sprite>(); picture && !reward.icon.empty())
            picture->image = reward.icon;
    if (Engine::GameObject* slice = object->FindChild("Slice"))
        if (auto* picture = slice->GetComponent<Engine::Sprite>()) picture->tint = Background();
    object->localRotation = static_cast<float>(index) * 360.0f / SpinWheelAssistant::itemCount;
}

}  // namespace Kestrov::Meta

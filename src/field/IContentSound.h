#pragma once
// What the field asks of a content's sound player: play a named sound once.

#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "field/ISlotContent.h"

namespace Kestrov::Field {

class IContentSound : public Engine::Component {
protected:
    // Attaches to the nearest content at or above its object when it awakes, so contents never have
    // to search for their players.
    void OnBeforeAwake() override {
        if (Engine::GameObject* object = gameObject())
            if (auto* content = object->GetComponentInParent<ISlotContent>()) content->AttachSound(this);
    }

public:
    virtual void Play(std::string_view sound) = 0;
};

}  // namespace Kestrov::Field

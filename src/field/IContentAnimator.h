#pragma once
// What the field asks of a content's (or a slot's) animation player: named clips that can be
// started, watched and completed. The presentation layer supplies the player; headless, a content
// has none and every clip counts as missing, so waits on clips end at once.

#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "field/ISlotContent.h"

namespace Kestrov::Field {

class IContentAnimator : public Engine::Component {
protected:
    // Attaches to the nearest content at or above its object when it awakes, so contents never have
    // to search for their players.
    void OnBeforeAwake() override {
        if (Engine::GameObject* object = gameObject())
            if (auto* content = object->GetComponentInParent<ISlotContent>()) content->AttachAnimator(this);
    }

public:
    virtual bool HasClip(std::string_view clip) const = 0;
    // Starts the clip; does nothing when it is missing.
    virtual void Play(std::string_view clip) = 0;
    virtual bool IsPlaying(std::string_view clip) const = 0;
    // Jumps to the clip's end.
    virtual void Complete(std::string_view clip) = 0;
};

}  // namespace Kestrov::Field

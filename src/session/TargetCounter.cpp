#include "session/TargetCounter.h"

#include "field/IContentAnimator.h"
#include "kit/Content.h"
#include "session/ILevelGoal.h"

namespace Kestrov::Session {

void TargetCounter::Awake() {
    if (!animator.get())
        if (auto* player = GetComponent<Field::IContentAnimator>()) animator = player;
}

void TargetCounter::SetGoal(ILevelGoal* goal) { mode = goal; }

void TargetCounter::ShowValue(const std::string& text) { counter = text; }

void TargetCounter::Complete() {
    complete = true;
    counterVisible = false;
    lastClip = kCompleteClip;
    if (auto* player = animator.get()) player->Play(kCompleteClip);
}

Engine::GameObject* TargetCounter::Target() const {
    if (auto* node = nodeTarget.get()) return node;
    return gameObject();
}

template <class T>
T* TargetCounter::Make(const std::string& prototypeName) {
    if (!prototypeName.empty())
        if (auto* prototype = Kit::Content::GetPrototype<T>(prototypeName)) {
            Engine::GameObject* copy = prototype->gameObject()->Clone();
            copy->SetName(prototypeName);
            if (T* made = copy->template GetComponent<T>()) return made;
        }
    auto* object = Engine::GameObject::Create(prototypeName.empty() ? "TargetCounter" : prototypeName);
    return object->AddComponent<T>();
}

template TargetCounter* TargetCounter::Make<TargetCounter>(const std::string&);
template TargetCounterColor* TargetCounter::Make<TargetCounterColor>(const std::string&);

}  // namespace Kestrov::Session

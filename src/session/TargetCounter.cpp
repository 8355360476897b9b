/*
 * Builds the on-screen counters and switches them between showing a value and being done. Make
 * clones a prototype or falls back to a bare object, and goals then call ShowValue or Complete on
 * the result. State goes into plain fields first and reaches the label, tick or animator only if
 * that part exists, so a bare counter still reports correctly.
 */
#include "session/TargetCounter.h"

#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "field/IContentAnimator.h"
#include "kit/Content.h"
#include "level/ItemColorUtils.h"
#include "session/ILevelGoal.h"

namespace Kestrov::Session {

void TargetCounter::Awake() {
    // An animator that is already set is kept; the object is searched only when there is none.
    if (!animator.get())
        if (auto* player = GetComponent<Field::IContentAnimator>()) animator = player;
}

void TargetCounter::SetGoal(ILevelGoal* goal) { mode = goal; }

void TargetCounter::ShowValue(const std::string& value) {
    counter = value;
    if (Engine::TextLabel* text = label.get()) text->SetText(counter);
}

void TargetCounter::Complete() {
    complete = true;
    counterVisible = false;
    lastClip = kCompleteClip;
    if (Engine::TextLabel* text = label.get()) {
        // A label on the counter's own object is emptied; one on a part of it is hidden with it.
        if (text->gameObject() == gameObject()) {
            text->SetText("");
        } else {
            text->gameObject()->SetActive(false);
        }
    }
    if (Engine::GameObject* tick = check.get()) tick->SetActive(true);
    if (auto* player = animator.get()) player->Play(kCompleteClip);
}

Engine::GameObject* TargetCounter::Target() const {
    if (auto* node = nodeTarget.get()) return node;
    return gameObject();
}

// Translates each reference through the clone map, so that a copy writes to its own label and tick
// instead of the prototype's.
void TargetCounter::RemapReferences(const Engine::CloneMap& map) {
    nodeTarget = map.Map(nodeTarget.get());
    label = map.Map(label.get());
    picture = map.Map(picture.get());
    check = map.Map(check.get());
}

void TargetCounterColor::SetColor(Level::ItemColor value) {
    // Recorded before the check below, so the colour is kept even when the picture is not
    // repainted.
    color = value;
    if (colorImagePrefix.empty() || !Level::ItemColorUtils::IsPhysicalColor(value)) return;
    if (Engine::Sprite* sprite = picture.get())
        sprite->image = colorImagePrefix + std::string(Level::ItemColorUtils::Name(value));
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

// The template's body is in this .cpp, so each counter type that callers elsewhere pass to Make
// must be instantiated here. A further type without its own line would fail to link.
template TargetCounter* TargetCounter::Make<TargetCounter>(const std::string&);
template TargetCounterColor* TargetCounter::Make<TargetCounterColor>(const std::string&);

}  // namespace Kestrov::Session

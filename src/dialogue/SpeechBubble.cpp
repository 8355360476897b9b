/*
 * Runs a tutorial bubble: Say sets the text, aims the arrow and arms the tap button, and OnClick,
 * called by the button or by Update, records the tap and disarms it. The button's active flag is
 * part of the state, as waiting() reads it together with `clicked`. Update also stretches the
 * arrow anew between connector and panel, so it follows when either moves. Show and Hide switch
 * the whole object on and off around their clips.
 */
#include "dialogue/SpeechBubble.h"

#include "dialogue/DialogueAnimation.h"

#include <cmath>

#include "dialogue/Character.h"
#include "engine/AnimationPlayer.h"
#include "engine/GameObject.h"
#include "engine/TextLabel.h"
#include "engine/World.h"
#include "kit/Utils.h"
#include "ui/Button.h"
#include "ui/LocalizationAssistant.h"

namespace Kestrov::Dialogues {

namespace {
struct BubbleState {
    bool autoAcknowledge = false;
};
}  // namespace

bool& SpeechBubble::autoAcknowledge() { return Engine::World::Current().State<BubbleState>().autoAcknowledge; }

// Finds the parts by child name; a missing part leaves its reference null, and the other methods
// test for that before use.
void SpeechBubble::Initialize() {
    Engine::GameObject* object = gameObject();
    animator = object->GetComponent<Engine::AnimationPlayer>();
    panel = object->FindChild("Panel");
    arrow = object->FindChild("Arrow");
    Engine::GameObject* box = panel.get();
    Engine::GameObject* text = box ? box->FindChild("Label") : nullptr;
    label = text ? text->GetComponent<Engine::TextLabel>() : nullptr;
    if (Engine::GameObject* hint = box ? box->FindChild("Continue") : nullptr)
        if (auto* hintLabel = hint->GetComponent<Engine::TextLabel>())
            hintLabel->SetText(UI::LocalizationAssistant::Text(kContinueKey));
    clickHandler = object->GetComponentInChildren<UI::Button>(true);
    if (UI::Button* button = clickHandler.get()) {
        // Off until the first Say, so waiting() is false although `clicked` starts out false.
        button->gameObject()->SetActive(false);
        // The handler holds a weak reference, so a click that arrives after the bubble is gone
        // does nothing.
        Engine::WeakRef<SpeechBubble> self(this);
        (void)button->onClick.Connect([self] {
            if (SpeechBubble* bubble = self.get()) bubble->OnClick();
        });
    }
}

void SpeechBubble::Say(const std::string& text, Character* character) {
    if (Engine::TextLabel* text_label = label.get()) text_label->SetText(text);
    CharacterPose* pose = character ? character->currentPose.get() : nullptr;
    Engine::GameObject* connector = pose ? pose->bubbleConnector.get() : nullptr;
    if (Engine::GameObject* arrowObject = arrow.get()) {
        arrowObject->SetActive(connector != nullptr);
        if (connector) {
            // Mirrored towards the speaker: +1 when the arrow lies to the right of the connector.
            const float side = arrowObject->position().x > connector->position().x ? 1.0f : -1.0f;
            // fabs removes the sign left by an earlier Say: a scale of -0.8 with side +1 becomes
            // 0.8, and the size stays the same however often this runs.
            arrowObject->localScale.x = side * std::fabs(arrowObject->localScale.x);
        }
    }
    // Null when there is no speaker, which makes Update leave the arrow alone.
    arrowConnector = connector;
    clicked = false;
    saidAt_ = Engine::World::Current().clock().time();
    if (UI::Button* button = clickHandler.get()) button->gameObject()->SetActive(true);
}

void SpeechBubble::OnClick() {
    clicked = true;
    if (UI::Button* button = clickHandler.get()) button->gameObject()->SetActive(false);
}

bool SpeechBubble::waiting() const {
    const UI::Button* button = clickHandler.get();
    return !clicked && button && button->gameObject()->activeSelf();
}

bool SpeechBubble::AnyWaiting() {
    for (SpeechBubble* bubble : Kit::ILiveContent::GetAll<SpeechBubble>())
        if (bubble->IsShown() && bubble->waiting()) return true;
    return false;
}

bool SpeechBubble::IsShown() const { return gameObject()->activeSelf(); }

bool SpeechBubble::IsAnimating() const {
    const Engine::AnimationPlayer* player = animator.get();
    return player && (player->IsPlaying("Show") || player->IsPlaying("Hide"));
}

Engine::Routine SpeechBubble::Show() {
    // IsShown reads the active flag, so the bubble already counts as shown while it fades in.
    gameObject()->SetActive(true);
    co_await DialogueAnimation::PlayAndWait(animator, "Show");
}

Engine::Routine SpeechBubble::Hide() {
    Engine::WeakRef<SpeechBubble> self(this);
    co_await DialogueAnimation::PlayAndWait(animator, "Hide");
    // The bubble may have been destroyed during the clip, so it is reached through the weak
    // reference.
    if (self) self->gameObject()->SetActive(false);
}

void SpeechBubble::Update() {
    // After a Say at time 10.0 the automatic tap comes in the first update at 10.5 or later, and
    // not while a show or hide clip plays.
    if (autoAcknowledge() && waiting() && !IsAnimating() &&
        Engine::World::Current().clock().time() - saidAt_ >= kReadSeconds)
        OnClick();
    Engine::GameObject* arrowObject = arrow.get();
    Engine::GameObject* connector = arrowConnector.get();
    Engine::GameObject* box = panel.get();
    if (!arrowObject || !connector || !box || !arrowObject->activeSelf()) return;
    // From the speaker's connector to the panel's centre: placed half-way, turned along the line
    // (the picture points up), and as long as the line.
    const Engine::Vector3 from = connector->position();
    const Engine::Vector3 to = box->position();
    const Engine::Vector3 middle{(from.x + to.x) / 2, (from.y + to.y) / 2, to.z};
    arrowObject->SetPosition(middle);
    const Engine::Vector3 local = gameObject()->InverseTransformPoint(from);
    const Engine::Vector3 centre = gameObject()->InverseTransformPoint(to);
    // The vector runs from the panel to the connector. For a speaker straight below it points to
    // -90 degrees, and adding 90 leaves the upward picture unturned.
    arrowObject->localRotation =
        Kit::Utils::Angle(Engine::Vector2{local.x - centre.x, local.y - centre.y}) + 90.0f;
    const float scaleY = gameObject()->lossyScale().y;
    // The distance is in world units but the scale is local, so the parent's scale is divided out:
    // 3 units under a scale of 0.5 need 6. A zero scale would divide by zero, and the arrow then
    // keeps its old length.
    if (scaleY != 0) {
        const float distance = std::hypot(from.x - to.x, from.y - to.y);
        arrowObject->localScale = {arrowObject->localScale.x, distance / scaleY, 1};
    }
}

}  // namespace Kestrov::Dialogues

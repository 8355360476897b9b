/*
 * Speaks a phrase through one speech bubble per world, which the say actions share.
 * OnDialogueStart makes it inactive on the dialogue's canvas, Logic fills it, shows it and waits
 * for a click, and OnDialogueComplete kills it. The speaker is whichever character ActionCharacter
 * has at the corner when the step runs.
 */
#include "dialogue/ActionSay.h"

#include "dialogue/ActionCharacter.h"
#include "dialogue/ActionSettings.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCanvas.h"
#include "dialogue/SpeechBubble.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "kit/Content.h"
#include "ui/LocalizationAssistant.h"

namespace Kestrov::Dialogues {

namespace {
struct SayState {
    Engine::WeakRef<SpeechBubble> bubble;
};
SayState& SayShared() { return Engine::World::Current().State<SayState>(); }

// "\n" in a phrase breaks the line.
std::string WithLineBreaks(std::string phrase) {
    // Two characters become one, so the search goes on just behind the new line break.
    for (size_t at = phrase.find("\\n"); at != std::string::npos; at = phrase.find("\\n", at + 1))
        phrase.replace(at, 2, "\n");
    return phrase;
}
}  // namespace

SpeechBubble* ActionSay::bubble() { return SayShared().bubble.get(); }

std::string ActionSay::PhraseKey(const std::string& keyPath, const std::string& key) {
    return "dialogue/" + keyPath + "/" + key;
}

// A localized phrase is looked up at the moment of the call, under the key path ActionSettings
// then holds: path "intro" and key "hello" give "dialogue/intro/hello". Plain text is returned
// unchanged.
std::string ActionSay::Text() const {
    if (!localized) return text;
    return WithLineBreaks(UI::LocalizationAssistant::Text(PhraseKey(ActionSettings::KeyPath(), key)));
}

void ActionSay::Serialize(pugi::xml_node element) const {
    element.append_attribute("corner") = static_cast<int>(corner);
    WriteBool(element, "localized", localized);
    if (localized)
        element.append_attribute("key") = key.c_str();
    else
        element.append_attribute("text") = text.c_str();
}

Engine::Result<void> ActionSay::Deserialize(pugi::xml_node element) {
    int cornerValue = static_cast<int>(corner);
    if (auto read = ReadInt(element, "corner", cornerValue, 0, 1); !read) return read;
    corner = static_cast<Corner>(cornerValue);
    // This flag must be read first, as it decides whether "key" or "text" is read; the other
    // attribute is ignored.
    ReadBool(element, "localized", localized);
    if (localized) {
        if (pugi::xml_attribute a = element.attribute("key")) key = a.value();
    } else if (pugi::xml_attribute a = element.attribute("text")) {
        text = a.value();
    }
    return Engine::Ok();
}

void ActionSay::OnDialogueStart() {
    if (bubble()) return;
    auto* made = Kit::Content::Emit<SpeechBubble>(bubblePrototype);
    if (!made) return;
    Dialogue* running = dialogue.get();
    DialogueCanvas::Place(*made->gameObject(), running ? running->canvas.get() : nullptr,
                          DialogueCanvas::Anchor::Stretch);
    made->gameObject()->SetActive(false);
    SayShared().bubble = made;
}

Engine::Routine ActionSay::Logic() {
    Engine::WeakRef<SpeechBubble> speech(bubble());
    // Without a bubble the step ends at once instead of waiting for a click that cannot come.
    if (!speech) co_return;
    // The phrase is set before Show, so the bubble never opens with the previous one. The speaker
    // is null when nobody stands at the corner.
    speech->Say(Text(), ActionCharacter::Current(corner));
    if (!speech->IsShown()) co_await speech->Show();
    while (speech && !speech->clicked) co_await Engine::WaitFrame{};
    // The bubble may vanish during the waits, hence the weak reference and the repeated tests.
    if (speech) co_await speech->Hide();
}

void ActionSay::OnDialogueComplete() {
    if (SpeechBubble* speech = bubble()) speech->Kill();
    SayShared().bubble = nullptr;
}

std::vector<ActionInfo::StatePair> ActionSay::GetState() const {
    return {{"Last Speach", GetDetails()}};
}

std::string ActionSay::GetDetails() const {
    // A leading "@" marks a localization key as opposed to literal text, as in "Left: @hello".
    return std::string(CornerName(corner)) + ": " + (localized ? "@" + key : text);
}

}  // namespace Kestrov::Dialogues

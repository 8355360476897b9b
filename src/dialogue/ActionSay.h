#pragma once
// A character speaks: the speech bubble shows a text for the character shown at the action's corner
// (the arrow points at it) and the dialogue waits for the player's tap on it. The text is `text`, or
// with `localized` the phrase of "dialogue/{keyPath}/{key}" (ActionSettings' key path). Element
// "ActionSay": "corner", "localized", then "key" when localized, otherwise "text".

#include "dialogue/ActionInfo.h"

namespace Kestrov::Dialogues {

class SpeechBubble;

class ActionSay : public ActionOf<ActionSay> {
public:
    static constexpr const char* className = "ActionSay";
    static constexpr const char* bubblePrototype = "SpeechBubble";

    Corner corner = Corner::Left;
    bool localized = false;
    std::string key;
    std::string text;

    // The one speech bubble of the running dialogue (per world), or null.
    static SpeechBubble* bubble();
    // The phrase key a localized say reads under a key path.
    static std::string PhraseKey(const std::string& keyPath, const std::string& key);
    // The text this action shows.
    std::string Text() const;

    void Serialize(pugi::xml_node element) const override;
    Engine::Result<void> Deserialize(pugi::xml_node element) override;
    Engine::Routine Logic() override;
    void OnDialogueStart() override;
    void OnDialogueComplete() override;
    std::vector<StatePair> GetState() const override;
    std::string GetDetails() const override;
};

}  // namespace Kestrov::Dialogues

#pragma once
// Shows a character at a screen corner in a pose, changes its pose, or hides the corner's character.
// Every character the script uses is made (hidden) when the dialogue starts, one per prototype and
// corner; the dialogue's end removes them. Element "ActionCharacter": "prefab" (the character
// prototype's name), "corner" (0 left, 1 right), "type" (0 show, 1 hide), "pose".
//
// Show: a different character at the corner hides first; the same one only changes its pose.

#include <map>

#include "dialogue/ActionInfo.h"
#include "engine/Life.h"

namespace Kestrov::Dialogues {

class Character;

class ActionCharacter : public ActionOf<ActionCharacter> {
public:
    static constexpr const char* className = "ActionCharacter";
    enum class ActionType { Show = 0, Hide = 1 };

    std::string prototype;
    Corner corner = Corner::Left;
    ActionType type = ActionType::Show;
    std::string pose;

    // Per world, for the running dialogue: the characters made per corner and prototype name, and
    // the one shown at each corner (null when none).
    static std::map<Corner, std::map<std::string, Engine::WeakRef<Character>>>& characters();
    static std::map<Corner, Engine::WeakRef<Character>>& current();
    static Character* Current(Corner corner);

    void Serialize(pugi::xml_node element) const override;
    Engine::Result<void> Deserialize(pugi::xml_node element) override;
    Engine::Routine Logic() override;
    void OnDialogueStart() override;
    void OnDialogueComplete() override;
    std::vector<StatePair> GetState() const override;
    std::string GetDetails() const override;
};

}  // namespace Kestrov::Dialogues

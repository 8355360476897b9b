#pragma once
// The level's tutorial as the editor changes it: the actions of the "Dialogue" extension's script,
// read and written by the game's own dialogue reader and writer, added (any action class the game
// has), removed, moved and their parameters set. Every change is one step of the editor's history.
//
// A script the game cannot read whole (an element that is no action, an attribute that does not
// read) is not changed: writing it back would lose what could not be read, so every edit fails
// naming the problem until the script is mended.
//
// Parameters are the attributes of an action's element (a delay's duration is the element's text,
// the attribute ""). Each kind of parameter has its way to be changed: booleans flip, choices
// (corner, show or hide, looping) and lists (chip prototypes, characters, poses, phrase keys, key
// paths) step through their values, a duration steps by half a second, cells are toggled on the
// field, texts are set whole.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/ActionInfo.h"
#include "engine/Result.h"
#include "kit/int2.h"

namespace Kestrov::Editor {

class EditorModel;

class DialogueEditor {
public:
    enum class Kind { Bool, Choice, Seconds, Cells, Text, Key, KeyPath, Chip, Character, Pose };
    struct Parameter {
        std::string attribute;  // "" is the element's text.
        Kind kind;
        std::vector<std::string> choices = {};  // A Choice's names of the values 0, 1, ...
    };
    // What lists offer: the English phrase keys ("dialogue/swap/hello" ...), the character prototypes
    // and their poses, the chip prototypes a bomb may drop.
    struct Offers {
        std::set<std::string> phrases;
        std::vector<std::string> characters;
        std::vector<std::string> poses;
        std::vector<std::string> chips;
    };

    explicit DialogueEditor(EditorModel& model) : model_(model) {}
    Offers offers;

    // The parameters of an action class; an error for a class the game does not have.
    static Engine::Result<std::vector<Parameter>> Parameters(std::string_view className);

    bool HasDialogue() const;
    // The script's text ("" without a dialogue) and what it reads as.
    std::string ScriptText() const;
    Dialogues::ActionInfo::Script Read() const;
    // The document lines the actions are written on (one an action), for the checker's problems.
    std::vector<int> ActionLines() const;

    // An action of the class with its defaults at position `at` (at most the count); the dialogue
    // extension is added when the level has none.
    Engine::Result<void> Add(std::string_view className, size_t at);
    Engine::Result<void> Remove(size_t index);
    // One place up (-1) or down (+1).
    Engine::Result<void> Move(size_t index, int delta);
    // Sets one attribute of an action (read by the action, so a value it does not take is an error
    // naming it, and nothing changes).
    Engine::Result<void> Set(size_t index, const std::string& attribute, const std::string& value);
    // A cell into or out of an action's cell list.
    Engine::Result<void> ToggleCell(size_t index, const std::string& attribute, Kit::int2 cell);
    // The next (+1) or previous (-1) value of a parameter that steps.
    Engine::Result<void> Step(size_t index, const Parameter& parameter, int direction);

    // An attribute's value as the action writes it ("" when it writes none).
    std::string Value(size_t index, const std::string& attribute) const;
    // Whether the action writes the attribute now (a say writes "key" or "text", not both).
    bool Writes(size_t index, const std::string& attribute) const;
    // The values a list parameter steps through (phrase keys: those under the script's key path).
    std::vector<std::string> Options(Kind kind) const;
    // The key path the script's speech reads under: its first ActionSettings' (they apply when the
    // dialogue is created), "untitled" without one.
    std::string KeyPath() const;

private:
    template <class Edit>
    Engine::Result<void> Rewrite(Edit edit);

    EditorModel& model_;
};

}  // namespace Kestrov::Editor

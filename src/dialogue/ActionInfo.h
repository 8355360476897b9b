#pragma once
// The base of tutorial actions: one step of a level's dialogue script, read from and written to an
// XML element named after the action's class ("ActionSay", "ActionDelay" ...).
//
// Contents
//   hooks          Logic (the step itself, a routine the dialogue waits for) and the notifications a
//                  running dialogue sends every action: created, start, action start/complete, complete
//   GetState       what the action leaves in force, as (title, value) pairs; GetDetails one line for
//                  the level editor
//   types          every action class by class name (the XML element names), ordered by name
//   Parse / ToXML  one action from its element / its element
//   ParseScript    a whole script: the actions of the root's children, and every problem with the
//                  offset of the element in the script's text (for the checker's line numbers)
//   cell lists     the "(x, y);(x, y)" form of the actions' "slots" attributes
//
// Attributes: booleans are true only for the text "1" and written as 1 or 0; numbers and enumerations
// as decimal numbers; absent attributes keep the defaults. An attribute that does not read (a number
// that is not one, an enumeration value out of range, a cell that is not "(x, y)") leaves the action
// out of the script, and the problem is named.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Life.h"
#include "engine/Result.h"
#include "engine/Routine.h"
#include "kit/int2.h"

namespace Kestrov::Dialogues {

class Dialogue;

// Screen corner of a character or a speech.
enum class Corner { Left = 0, Right = 1 };
std::string_view CornerName(Corner corner);

class ActionInfo {
public:
    using StatePair = std::pair<std::string, std::string>;
    using Factory = std::unique_ptr<ActionInfo> (*)();

    Engine::WeakRef<Dialogue> dialogue;  // The running dialogue, set when it starts.
    std::string name;                    // Display name: "Wait Next Move" for ActionWaitNextMove.

    virtual ~ActionInfo() = default;

    // The class name, which is also the action's XML element name.
    virtual std::string_view ClassName() const = 0;
    virtual void Serialize(pugi::xml_node element) const = 0;
    // Reads the element's attributes over the defaults; an error names the attribute that does not read.
    virtual Engine::Result<void> Deserialize(pugi::xml_node element) = 0;
    // The step itself; the dialogue goes on to the next action once it ends.
    virtual Engine::Routine Logic() = 0;

    virtual void OnDialogueStart() {}
    virtual void OnActionStart(ActionInfo& action) { (void)action; }
    virtual void OnActionComplete(ActionInfo& action) { (void)action; }
    virtual void OnDialogueComplete() {}
    virtual void OnDialogueCreated() {}
    virtual std::vector<StatePair> GetState() const { return {}; }
    virtual std::string GetDetails() const { return {}; }
    // The cells the action names (for the checker); none by default.
    virtual std::vector<Kit::int2> Cells() const { return {}; }
    std::string ToString() const { return name; }

    // Every action class by class name, ordered by name.
    static const std::map<std::string, Factory, std::less<>>& types();
    // A new action of the class with its defaults and its name set; null for an unknown class.
    static std::unique_ptr<ActionInfo> Create(std::string_view className);
    // "ActionWaitNextMove" -> "Wait Next Move": a leading "Action" goes, and a blank goes before
    // every capital letter but the first character.
    static std::string GetName(std::string_view raw);

    // The action an element describes; null when no action class has its name or it does not read.
    static std::unique_ptr<ActionInfo> Parse(pugi::xml_node element);
    // A new child of `parent` named after the action's class, filled by its Serialize.
    static pugi::xml_node ToXML(const ActionInfo& action, pugi::xml_node parent);

    struct ScriptProblem {
        std::ptrdiff_t offset = 0;  // Into the script's text.
        std::string message;
    };
    struct Script {
        std::vector<std::unique_ptr<ActionInfo>> actions;
        std::vector<ScriptProblem> problems;
    };
    // The actions of a script's text (the root's children, in order). Elements that name no action
    // or do not read are left out with a problem each; text that is not XML gives the actions read
    // before the fault (none) and the parser's problem. An empty text is an empty script.
    static Script ParseScript(std::string_view text);
    // The script's text: a root "actions" with one element per action; `linePerAction` puts the
    // root's tags and each action on a line of their own, as the shipped levels' scripts are.
    static std::string WriteScript(const std::vector<std::unique_ptr<ActionInfo>>& actions,
                                   bool linePerAction = false);

    // Cell lists: "(x, y)" forms joined with ";".
    static Engine::Result<std::vector<Kit::int2>> ParseSlots(std::string_view text);
    static std::string FormatSlots(const std::vector<Kit::int2>& slots);

protected:
    // Attribute helpers for Deserialize/Serialize.
    static void ReadBool(pugi::xml_node element, const char* attribute, bool& value);
    static Engine::Result<void> ReadInt(pugi::xml_node element, const char* attribute, int& value, int low,
                                        int high);
    static Engine::Result<void> ReadSlots(pugi::xml_node element, const char* attribute,
                                          std::vector<Kit::int2>& slots);
    static void WriteBool(pugi::xml_node element, const char* attribute, bool value);
    static void WriteSlots(pugi::xml_node element, const char* attribute, const std::vector<Kit::int2>& slots);
};

// A concrete action class: its name and its registration in `types`.
template <class Derived>
class ActionOf : public ActionInfo {
public:
    std::string_view ClassName() const override { return Derived::className; }
};

}  // namespace Kestrov::Dialogues

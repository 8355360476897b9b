/*
 * Reads and changes the dialogue script without keeping a parsed copy between calls. Questions
 * about actions parse the script's text afresh, and attribute values are taken from the XML an
 * action writes, so they travel as strings. Every edit ends in Rewrite, which parses the script,
 * lets a small function change the list of actions, then writes the whole list back through one
 * ChangeDesign call. Toggling a cell and stepping a parameter first ask for the current value,
 * work out the next one and set it. Actions are named by index from 0, so an index holds only
 * until actions are added, removed or moved.
 */
#include "editor/DialogueEditor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <pugixml.hpp>

#include "dialogue/Dialogue.h"
#include "editor/EditorModel.h"

namespace Kestrov::Editor {

namespace {
using Dialogues::ActionInfo;

// Matched against the extension types of the design and also against the type attribute in the
// level's XML text, so both forms must spell it the same way.
constexpr const char* kDialogueType = "Dialogue";
constexpr const char* kPhrasePrefix = "dialogue/";
constexpr float kSecondsStep = 0.5f;

// The pointer goes into design.extensions, so it must not be kept across a change of that list. If
// several extensions have the type, the first one is returned.
const Level::LevelExtensionInfo* FindDialogue(const Level::LevelDesign& design) {
    for (const auto& extension : design.extensions)
        if (extension.type == kDialogueType) return &extension;
    return nullptr;
}

// An action's element, written into a document of its own.
pugi::xml_node WrittenElement(const ActionInfo& action, pugi::xml_document& document) {
    // The node is only a handle into document and owns nothing, so the caller must keep document
    // alive for as long as it uses the node.
    return ActionInfo::ToXML(action, document);
}
}  // namespace

Engine::Result<std::vector<DialogueEditor::Parameter>> DialogueEditor::Parameters(
    std::string_view className) {
    const Parameter corner{"corner", Kind::Choice, {"Left", "Right"}};
    const Parameter slots{"slots", Kind::Cells};
    const Parameter autohide{"autohide", Kind::Bool};
    // Built once, on the first call. The class names are views of string literals, so they outlive
    // the table. The panel shows parameters in the order given here.
    static const std::vector<std::pair<std::string_view, std::vector<Parameter>>> table = {
        {"ActionAddBomb", {{"prefab", Kind::Chip}, slots}},
        {"ActionCharacter",
         {{"prefab", Kind::Character},
          corner,
          {"type", Kind::Choice, {"Show", "Hide"}},
          {"pose", Kind::Pose}}},
        {"ActionDelay", {{"", Kind::Seconds}}},
        {"ActionHelper", {slots, {"looping", Kind::Choice, {"Loop", "PingPong", "Circle"}}, autohide}},
        {"ActionHighlightSlots", {slots, autohide}},
        {"ActionLimitInteraction", {slots, {"disable", Kind::Bool}}},
        {"ActionSay", {corner, {"localized", Kind::Bool}, {"key", Kind::Key}, {"text", Kind::Text}}},
        {"ActionSettings",
         {{"mBooster", Kind::Bool},
          {"sBooster", Kind::Bool},
          {"rollback", Kind::Bool},
          {"hints", Kind::Bool},
          {"keyPath", Kind::KeyPath}}},
        {"ActionWaitNextMove", {{"skip", Kind::Bool}}},
    };
    // Two failures are kept apart: a name the game has no action for, and an action the game has
    // but this table does not list.
    if (ActionInfo::types().find(className) == ActionInfo::types().end())
        return Engine::Error{"\"" + std::string(className) + "\" is no dialogue action"};
    for (const auto& [name, parameters] : table)
        if (name == className) return parameters;
    return Engine::Error{"the editor does not know the parameters of \"" + std::string(className) + "\""};
}

bool DialogueEditor::HasDialogue() const { return FindDialogue(model_.design()) != nullptr; }

// A level without the extension and an extension without the actions parameter both give an empty
// string; HasDialogue tells the two apart.
std::string DialogueEditor::ScriptText() const {
    const Level::LevelExtensionInfo* dialogue = FindDialogue(model_.design());
    if (!dialogue) return {};
    for (const auto& parameter : dialogue->levelParameters)
        if (parameter.name == Dialogues::Dialogue::actionsParameter) return parameter.Text;
    return {};
}

// The caller gets a Script of its own. Changing its actions changes nothing in the level unless
// they are written back, as Rewrite does.
ActionInfo::Script DialogueEditor::Read() const { return ActionInfo::ParseScript(ScriptText()); }

std::vector<int> DialogueEditor::ActionLines() const {
    std::vector<int> lines;
    const std::string text = model_.document().Text();
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size())) return lines;
    pugi::xml_node script;
    for (pugi::xml_node extension : document.document_element().child("extensions").children("exten"))
        if (std::string_view(extension.attribute("type").value()) == kDialogueType)
            for (pugi::xml_node parameter : extension.children("level"))
                if (std::string_view(parameter.attribute("name").value()) ==
                    Dialogues::Dialogue::actionsParameter)
                    script = parameter;
    if (!script) return lines;
    // The text node's offset marks where the script itself begins, which can be lines below the
    // opening tag. A parameter without content falls back to its own element.
    const pugi::xml_node textNode = script.first_child();
    const ptrdiff_t start = textNode ? textNode.offset_debug() : script.offset_debug();
    const int firstLine =
        1 + static_cast<int>(
                std::count(text.begin(), text.begin() + std::min<ptrdiff_t>(start, text.size()), '\n'));
    const std::string actions = script.text().get();
    pugi::xml_document parsed;
    if (!parsed.load_buffer(actions.data(), actions.size())) return lines;
    // Comments and other nodes are passed over, so entry i belongs to the i-th element. That
    // matches the i-th action only when the whole script reads without problems.
    for (pugi::xml_node element : parsed.document_element().children())
        if (element.type() == pugi::node_element) {
            const ptrdiff_t at = std::min<ptrdiff_t>(element.offset_debug(), actions.size());
            lines.push_back(firstLine +
                            static_cast<int>(std::count(actions.begin(), actions.begin() + at, '\n')));
        }
    return lines;
}

// The shared path of all edits. The edit function gets the parsed actions and may refuse; its
// error is then returned before the model is touched, and the changed list is simply dropped. The
// template can be defined here because its only callers are members in this source file.
template <class Edit>
Engine::Result<void> DialogueEditor::Rewrite(Edit edit) {
    ActionInfo::Script script = Read();
    if (!script.problems.empty())
        return Engine::Error{"the dialogue's script does not read (" + script.problems.front().message +
                             "); mend it in the file first, an edit would lose it"};
    if (auto edited = edit(script.actions); !edited) return edited;
    const std::string text = ActionInfo::WriteScript(script.actions, true);
    model_.ChangeDesign([&](Level::LevelDesign& design) {
        auto found = std::find_if(design.extensions.begin(), design.extensions.end(),
                                  [](const auto& extension) { return extension.type == kDialogueType; });
        // The missing extension is added inside the same change as the script, so the two form one
        // change of the design. The iterator is taken again after emplace_back, which may move the
        // vector's storage.
        if (found == design.extensions.end()) {
            design.extensions.emplace_back(kDialogueType);
            found = std::prev(design.extensions.end());
        }
        (*found)[Dialogues::Dialogue::actionsParameter].Text = text;
    });
    return Engine::Ok();
}

// Parameters is asked first, so a class absent from its table is refused before the script is
// parsed, even if ActionInfo could create it.
Engine::Result<void> DialogueEditor::Add(std::string_view className, size_t at) {
    if (auto parameters = Parameters(className); !parameters) return Engine::Error{parameters.error()};
    return Rewrite([&](std::vector<std::unique_ptr<ActionInfo>>& actions) -> Engine::Result<void> {
        std::unique_ptr<ActionInfo> action = ActionInfo::Create(className);
        if (!action) return Engine::Error{"\"" + std::string(className) + "\" is no dialogue action"};
        // A position past the end is brought back to the count: 9 in a list of three actions
        // inserts at 3, which is the end.
        actions.insert(actions.begin() + static_cast<ptrdiff_t>(std::min(at, actions.size())),
                       std::move(action));
        return Engine::Ok();
    });
}

Engine::Result<void> DialogueEditor::Remove(size_t index) {
    return Rewrite([&](std::vector<std::unique_ptr<ActionInfo>>& actions) -> Engine::Result<void> {
        // Indexes count from 0 but messages from 1, as the panel numbers its rows. Index 3 in a
        // list of three is reported as action 4.
        if (index >= actions.size()) return Engine::Error{"there is no action " + std::to_string(index + 1)};
        actions.erase(actions.begin() + static_cast<ptrdiff_t>(index));
        return Engine::Ok();
    });
}

Engine::Result<void> DialogueEditor::Move(size_t index, int delta) {
    return Rewrite([&](std::vector<std::unique_ptr<ActionInfo>>& actions) -> Engine::Result<void> {
        if (index >= actions.size()) return Engine::Error{"there is no action " + std::to_string(index + 1)};
        // Signed arithmetic lets a move up from index 0 give -1, which the range check can see; in
        // size_t it would wrap to a huge number.
        const ptrdiff_t to = static_cast<ptrdiff_t>(index) + delta;
        if (to < 0 || to >= static_cast<ptrdiff_t>(actions.size()))
            return Engine::Error{delta < 0 ? "the first action cannot move up"
                                           : "the last action cannot move down"};
        // This exchanges two actions, which equals a move only for a step of one. A larger delta
        // would not shift the actions in between.
        std::swap(actions[index], actions[static_cast<size_t>(to)]);
        return Engine::Ok();
    });
}

Engine::Result<void> DialogueEditor::Set(size_t index, const std::string& attribute,
                                         const std::string& value) {
    return Rewrite([&](std::vector<std::unique_ptr<ActionInfo>>& actions) -> Engine::Result<void> {
        if (index >= actions.size()) return Engine::Error{"there is no action " + std::to_string(index + 1)};
        // A copy of the action as written, then the one attribute read over it.
        pugi::xml_document written;
        std::unique_ptr<ActionInfo> changed = ActionInfo::Parse(WrittenElement(*actions[index], written));
        if (!changed) return Engine::Error{"the action does not read back"};
        pugi::xml_document one;
        // This element carries nothing but the new value, under the action's own class name, so
        // Deserialize is handed only the change and any error it gives concerns that value.
        pugi::xml_node element = one.append_child(std::string(changed->ClassName()).c_str());
        if (attribute.empty())
            element.text() = value.c_str();
        else
            element.append_attribute(attribute.c_str()) = value.c_str();
        if (auto read = changed->Deserialize(element); !read)
            return Engine::Error{"<" + std::string(changed->ClassName()) + ">: " + read.error()};
        // Reached only once the value has been read, so a refused value never replaces the action
        // in the list.
        actions[index] = std::move(changed);
        return Engine::Ok();
    });
}

// Goes through the attribute's text: parse the list, take the cell out or append it at the end,
// format it and set it. With cells A and B, toggling A leaves B, and toggling A again gives B, A.
Engine::Result<void> DialogueEditor::ToggleCell(size_t index, const std::string& attribute, Kit::int2 cell) {
    auto cells = ActionInfo::ParseSlots(Value(index, attribute));
    if (!cells) return Engine::Error{cells.error()};
    std::vector<Kit::int2> list = std::move(cells).value();
    auto found = std::find(list.begin(), list.end(), cell);
    if (found != list.end())
        list.erase(found);
    else
        list.push_back(cell);
    return Set(index, attribute, ActionInfo::FormatSlots(list));
}

std::string DialogueEditor::Value(size_t index, const std::string& attribute) const {
    const ActionInfo::Script script = Read();
    if (index >= script.actions.size()) return {};
    pugi::xml_document written;
    const pugi::xml_node element = WrittenElement(*script.actions[index], written);
    // Both branches point into memory owned by the written document; the returned string copies
    // the characters before that document is destroyed.
    return attribute.empty() ? element.text().get() : element.attribute(attribute.c_str()).value();
}

// An existing action always counts as writing its text (the empty attribute), even when that text
// is empty. An index past the end writes nothing.
bool DialogueEditor::Writes(size_t index, const std::string& attribute) const {
    const ActionInfo::Script script = Read();
    if (index >= script.actions.size()) return false;
    pugi::xml_document written;
    const pugi::xml_node element = WrittenElement(*script.actions[index], written);
    return attribute.empty() || element.attribute(attribute.c_str());
}

// The search stops at the first ActionSettings even if it writes no keyPath; the result is then an
// empty string, not "untitled".
std::string DialogueEditor::KeyPath() const {
    for (const auto& action : Read().actions)
        if (action->ClassName() == "ActionSettings") {
            pugi::xml_document written;
            return WrittenElement(*action, written).attribute("keyPath").value();
        }
    return "untitled";
}

std::vector<std::string> DialogueEditor::Options(Kind kind) const {
    std::vector<std::string> options;
    switch (kind) {
        // Options are phrase keys relative to the key path: under "swap", the phrase
        // "dialogue/swap/hello" gives "hello". A phrase equal to the bare prefix is left out, as
        // its key would be empty.
        case Kind::Key: {
            const std::string prefix = kPhrasePrefix + KeyPath() + "/";
            for (const std::string& phrase : offers.phrases)
                if (phrase.rfind(prefix, 0) == 0 && phrase.size() > prefix.size())
                    options.push_back(phrase.substr(prefix.size()));
            break;
        }
        case Kind::KeyPath:
            for (const std::string& phrase : offers.phrases) {
                if (phrase.rfind(kPhrasePrefix, 0) != 0) continue;
                // Takes the part between the prefix and the next slash, so "dialogue/swap/hello"
                // gives "swap". Phrases with no further slash or an empty part are skipped, and a
                // path shared by many phrases is listed once.
                const std::string rest = phrase.substr(std::string_view(kPhrasePrefix).size());
                const size_t slash = rest.find('/');
                if (slash == std::string::npos || slash == 0) continue;
                const std::string path = rest.substr(0, slash);
                if (std::find(options.begin(), options.end(), path) == options.end()) options.push_back(path);
            }
            break;
        case Kind::Chip:
            options = offers.chips;
            break;
        case Kind::Character:
            options = offers.characters;
            break;
        case Kind::Pose:
            options = offers.poses;
            break;
        // The other kinds have no list to step through, so they get an empty one.
        default:
            break;
    }
    return options;
}

Engine::Result<void> DialogueEditor::Step(size_t index, const Parameter& parameter, int direction) {
    const std::string value = Value(index, parameter.attribute);
    switch (parameter.kind) {
        case Kind::Bool:
            // Any value other than "1", an absent attribute included, counts as off and becomes
            // "1".
            return Set(index, parameter.attribute, value == "1" ? "0" : "1");
        case Kind::Choice: {
            const int count = static_cast<int>(parameter.choices.size());
            // The remainder of a negative number is negative in C++, so count is added before the
            // second one. From 0 with three choices, a step back gives -1, then 2, the last
            // choice.
            const int next = ((std::atoi(value.c_str()) + direction) % count + count) % count;
            return Set(index, parameter.attribute, std::to_string(next));
        }
        case Kind::Seconds: {
            // The duration stops at zero: 0.2 stepped down would be -0.3 and becomes 0. Text that
            // is no number reads as 0.
            const float seconds =
                std::max(0.0f, std::strtof(value.c_str(), nullptr) + direction * kSecondsStep);
            char text[32];
            // The %g format drops trailing zeros, so the script gets "1.5" and not "1.500000".
            std::snprintf(text, sizeof text, "%g", static_cast<double>(seconds));
            return Set(index, parameter.attribute, text);
        }
        case Kind::Cells:
            return Engine::Error{"cells are picked on the field"};
        case Kind::Text:
            return Engine::Error{"a text is set whole"};
        default: {
            const std::vector<std::string> options = Options(parameter.kind);
            if (options.empty())
                return Engine::Error{parameter.kind == Kind::Key
                                         ? "English.xml has no phrase under \"dialogue/" + KeyPath() + "/\""
                                         : "there is nothing to choose for \"" + parameter.attribute + "\""};
            const auto found = std::find(options.begin(), options.end(), value);
            const int count = static_cast<int>(options.size());
            // A value not in the list takes a place just outside it: a step forward from -1
            // reaches the first option, and a step back from 0 wraps round to the last.
            const int at =
                found == options.end() ? (direction > 0 ? -1 : 0) : static_cast<int>(found - options.begin());
            return Set(index, parameter.attribute,
                       options[static_cast<size_t>(((at + direction) % count + count) % count)]);
        }
    }
}

}  // namespace Kestrov::Editor

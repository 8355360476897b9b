/*
 * Turns script text into actions and back. ParseScript walks the children of the XML root, lets
 * Create pick a factory from the type table by element name, and has the new action's Deserialize
 * read its attributes through the shared Read helpers. WriteScript goes the other way through
 * ToXML and each action's Serialize. Read failures travel as error results, which ParseScript
 * turns into problems with an offset, so one bad element does not stop the rest.
 */
#include "dialogue/ActionInfo.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

#include "dialogue/ActionAddBomb.h"
#include "dialogue/ActionCharacter.h"
#include "dialogue/ActionDelay.h"
#include "dialogue/ActionHelper.h"
#include "dialogue/ActionHighlightSlots.h"
#include "dialogue/ActionLimitInteraction.h"
#include "dialogue/ActionSay.h"
#include "dialogue/ActionSettings.h"
#include "dialogue/ActionWaitNextMove.h"

namespace Kestrov::Dialogues {

std::string_view CornerName(Corner corner) { return corner == Corner::Right ? "Right" : "Left"; }

namespace {
template <class T>
std::unique_ptr<ActionInfo> MakeAction() {
    return std::make_unique<T>();
}
// The table key is the class's own className, the same text ToXML writes through ClassName, so
// written elements find their factory again. Two classes with one className would leave a single
// entry.
template <class T>
std::pair<std::string, ActionInfo::Factory> ActionTypeEntry() {
    return {T::className, &MakeAction<T>};
}

// Returns a view into the caller's text, which must outlive the result. The casts matter because
// std::isspace is undefined for negative char values.
std::string_view TrimmedScriptText(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}
}  // namespace

const std::map<std::string, ActionInfo::Factory, std::less<>>& ActionInfo::types() {
    // Built once; the map is immutable afterwards, so worlds on other threads may share it.
    static const std::map<std::string, Factory, std::less<>> table{
        ActionTypeEntry<ActionAddBomb>(),        ActionTypeEntry<ActionCharacter>(),        ActionTypeEntry<ActionDelay>(),
        ActionTypeEntry<ActionHelper>(),         ActionTypeEntry<ActionHighlightSlots>(),   ActionTypeEntry<ActionLimitInteraction>(),
        ActionTypeEntry<ActionSay>(),            ActionTypeEntry<ActionSettings>(),         ActionTypeEntry<ActionWaitNextMove>(),
    };
    return table;
}

std::unique_ptr<ActionInfo> ActionInfo::Create(std::string_view className) {
    // The table's transparent comparator lets a string_view be looked up without building a
    // std::string.
    auto found = types().find(className);
    if (found == types().end()) return nullptr;
    std::unique_ptr<ActionInfo> action = found->second();
    action->name = GetName(className);
    return action;
}

std::string ActionInfo::GetName(std::string_view raw) {
    if (raw.starts_with("Action")) raw.remove_prefix(6);
    std::string name;
    for (size_t i = 0; i < raw.size(); ++i) {
        // Each capital after the first character gets its own blank, so a run is split too:
        // "ActionXYMove" becomes "X Y Move".
        if (i > 0 && std::isupper(static_cast<unsigned char>(raw[i]))) name += ' ';
        name += raw[i];
    }
    return name;
}

std::unique_ptr<ActionInfo> ActionInfo::Parse(pugi::xml_node element) {
    std::unique_ptr<ActionInfo> action = Create(element.name());
    // The reason for a failure is dropped here; ParseScript calls Create and Deserialize itself to
    // keep it.
    if (!action || !action->Deserialize(element)) return nullptr;
    return action;
}

pugi::xml_node ActionInfo::ToXML(const ActionInfo& action, pugi::xml_node parent) {
    pugi::xml_node element = parent.append_child(std::string(action.ClassName()).c_str());
    action.Serialize(element);
    return element;
}

ActionInfo::Script ActionInfo::ParseScript(std::string_view text) {
    Script script;
    // Blank text is handled before the parser, which would report a missing document element.
    if (TrimmedScriptText(text).empty()) return script;
    pugi::xml_document document;
    // load_buffer copies the text and takes its length, so the view needs no terminating null.
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        // The parser may place a fault at the end of a cut-off text one past its last character.
        const std::ptrdiff_t at = std::min<std::ptrdiff_t>(parsed.offset, static_cast<std::ptrdiff_t>(text.size()));
        script.problems.push_back(
            {at, std::string("the dialogue's actions are not XML (") + parsed.description() + ")"});
        return script;
    }
    // The root's own name is not checked; only its children matter.
    for (pugi::xml_node element : document.document_element().children()) {
        // Text between the elements is skipped without a problem.
        if (element.type() != pugi::node_element) continue;
        std::unique_ptr<ActionInfo> action = Create(element.name());
        if (!action) {
            script.problems.push_back(
                {element.offset_debug(), std::string("<") + element.name() + "> is no dialogue action"});
            continue;
        }
        // A failed action is destroyed at the end of this round, and the loop goes on to the next
        // element.
        if (auto read = action->Deserialize(element); !read) {
            script.problems.push_back({element.offset_debug(), std::string("<") + element.name() + ">: " +
                                                                   read.error()});
            continue;
        }
        script.actions.push_back(std::move(action));
    }
    return script;
}

std::string ActionInfo::WriteScript(const std::vector<std::unique_ptr<ActionInfo>>& actions, bool linePerAction) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("actions");
    for (const auto& action : actions)
        if (action) ToXML(*action, root);
    std::ostringstream out;
    // Raw format adds no indentation or line breaks, and the second flag leaves out the XML
    // declaration. For one action per line the root's tags are therefore written by hand around
    // separately printed children.
    if (!linePerAction) {
        document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
        return out.str();
    }
    out << "<actions>\n";
    for (pugi::xml_node element : root.children()) {
        element.print(out, "", pugi::format_raw | pugi::format_no_declaration);
        out << "\n";
    }
    out << "</actions>";
    return out.str();
}

Engine::Result<std::vector<Kit::int2>> ActionInfo::ParseSlots(std::string_view text) {
    std::vector<Kit::int2> slots;
    while (!TrimmedScriptText(text).empty()) {
        const size_t end = text.find(';');
        // Without a ";" the piece is the whole rest, and the remaining text becomes empty, which
        // ends the loop. Empty pieces are allowed: "(1, 2);;(3, 4);" gives two cells.
        const std::string_view piece = TrimmedScriptText(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (piece.empty()) continue;
        auto cell = Kit::int2::TryParse(piece);
        // The brackets are checked here in addition to TryParse. The piece is not empty at this
        // point, so front and back are valid.
        if (!cell || piece.front() != '(' || piece.back() != ')')
            return Engine::Error{"\"" + std::string(piece.substr(0, 40)) + "\" is no cell \"(x, y)\""};
        slots.push_back(cell.value());
    }
    return slots;
}

std::string ActionInfo::FormatSlots(const std::vector<Kit::int2>& slots) {
    std::string text;
    for (size_t i = 0; i < slots.size(); ++i) text += (i ? ";" : "") + slots[i].ToString();
    return text;
}

void ActionInfo::ReadBool(pugi::xml_node element, const char* attribute, bool& value) {
    if (pugi::xml_attribute a = element.attribute(attribute)) value = std::string_view(a.value()) == "1";
}

Engine::Result<void> ActionInfo::ReadInt(pugi::xml_node element, const char* attribute, int& value, int low,
                                         int high) {
    pugi::xml_attribute a = element.attribute(attribute);
    if (!a) return Engine::Ok();
    const std::string_view text = TrimmedScriptText(a.value());
    int read = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    // The number must fill the whole trimmed text: "1x", "1.5", "+1" and an empty value all fail,
    // as does one too large for int. The caller's value changes only on success.
    if (error != std::errc() || end != text.data() + text.size() || read < low || read > high)
        return Engine::Error{std::string("\"") + attribute + "\" is \"" + std::string(text.substr(0, 40)) +
                             "\", not a whole number from " + std::to_string(low) + " to " +
                             std::to_string(high)};
    value = read;
    return Engine::Ok();
}

Engine::Result<void> ActionInfo::ReadSlots(pugi::xml_node element, const char* attribute,
                                           std::vector<Kit::int2>& slots) {
    pugi::xml_attribute a = element.attribute(attribute);
    if (!a) return Engine::Ok();
    // The list is parsed apart from the member, so an error leaves the old cells in place. A
    // present but empty attribute gives an empty list.
    auto read = ParseSlots(a.value());
    if (!read) return Engine::Error{std::string("\"") + attribute + "\": " + read.error()};
    slots = std::move(read).value();
    return Engine::Ok();
}

void ActionInfo::WriteBool(pugi::xml_node element, const char* attribute, bool value) {
    element.append_attribute(attribute) = value ? "1" : "0";
}

void ActionInfo::WriteSlots(pugi::xml_node element, const char* attribute, const std::vector<Kit::int2>& slots) {
    // An empty list writes no attribute, and reading that element back keeps the default.
    if (!slots.empty()) element.append_attribute(attribute) = FormatSlots(slots).c_str();
}

}  // namespace Kestrov::Dialogues

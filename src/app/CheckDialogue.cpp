/*
 * Checks the script inside a level's dialogue extension and returns findings with lines of the
 * level document. Run parses the script into actions, parses the same text a second time to learn
 * where each action stands, and then walks the actions in order, testing cells, phrase keys, bombs
 * and characters. EnglishPhrases supplies the phrase keys that a caller passes to Run and keeps
 * them in the current world's state.
 */
#include "app/CheckDialogue.h"

#include <algorithm>
#include <optional>

#include "dialogue/ActionAddBomb.h"
#include "dialogue/ActionCharacter.h"
#include "dialogue/ActionInfo.h"
#include "dialogue/ActionSay.h"
#include "dialogue/ActionSettings.h"
#include "dialogue/Dialogue.h"
#include "dialogue/RegisterDialogueContents.h"
#include "engine/World.h"
#include "ui/LocalizationAssistant.h"

namespace Kestrov::App {

namespace {
// Two fields, because "not tried yet" and "tried, but nothing was found" must be told apart.
struct EnglishPhraseKeys {
    bool read = false;
    std::optional<std::set<std::string>> keys;
};
}  // namespace

const std::set<std::string>* CheckDialogue::EnglishPhrases() {
    auto& state = Engine::World::Current().State<EnglishPhraseKeys>();
    // Marked as read before loading, so a missing language file is tried once per world and not
    // again for each dialogue.
    if (!state.read) {
        state.read = true;
        const auto phrases = UI::LocalizationAssistant::Load(UI::SystemLanguage::English);
        if (!phrases.empty()) {
            state.keys.emplace();
            for (const auto& [key, text] : phrases) state.keys->insert(key);
        }
    }
    // The pointer leads into the world's state, so it must not be kept beyond that world.
    return state.keys ? &*state.keys : nullptr;
}

std::vector<CheckDialogue::Finding> CheckDialogue::Run(pugi::xml_node extension, const Level::LineIndex& lines, const Kit::area& field,
                                                       const std::set<Kit::int2>& cells,
                                                       const PrototypeCatalogue& catalogue,
                                                       const std::set<std::string>* phrases) {
    std::vector<Finding> found;
    pugi::xml_node script;
    // When several parameters bear the name, the last one is used.
    for (pugi::xml_node parameter : extension.children("level"))
        if (std::string_view(parameter.attribute("name").value()) == Dialogues::Dialogue::actionsParameter)
            script = parameter;
    if (!script) return found;
    const std::string text = script.text().get();
    // The script's text starts at its text node; its lines follow from the line breaks before an action.
    pugi::xml_node textNode = script.first_child();
    // Line of the level document on which the script's text begins; an empty script falls back to
    // its element.
    const int firstLine = lines.LineAt(textNode ? textNode.offset_debug() : script.offset_debug());
    auto lineAt = [&](std::ptrdiff_t offset) {
        const auto end = text.begin() + std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text.size()));
        return firstLine + static_cast<int>(std::count(text.begin(), end, '\n'));
    };
    auto add = [&](std::ptrdiff_t offset, CheckProblem::Severity severity, std::string message) {
        found.push_back({lineAt(offset), severity, "dialogue: " + std::move(message)});
    };

    Dialogues::ActionInfo::Script read = Dialogues::ActionInfo::ParseScript(text);
    for (const auto& problem : read.problems) add(problem.offset, CheckProblem::Severity::Error, problem.message);

    // Offsets of the actions read, in order: the root's element children, less the ones left out.
    pugi::xml_document document;
    // Must run parallel to `read.actions`: element n that was read has its offset at index n.
    // Elements at which ParseScript reported a problem are skipped, since they are taken to have
    // no action in the list. Both parses use the same `text`, which is what makes the offsets
    // comparable.
    std::vector<std::ptrdiff_t> offsets;
    if (document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8))
        for (pugi::xml_node element : document.document_element().children())
            if (element.type() == pugi::node_element) {
                const std::ptrdiff_t at = element.offset_debug();
                if (std::none_of(read.problems.begin(), read.problems.end(),
                                 [at](const auto& p) { return p.offset == at; }))
                    offsets.push_back(at);
            }

    std::string keyPath = "untitled";  // What ActionSettings leaves when the script sets none.
    bool keyPathSet = false;
    for (size_t i = 0; i < read.actions.size(); ++i) {
        const Dialogues::ActionInfo& action = *read.actions[i];
        // Should there be fewer offsets than actions, the finding falls back to the script's first
        // line.
        const std::ptrdiff_t at = i < offsets.size() ? offsets[i] : 0;
        const std::string what = "<" + std::string(action.ClassName()) + ">";
        for (Kit::int2 cell : action.Cells())
            if (!cells.contains(cell))
                add(at, CheckProblem::Severity::Error,
                    what + " names cell " + cell.ToString() +
                        (field.IsItInclude(cell) ? ", a hole in the field" : ", outside the field"));
        // Only the first settings action changes the key path; later ones are ignored here.
        if (const auto* settings = dynamic_cast<const Dialogues::ActionSettings*>(&action)) {
            // Settings apply when the dialogue is created, so the key path holds from the first speech.
            if (!keyPathSet) keyPath = settings->keyPath;
            keyPathSet = true;
        }
        // Speech that is not localized has no key to look up, and with null `phrases` there is
        // nothing to compare with, so both are passed over.
        if (const auto* say = dynamic_cast<const Dialogues::ActionSay*>(&action); say && say->localized && phrases) {
            const std::string key = Dialogues::ActionSay::PhraseKey(keyPath, say->key);
            if (!phrases->contains(key))
                add(at, CheckProblem::Severity::Error, what + " speaks \"" + key + "\", which English.xml does not have");
        }
        // A bomb action that names no prototype is not reported.
        if (const auto* bomb = dynamic_cast<const Dialogues::ActionAddBomb*>(&action); bomb && !bomb->prototype.empty()) {
            const PrototypeCatalogue::Entry* entry = catalogue.Find(bomb->prototype);
            if (!entry)
                add(at, CheckProblem::Severity::Error, what + " drops \"" + bomb->prototype + "\", which is no prototype");
            else if (entry->kind != PrototypeCatalogue::Kind::Chip)
                add(at, CheckProblem::Severity::Error,
                    what + " drops \"" + bomb->prototype + "\", which is a " +
                        std::string(PrototypeCatalogue::KindName(entry->kind)) + ", not a chip");
        }
        // Only the Show action is tested for its prototype; other character actions pass whatever
        // they name.
        if (const auto* character = dynamic_cast<const Dialogues::ActionCharacter*>(&action);
            character && character->type == Dialogues::ActionCharacter::ActionType::Show &&
            character->prototype != Dialogues::kCharacterPrototype)
            add(at, CheckProblem::Severity::Error,
                what + " shows \"" + character->prototype + "\", which is no character (the game has \"" +
                    Dialogues::kCharacterPrototype + "\")");
    }
    return found;
}

}  // namespace Kestrov::App

// The tutorial's actions changed in the editor: added, removed, moved, their parameters stepped and
// their cells toggled, each change one step of the history and the written script read back by the
// game's dialogue reader as the editor shows it; a script that does not read whole is never
// rewritten; the checker's problems land on the line of the action they are about.

#include <gtest/gtest.h>

#include <functional>

#include "BuildPaths.h"
#include "dialogue/Dialogue.h"
#include "editor/DialogueEditor.h"
#include "editor/DialoguePanel.h"
#include "editor/EditorModel.h"
#include "engine/World.h"
#include "level/LevelDesign.h"

using Kestrov::App::PrototypeCatalogue;
using Kestrov::Dialogues::ActionInfo;
using Kestrov::Editor::DialogueEditor;
using Kestrov::Editor::DialoguePanel;
using Kestrov::Editor::EditorModel;
using Kestrov::Editor::LevelDocument;
using Kestrov::Kit::int2;

namespace {

PrototypeCatalogue DialogueCatalogue() {
    auto catalogue = PrototypeCatalogue::LoadFile(std::string(KESTROV_CONTENT_DIR) + "/prototypes.xml");
    EXPECT_TRUE(catalogue) << catalogue.error();
    return std::move(catalogue).value();
}

// The actions as the game reads them from the document's text: "Class: details" joined by " | ".
std::string ReadBack(const EditorModel& model) {
    auto design = Kestrov::Level::LevelDesign::Parse(model.document().Text());
    EXPECT_TRUE(design) << design.error();
    std::string out;
    for (auto& extension : design.value().extensions) {
        if (extension.type != "Dialogue") continue;
        const auto script =
            ActionInfo::ParseScript(extension[Kestrov::Dialogues::Dialogue::actionsParameter].Text);
        EXPECT_TRUE(script.problems.empty()) << script.problems.front().message;
        for (const auto& action : script.actions)
            out += (out.empty() ? "" : " | ") + std::string(action->ClassName()).substr(6) +
                   (action->GetDetails().empty() ? "" : ": " + action->GetDetails());
    }
    return out;
}

// The part of the read-back list for actions first .. first + count - 1.
std::string Actions(const EditorModel& model, size_t first, size_t count) {
    const std::string all = ReadBack(model);
    std::vector<std::string> parts;
    for (size_t at = 0, next; at <= all.size(); at = next + 3) {
        next = all.find(" | ", at);
        if (next == std::string::npos) next = all.size();
        parts.push_back(all.substr(at, next - at));
    }
    std::string out;
    for (size_t i = first; i < first + count && i < parts.size(); ++i)
        out += (out.empty() ? "" : " | ") + parts[i];
    return out;
}

class DialogueEditorTest : public ::testing::Test {
protected:
    void SetUp() override { world.resources().SetRoot(KESTROV_CONTENT_DIR); }
    Kestrov::Engine::World world{1};
    Kestrov::Engine::WorldScope scope{world};
    PrototypeCatalogue catalogue = DialogueCatalogue();
};

}  // namespace

// Level 1's tutorial: 14 actions, ActionSettings (key path "swap") first.
TEST_F(DialogueEditorTest, EditsAreReadBackByTheGameAndUndoneToTheStartingText) {
    auto document = LevelDocument::Open(std::string(KESTROV_CONTENT_DIR) + "/levels/001.xml");
    ASSERT_TRUE(document) << document.error();
    EditorModel model(std::move(document).value(), catalogue);
    DialogueEditor dialogue(model);
    dialogue.offers.phrases = {"dialogue/swap/goal", "dialogue/swap/hello", "dialogue/swap/swap",
                               "dialogue/ice/hello"};
    const std::string start = model.document().Text();
    ASSERT_EQ(Actions(model, 3, 1), "Say: Left: @hello");
    const auto parameter = [](const char* action, const char* attribute) {
        const auto parameters = DialogueEditor::Parameters(action);
        if (parameters)
            for (const auto& p : parameters.value())
                if (p.attribute == attribute) return p;
        ADD_FAILURE() << action << " has no " << attribute;
        return DialogueEditor::Parameter{attribute, DialogueEditor::Kind::Text};
    };

    struct Case {
        const char* what;
        std::function<Kestrov::Engine::Result<void>()> edit;
        size_t first, count;  // The actions to look at afterwards.
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"a delay added first", [&] { return dialogue.Add("ActionDelay", 0); }, 0, 2,
         "Delay: 1.00 sec. | Settings: boosters off, booster menu off, hints off, texts dialogue/swap, "
         "rolled back"},
        {"its duration stepped", [&] { return dialogue.Step(0, parameter("ActionDelay", ""), 1); }, 0, 1,
         "Delay: 1.50 sec."},
        {"its duration set", [&] { return dialogue.Set(0, "", "2.25"); }, 0, 1, "Delay: 2.25 sec."},
        {"moved down", [&] { return dialogue.Move(0, 1); }, 0, 2,
         "Settings: boosters off, booster menu off, hints off, texts dialogue/swap, rolled back | Delay: "
         "2.25 sec."},
        {"removed", [&] { return dialogue.Remove(1); }, 0, 2,
         "Settings: boosters off, booster menu off, hints off, texts dialogue/swap, rolled back | Delay: "
         "1.00 sec."},
        {"hints switched on", [&] { return dialogue.Step(0, parameter("ActionSettings", "hints"), 1); }, 0, 1,
         "Settings: boosters off, booster menu off, hints on, texts dialogue/swap, rolled back"},
        {"the speech moved to the right",
         [&] { return dialogue.Step(3, parameter("ActionSay", "corner"), 1); }, 3, 1, "Say: Right: @hello"},
        // The keys under "swap", in order: goal, hello, swap.
        {"the next phrase", [&] { return dialogue.Step(3, parameter("ActionSay", "key"), 1); }, 3, 1,
         "Say: Right: @swap"},
        {"the next phrase, round the end", [&] { return dialogue.Step(3, parameter("ActionSay", "key"), 1); },
         3, 1, "Say: Right: @goal"},
        {"a cell added to the highlight",
         [&] {
             return dialogue.ToggleCell(5, "slots", int2{4, 4});
         },
         5, 1, "HighlightSlots: (1, 3);(2, 3);(3, 3);(3, 2);(4, 4)"},
        {"a bomb with cells", [&] { return dialogue.Add("ActionAddBomb", 14); }, 14, 1, "AddBomb: N/A x0"},
        {"its chip", [&] { return dialogue.Set(14, "prefab", "SimpleBomb"); }, 14, 1,
         "AddBomb: SimpleBomb x0"},
        {"its cells",
         [&] {
             return dialogue.ToggleCell(14, "slots", int2{1, 1});
         },
         14, 1, "AddBomb: SimpleBomb x1"},
        {"and one more",
         [&] {
             return dialogue.ToggleCell(14, "slots", int2{2, 1});
         },
         14, 1, "AddBomb: SimpleBomb x2"},
        {"and the first out again",
         [&] {
             return dialogue.ToggleCell(14, "slots", int2{1, 1});
         },
         14, 1, "AddBomb: SimpleBomb x1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto done = c.edit();
        ASSERT_TRUE(done) << done.error();
        EXPECT_EQ(Actions(model, c.first, c.count), c.expected);
    }
    EXPECT_EQ(dialogue.Value(14, "slots"), "(2, 1)");

    // What the game does not take changes nothing, and says what was wrong.
    const std::string before = model.document().Text();
    const struct {
        const char* what;
        std::function<Kestrov::Engine::Result<void>()> edit;
        const char* names;
    } refused[] = {
        {"an unknown class", [&] { return dialogue.Add("ActionDance", 0); },
         "\"ActionDance\" is no dialogue action"},
        {"a duration that is no number", [&] { return dialogue.Set(1, "", "soon"); }, "duration \"soon\""},
        {"a corner out of range", [&] { return dialogue.Set(3, "corner", "7"); }, "\"corner\" is \"7\""},
        {"a cell that is none", [&] { return dialogue.Set(5, "slots", "(1, 2);up"); }, "\"up\" is no cell"},
        {"the first action moved up", [&] { return dialogue.Move(0, -1); }, "cannot move up"},
        {"an action past the end", [&] { return dialogue.Remove(40); }, "no action 41"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        const auto result = r.edit();
        ASSERT_FALSE(result);
        EXPECT_NE(result.error().find(r.names), std::string::npos) << result.error();
        EXPECT_EQ(model.document().Text(), before);
    }

    // Every edit was one step: undone, the very text of the start.
    int steps = 0;
    while (model.Undo()) ++steps;
    EXPECT_EQ(steps, static_cast<int>(cases.size()));
    EXPECT_EQ(model.document().Text(), start);
}

// Every action class the game has can be added, and each of its parameters changes what it writes.
TEST_F(DialogueEditorTest, EveryActionClassIsAddedAndEachParameterChanges) {
    EditorModel model(LevelDocument::New(5, 5), catalogue);
    DialogueEditor dialogue(model);
    dialogue.offers = {{"dialogue/untitled/a", "dialogue/untitled/b", "dialogue/other/c"},
                       {"Kes"},
                       {"Idle", "Wave"},
                       {"SimpleBomb", "SimpleChip"}};
    size_t index = 0;
    for (const auto& [className, factory] : ActionInfo::types()) {
        SCOPED_TRACE(className);
        ASSERT_TRUE(dialogue.Add(className, index));
        const auto parameters = DialogueEditor::Parameters(className);
        ASSERT_TRUE(parameters) << parameters.error();
        for (const auto& parameter : parameters.value()) {
            SCOPED_TRACE(parameter.attribute);
            if (!dialogue.Writes(index, parameter.attribute) &&
                parameter.kind != DialogueEditor::Kind::Cells &&
                parameter.kind != DialogueEditor::Kind::Chip &&
                parameter.kind != DialogueEditor::Kind::Character)
                continue;  // A say's text while it is localized.
            const std::string old = dialogue.Value(index, parameter.attribute);
            Kestrov::Engine::Result<void> changed = Kestrov::Engine::Ok();
            if (parameter.kind == DialogueEditor::Kind::Cells)
                changed = dialogue.ToggleCell(index, parameter.attribute, int2{0, 0});
            else if (parameter.kind == DialogueEditor::Kind::Text)
                changed = dialogue.Set(index, parameter.attribute, "Hello & bye");
            else
                changed = dialogue.Step(index, parameter, 1);
            ASSERT_TRUE(changed) << changed.error();
            EXPECT_NE(dialogue.Value(index, parameter.attribute), old);
        }
        ++index;
    }
    EXPECT_EQ(dialogue.Read().actions.size(), ActionInfo::types().size());
    EXPECT_TRUE(dialogue.Read().problems.empty());
    // The settings' key path stepped from "untitled" to the next path the phrases have.
    EXPECT_EQ(dialogue.KeyPath(), "other");
    EXPECT_FALSE(DialogueEditor::Parameters("ActionDance"));
}

// A script with an element that is no action is never rewritten: the edit fails naming it.
TEST_F(DialogueEditorTest, AScriptThatDoesNotReadIsNotRewritten) {
    EditorModel model(LevelDocument::New(5, 5), catalogue);
    DialogueEditor dialogue(model);
    ASSERT_TRUE(model.ChangeDesign([](Kestrov::Level::LevelDesign& design) {
        design.extensions.emplace_back("Dialogue");
        design.extensions.back()[Kestrov::Dialogues::Dialogue::actionsParameter].Text =
            "<actions>\n<ActionDelay>1</ActionDelay>\n<ActionDance steps=\"3\"/>\n</actions>";
    }));
    const std::string before = model.document().Text();
    const auto added = dialogue.Add("ActionSay", 0);
    ASSERT_FALSE(added);
    EXPECT_NE(added.error().find("<ActionDance> is no dialogue action"), std::string::npos) << added.error();
    EXPECT_EQ(model.document().Text(), before);
    // The checker names it on its line.
    bool found = false;
    for (const auto& problem : model.problems())
        found |= problem.problem.message.find("ActionDance") != std::string::npos &&
                 before.find("ActionDance") != std::string::npos;
    EXPECT_TRUE(found);
}

// The checker's problem with a speech is on the line the editor says that action is written on.
TEST_F(DialogueEditorTest, TheCheckersProblemIsOnTheActionsLine) {
    EditorModel model(LevelDocument::New(5, 5), catalogue);
    DialogueEditor dialogue(model);
    ASSERT_TRUE(dialogue.Add("ActionDelay", 0));
    ASSERT_TRUE(dialogue.Add("ActionHelper", 1));
    ASSERT_TRUE(dialogue.Add("ActionSay", 2));
    ASSERT_TRUE(dialogue.Set(2, "localized", "1"));
    ASSERT_TRUE(dialogue.Set(2, "key", "no-such-phrase"));
    ASSERT_TRUE(dialogue.ToggleCell(1, "slots", int2{9, 9}));
    const std::vector<int> lines = dialogue.ActionLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1] + 1, lines[2]);
    std::vector<int> problemLines;
    for (const auto& problem : model.problems())
        if (problem.problem.message.rfind("dialogue: ", 0) == 0) problemLines.push_back(problem.problem.line);
    EXPECT_EQ(problemLines, (std::vector<int>{lines[1], lines[2]}));
}

// A speech typed in the panel: every key is the text's while it is typed, Backspace takes one off,
// Enter sets it as one step; escape, or a press elsewhere in the panel, leaves it as it was.
TEST_F(DialogueEditorTest, ASpeechIsTypedInThePanel) {
    EditorModel model(LevelDocument::New(7, 7), catalogue);
    DialogueEditor dialogue(model);
    DialoguePanel panel(model, dialogue);
    const Kestrov::Editor::EditorRect area{0, 100, 240, 560};
    const auto click = [&](const Kestrov::Editor::EditorRect& rect) {
        return panel.Click(area, rect.cx(), rect.cy());
    };
    const auto type = [&](const std::string& keys) {
        for (char key : keys) EXPECT_TRUE(panel.Key(key)) << key;
    };
    // ActionSay, three classes back from the first; its text is its third parameter.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(click(DialoguePanel::AddPrevious(area)));
    ASSERT_TRUE(click(DialoguePanel::AddButton(area)));
    ASSERT_EQ(panel.addClass(), "ActionSay");
    EXPECT_FALSE(panel.Key('s'));  // Not typing: the key is the editor's.

    ASSERT_TRUE(click(DialoguePanel::TypeButton(area, 2)));
    EXPECT_TRUE(panel.typing());
    type("Hi tjere\b\b\b\bhere!");
    EXPECT_EQ(dialogue.Value(0, "text"), "");
    const std::string before = model.document().Text();
    type("\n");
    EXPECT_FALSE(panel.typing());
    EXPECT_EQ(dialogue.Value(0, "text"), "Hi there!");
    EXPECT_EQ(panel.status(), "set text");

    // Escape, then a press on another control of the panel: both leave the text.
    ASSERT_TRUE(click(DialoguePanel::TypeButton(area, 2)));
    type(" Bye");
    panel.Back();
    EXPECT_EQ(panel.status(), "text left as it was");
    ASSERT_TRUE(click(DialoguePanel::TypeButton(area, 2)));
    type(" Bye");
    ASSERT_TRUE(click(DialoguePanel::AddNext(area)));
    EXPECT_FALSE(panel.typing());
    EXPECT_EQ(dialogue.Value(0, "text"), "Hi there!");

    // "ok" sets it too; each set is one step of the history.
    ASSERT_TRUE(click(DialoguePanel::TypeButton(area, 2)));
    type("\b");
    ASSERT_TRUE(click(DialoguePanel::TypeButton(area, 2)));
    EXPECT_EQ(dialogue.Value(0, "text"), "Hi there");
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(dialogue.Value(0, "text"), "Hi there!");
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.document().Text(), before);
}

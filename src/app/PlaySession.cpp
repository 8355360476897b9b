/*
 * Builds the level session as a set of components and gives scripts a way to read and steer it.
 * Create registers the game's contents, connects the interface's labels to the running session and
 * adds the level flow last. The remaining functions keep nothing between calls: they look up the
 * current session, the slots and the main camera when asked, so they follow a change of level.
 * Report is the entry for reading and hands some names to Board, Flights and Bombs. It answers
 * "none" where there is nothing to show and an empty text for a name it does not know, a
 * difference the input script relies on.
 */
#include "app/PlaySession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "app/GameContents.h"
#include "app/PlayContentSound.h"
#include "app/PlayFastForward.h"
#include "app/PlayFieldView.h"
#include "app/PlayFirstPassPopup.h"
#include "app/PlayGoalCounters.h"
#include "app/PlayMusicPlayer.h"
#include "app/PlayRulePresentation.h"
#include "app/PrototypeCatalogue.h"
#include "boosters/BoosterAssistant.h"
#include "boosters/BoosterMenu.h"
#include "contents/CollectionEffect.h"
#include "dialogue/DialogueReport.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "field/FieldAssistant.h"
#include "field/IChip.h"
#include "field/IColored.h"
#include "field/FieldPicture.h"
#include "field/Slot.h"
#include "field/SlotMap.h"
#include "kit/Content.h"
#include "level/ItemColorUtils.h"
#include "level/Project.h"
#include "meta/Question.h"
#include "profile/ItemCounter.h"
#include "profile/ProfileAssistant.h"
#include "rules/RulePresentation.h"
#include "rules/ControlAssistant.h"
#include "session/CollectionGoal.h"
#include "session/ColorCollectionGoal.h"
#include "session/Feedback.h"
#include "session/ILevelGoal.h"
#include "session/SessionAssistant.h"
#include "session/SessionInfo.h"
#include "ui/UIActions.h"
#include "ui/UISources.h"

namespace Kestrov::App {

// The order of the steps matters: the content component has to exist before prototypes are
// registered in it, and the flow needs the prototypes. The caller gets the "Session" object; the
// flow lives on an object of its own.
Engine::Result<Engine::GameObject*> PlaySession::Create(Engine::Camera* fieldCamera) {
    Engine::GameObject* scene = Engine::GameObject::Create("Session");
    auto* content = scene->AddComponent<Kit::Content>();
    scene->AddComponent<Field::FieldAssistant>();
    scene->AddComponent<Rules::ControlAssistant>();
    scene->AddComponent<Meta::Question>();
    scene->AddComponent<Session::Feedback>();
    // Every content, rule, goal and bonus with the prototype file's values.
    auto catalogue = PrototypeCatalogue::LoadDefault();
    // Without the catalogue there is nothing to play, so this ends the build, whereas a failed
    // registration below is logged and the build goes on.
    if (!catalogue) return Engine::Error{catalogue.error()};
    if (auto registered = RegisterGameContents(*content, catalogue.value()); !registered)
        Engine::LogWarning("A rule keeps its defaults: " + registered.error());
    // The goals' counters (pictures, numbers, ticks) are the play scene's presentation.
    PlayGoalCounters::RegisterCounters(*content);
    // The contents' sounds, the rules' sounds and the levels' music go to the audio component.
    PlayContentSound::AttachToPrototypes();
    // Called after the contents, the goal counters and the sounds have been registered, so that it
    // finds them all in place.
    Kit::Content::Initialize();
    // The rule's texts (the extra-moves offer) in the player's language, its sounds to the audio.
    Rules::RulePresentation::Install(std::make_unique<PlayRulePresentation>());
    Session::IMusicPlayer::Install(std::make_unique<PlayMusicPlayer>());
    // The field page's labels read the running session.
    UI::UISources::current().session = []() -> std::optional<UI::UISources::SessionView> {
        // Looked up on each call instead of captured, so the reader outlives any one level and
        // gives no value between levels.
        Session::SessionInfo* session = Session::SessionInfo::current();
        // The star scores below come from the design, so a session that has none yet counts as no
        // session.
        if (!session || !session->hasDesign()) return std::nullopt;
        UI::UISources::SessionView view;
        view.score = session->GetScore();
        view.stars = session->GetStarCount();
        view.movesLeft = session->GetMovesCount();
        view.firstStarScore = session->design().firstStarScore;
        view.secondStarScore = session->design().secondStarScore;
        view.thirdStarScore = session->design().thirdStarScore;
        return view;
    };
    // The goals panel's line: what each goal still asks for.
    UI::UISources::current().goalsLeft = []() -> std::optional<std::string> {
        // No value means no running level, while an empty text means a level without goals.
        // Entries are set apart by two spaces, as in "Chips 12  Stone 3".
        Session::SessionInfo* session = Session::SessionInfo::current();
        if (!session || !session->hasDesign()) return std::nullopt;
        std::string text;
        // Counts below zero are shown as 0, so collecting more than was asked does not print a
        // negative number.
        auto add = [&text](std::string_view what, int count) {
            if (!text.empty()) text += "  ";
            text += std::string(what) + " " + std::to_string(std::max(0, count));
        };
        for (const auto& reference : session->GetGoals()) {
            Session::ILevelGoal* goal = reference.get();
            if (!goal) continue;
            // A color goal adds one entry for each of its colors, where the other kinds add a
            // single entry.
            if (auto* colors = dynamic_cast<Session::ColorCollectionGoal*>(goal)) {
                for (const auto& [color, left] : colors->colorTarget)
                    add(Level::ItemColorUtils::Name(color), left);
            } else if (auto* collection = dynamic_cast<Session::CollectionGoal*>(goal)) {
                // A copy, because the name is shortened for display and the goal must keep its
                // real target. "StoneChip" becomes "Stone"; the length test keeps a bare "Chip"
                // from becoming empty.
                std::string name = collection->target;
                if (name == "SimpleChip")
                    name = "Chips";
                else if (name.size() > 4 && name.ends_with("Chip"))
                    name.resize(name.size() - 4);
                add(name, collection->Remaining());
            } else if (goal->IsComplete()) {
                // Goals of other kinds have no count to show here, so they appear by name, with
                // "done" added once they are complete.
                if (!text.empty()) text += "  ";
                text += std::string(Session::ILevelGoal::GetName(goal->TypeName())) + " done";
            } else {
                if (!text.empty()) text += "  ";
                text += Session::ILevelGoal::GetName(goal->TypeName());
            }
        }
        return text;
    };
    auto* view = scene->AddComponent<PlayFieldView>();
    view->camera = fieldCamera;
    // The booster manager runs the boosters chosen on the menus (the window's panels register the
    // "boosters" actions).
    scene->AddComponent<Boosters::BoosterAssistant>();
    // The action table may already hold this entry when a scene is built again, so it is
    // registered once. Words other than "start" are ignored.
    if (!UI::UIActions::Has("boosters"))
        UI::UIActions::Register("boosters", [](const std::string& what) {
            if (what == "start") Boosters::BoosterMenu::StartLevel();
        });
    scene->AddComponent<PlayFastForward>();
    scene->AddComponent<PlayFirstPassPopup>();
    // The flow comes last so it finds every prototype; it takes over the catalogue's hooks. The
    // game keeps the resume record: an attempt interrupted by closing the window goes on at the
    // next start.
    auto* flow = Engine::GameObject::Create("SessionAssistant")->AddComponent<Session::SessionAssistant>();
    flow->save_sessions = true;
    Session::SessionInfo::saveSessions() = true;
    return scene;
}

// Draws the board as text, top row first, with rows joined by '/'. Slots at (0,0) and (1,0)
// holding colors 2 and 3, plus an empty slot at (0,1), give ".#/23".
std::string PlaySession::Board() {
    const Field::SlotMap& slots = Field::Slot::all();
    if (slots.empty()) return "none";
    // Start values far outside any board, so the first slot replaces all four. The test for an
    // empty map has to come first, or these would remain and give a negative width.
    int left = 1 << 20, bottom = 1 << 20, right = -(1 << 20), top = -(1 << 20);
    for (Field::Slot* slot : slots) {
        left = std::min(left, slot->x());
        right = std::max(right, slot->x());
        bottom = std::min(bottom, slot->y());
        top = std::max(top, slot->y());
    }
    const int width = right - left + 1;
    // The rectangle starts as '#', which is what stays wherever the field has no slot.
    std::string rows(static_cast<size_t>(width * (top - bottom + 1)), '#');
    for (Field::Slot* slot : slots) {
        char cell = '.';
        if (Field::IChip* chip = slot->chip()) {
            const auto* colored = dynamic_cast<const Field::IColored*>(chip);
            const int color = colored ? static_cast<int>(colored->color()) : -1;
            // One digit is all a cell has room for, so a chip without a color, or with a color
            // number above 9, becomes '*'.
            cell = color >= 0 && color < 10 ? static_cast<char>('0' + color) : '*';
        }
        // Tested after the chip on purpose: a block hides whatever chip shares its slot.
        if (slot->GetBlock()) cell = 'B';
        // y grows upwards but the text starts at the top, hence top - y. In a board 2 wide with
        // top 1, slot (1,0) lands at 1 * 2 + 1 = 3, the last cell.
        rows[static_cast<size_t>((top - slot->y()) * width + (slot->x() - left))] = cell;
    }
    std::string text;
    for (size_t at = 0; at < rows.size(); at += static_cast<size_t>(width)) {
        if (!text.empty()) text += '/';
        text.append(rows, at, static_cast<size_t>(width));
    }
    return text;
}

// Lists the flying effects as "ITEM X Y COLUMN ROW" joined by ';': the place on screen now, then
// the cell aimed at. An effect that has reached its target is left out.
std::string PlaySession::Flights() {
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera) return "none";
    const Engine::Vector2 screen = Engine::Screen::current().size();
    const auto* project = Level::Project::main();
    // The size of a cell in world units, with a fallback for when no project is loaded. Report
    // uses the same pair, and the two must agree for cells and pixels to match.
    const float cell = project ? project->slot_offset : 0.7f;
    std::string text;
    for (auto* effect : Kit::ILiveContent::GetAll<Contents::CollectionEffect>()) {
        if (!effect->gameObject() || effect->reached()) continue;
        const Engine::Vector2 at = camera->WorldToScreen(effect->gameObject()->position().xy(), screen);
        const Engine::Vector3 aim = effect->TargetPosition();
        char line[160];
        // Rounds down instead of cutting off the fraction, which matters left of and below the
        // origin: with cells of 0.7, an aim at -0.35 is -0.5 cells and belongs to column -1, not
        // 0. A line longer than the buffer is shortened.
        std::snprintf(line, sizeof line, "%s %.1f %.1f %d %d", effect->item.c_str(), at.x, at.y,
                      static_cast<int>(std::floor(aim.x / cell)), static_cast<int>(std::floor(aim.y / cell)));
        if (!text.empty()) text += ";";
        text += line;
    }
    return text.empty() ? "none" : text;
}

// Gives the slots whose chip's object carries the tag "Bomb", as "2,5 4,1", in the order of the
// slot map.
std::string PlaySession::Bombs() {
    std::string text;
    for (Field::Slot* slot : Field::Slot::all()) {
        Field::IChip* chip = slot->chip();
        if (!chip || !chip->gameObject() || chip->gameObject()->tag() != "Bomb") continue;
        if (!text.empty()) text += ' ';
        text += std::to_string(slot->x()) + "," + std::to_string(slot->y());
    }
    return text.empty() ? "none" : text;
}

void PlaySession::Develop(const std::string& command) {
    // The profile's development commands.
    if (command == "unlock" || command == "coins") {
        const char* name = command == "unlock" ? "Unlock all levels" : "Add Coins";
        // The command is found by its label, so the two names above must match the labels in the
        // profile's list exactly; otherwise nothing runs.
        for (const auto& entry : Profile::ProfileAssistant::DebugCommands())
            if (entry.label == name) entry.action();
        // Done after the action so that the item counters pick up the changed amounts.
        Profile::ItemCounter::RefreshAll();
        return;
    }
    auto* flow = Session::SessionAssistant::main();
    // Without a flow there is no level to end, and the command does nothing.
    if (!flow) return;
    if (command == "complete") flow->CompleteTheLevel();
    if (command == "fail") flow->FailTheLevel();
}

std::string PlaySession::Report(const std::string& name) {
    Session::SessionInfo* session = Session::SessionInfo::current();
    if (name == "moves") return session ? std::to_string(session->GetMovesCount()) : "none";
    if (name == "score") return session ? std::to_string(session->GetScore()) : "none";
    // Printed as the number behind the enumeration, so scripts that wait for a mode depend on
    // those numbers staying the same.
    if (name == "mode") return session ? std::to_string(static_cast<int>(session->GetMode())) : "none";
    if (name == "board") return Board();
    if (name == "goals") {
        // Each goal's class and its running state as the resume record keeps it ("CollectionGoal count=5").
        if (!session) return "none";
        std::string out;
        for (const auto& reference : session->GetGoals()) {
            Session::ILevelGoal* goal = reference.get();
            if (!goal) continue;
            // A throwaway document that owns the element and so must live until its attributes are
            // read. Using the goal's own saving keeps this report in step with the resume record;
            // child elements are not printed.
            pugi::xml_document record;
            pugi::xml_node element = record.append_child("goal");
            goal->Serialize(element);
            out += (out.empty() ? "" : "; ") + std::string(goal->TypeName());
            for (pugi::xml_attribute attribute : element.attributes())
                out += " " + std::string(attribute.name()) + "=" + attribute.value();
        }
        return out.empty() ? "none" : out;
    }
    if (name == "flight") return Flights();
    if (name == "flying") {
        const std::string flights = Flights();
        // One flight has no ';' and two have one, hence the + 1. "none" has to be caught first or
        // it would count as one flight.
        return flights == "none" ? "0" : std::to_string(std::count(flights.begin(), flights.end(), ';') + 1);
    }
    if (name == "bombs") return Bombs();
    if (name == "speech") return Dialogues::DialogueReport::Speech();
    if (name == "dialogue") return Dialogues::DialogueReport::State();
    if (name == "hand") return Dialogues::DialogueReport::Hand();
    // Everything below answers "field", so a new name has to be handled above this line.
    if (name != "field") return "";
    const Field::SlotMap& slots = Field::Slot::all();
    Engine::Camera* camera = Engine::Camera::main();
    if (slots.empty() || !camera) return "none";
    int left = 1 << 20, bottom = 1 << 20, right = -(1 << 20), top = -(1 << 20);
    for (Field::Slot* slot : slots) {
        left = std::min(left, slot->x());
        right = std::max(right, slot->x());
        bottom = std::min(bottom, slot->y());
        top = std::max(top, slot->y());
    }
    const auto* project = Level::Project::main();
    const float cell = project ? project->slot_offset : 0.7f;
    const Engine::Vector2 screen = Engine::Screen::current().size();
    // A cell's centre lies half a cell in from its lower left corner: column 0 with cells of 0.7
    // is centred at 0.35. This matches the rounding down in Flights.
    const Engine::Vector2 first = camera->WorldToScreen(
        {(static_cast<float>(left) + 0.5f) * cell, (static_cast<float>(bottom) + 0.5f) * cell}, screen);
    // World units divided by world units per pixel: 0.7 / 0.01 would be 70 pixels a cell.
    const float pixels = cell / camera->UnitsPerPixel(screen);
    char text[96];
    std::snprintf(text, sizeof text, "%d %d %.2f %.2f %.2f", right - left + 1, top - bottom + 1, pixels, first.x,
                  first.y);
    // Then what stands on it, one line a row, top row first (the letters of FieldPicture).
    std::string picture = Field::FieldPicture::Draw();
    // The closing line break goes, so the value does not end in a blank line when the caller
    // prints it.
    if (!picture.empty() && picture.back() == '\n') picture.pop_back();
    return std::string(text) + "\n" + picture;
}

}  // namespace Kestrov::App

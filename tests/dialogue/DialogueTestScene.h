#pragma once
// The play scene built from the shipped content, with a small swap level of our own: a 5 x 5 field of
// fixed colours (no colour shuffle, no match at the start) that carries the tutorial script a test
// gives. The field's three moves: (0, 3)-(1, 3) and (3, 2)-(3, 3) line up cells of row 3 and up
// column 1, (0, 0)-(1, 0) lines up column 1 from the bottom.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/PlayScene.h"
#include "dialogue/ActionSay.h"
#include "dialogue/Dialogue.h"
#include "dialogue/SpeechBubble.h"
#include "engine/World.h"
#include "field/Slot.h"
#include "kit/ILiveContent.h"
#include "level/LevelAssistant.h"
#include "level/LevelDesign.h"
#include "profile/ProfileTestWorld.h"
#include "rules/MatchThreeSwapRule.h"
#include "session/SessionInfo.h"
#include "engine/TextLabel.h"
#include "ui/Button.h"

namespace Kestrov::Dialogues::Testing {

inline std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// The level document around a script (the root element of the actions included).
inline std::string TutorialLevel(const std::string& actions, int moves = 10) {
    static constexpr int kColours[5][5] = {
        {0, 1, 2, 3, 0},  // y = 4 (the top row, with generators)
        {0, 2, 3, 0, 1},  // y = 3
        {2, 0, 0, 1, 2},  // y = 2
        {3, 0, 1, 2, 3},  // y = 1
        {0, 1, 2, 3, 0},  // y = 0
    };
    std::string slots;
    for (int row = 0; row < 5; ++row)
        for (int x = 0; x < 5; ++x) {
            const int y = 4 - row;
            slots += "<slot position=\"(" + std::to_string(x) + ", " + std::to_string(y) + ")\">";
            slots += "<c name=\"SimpleChip\" type=\"0\"><p name=\"color\" value=\"0\" color=\"" +
                     std::to_string(kColours[row][x]) + "\"/></c>";
            if (y == 4) slots += "<c name=\"Generator\" type=\"2\"/>";
            slots += "</slot>";
        }
    return "<level type=\"MatchThreeSwapRule\" bonus=\"AirstrikeBonus\" number=\"1\" deep=\"0\" deepHeight=\"0\" "
           "color=\"4\" r_colors=\"0\" size=\"(5, 5)\" star1=\"10\" star2=\"20\" star3=\"30\" moves=\"" +
           std::to_string(moves) +
           "\" path=\"\" physic=\"\"><parameters/><goals><goal type=\"CollectSimpleChip\">"
           "<param name=\"count\" value=\"900\" color=\"100\"/></goal></goals><extensions>"
           "<exten type=\"Dialogue\"><level name=\"actions\" value=\"0\" color=\"100\">" +
           Escaped("<actions>" + actions + "</actions>") + "</level></exten></extensions><slots>" + slots +
           "</slots></level>";
}

class DialogueSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            Engine::WorldScope scope(world);
            Profile::TrueTime::SetTimeSource(std::make_shared<Profile::Testing::FakeTimeSource>());
        }
        auto built = App::PlayScene::Build(world);
        ASSERT_TRUE(built) << built.error();
        scene = std::move(built).value();
        world.RunFrames(40);
        ASSERT_TRUE(scene->levelsLoaded());
    }

    // Starts the tutorial level with `actions` and runs until its dialogue exists.
    void Start(const std::string& actions, int moves = 10) {
        Engine::WorldScope scope(world);
        auto design = Level::LevelDesign::Parse(TutorialLevel(actions, moves));
        ASSERT_TRUE(design) << design.error();
        Level::LevelDesign::selected() = std::make_shared<Level::LevelDesign>(design.value());
        Level::LevelAssistant::hooks().startSession(Level::LevelDesign::selected());
        ASSERT_TRUE(world.RunUntil([] { return !Kit::ILiveContent::GetAll<Dialogue>().empty(); }, 20));
    }

    Session::SessionInfo& session() const { return *Session::SessionInfo::current(); }
    Rules::MatchThreeSwapRule& rule() const {
        return *dynamic_cast<Rules::MatchThreeSwapRule*>(session().rule());
    }
    bool DialogueRuns() const { return !Kit::ILiveContent::GetAll<Dialogue>().empty(); }
    // The text the bubble waits on, "" when it waits on none.
    static std::string Waiting() {
        SpeechBubble* bubble = ActionSay::bubble();
        return bubble && bubble->IsShown() && bubble->waiting() && bubble->label.get() ? bubble->label->text : "";
    }
    bool RunUntilSpeech(const std::string& text, double seconds = 10) {
        return world.RunUntil([&text] { return Waiting() == text; }, seconds);
    }
    // Taps the bubble's screen-wide button.
    static void Tap() {
        SpeechBubble* bubble = ActionSay::bubble();
        ASSERT_NE(bubble, nullptr);
        ASSERT_NE(bubble->clickHandler.get(), nullptr);
        bubble->clickHandler->Click();
    }
    // Until the player may swap (the rule waits and the session plays).
    bool RunUntilPlayable(double seconds = 20) {
        return world.RunUntil(
            [this] {
                Session::SessionInfo* s = Session::SessionInfo::current();
                return s && s->isPlaying && s->GetMode() == Rules::PlayingMode::Wait && !rule().swaping;
            },
            seconds);
    }
    // Swaps two neighbours as the player's drag does; true when the swap was taken as a move.
    bool Swap(Kit::int2 from, Kit::Side side) {
        const int before = session().GetMovesCount();
        rule().SwapByPlayer(Field::Slot::all().Find(from), side);
        world.RunUntil([this, before] { return session().GetMovesCount() != before || !rule().swaping; }, 3);
        world.RunUntil([this] { return !rule().swaping; }, 3);
        return session().GetMovesCount() != before;
    }

    Engine::World world{7};
    std::optional<App::PlayScene> scene;
};

}  // namespace Kestrov::Dialogues::Testing

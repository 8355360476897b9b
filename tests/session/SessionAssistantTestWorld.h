#pragma once
// A headless world for whole attempts: the field's contents, the swap rule, the goals, the
// completion bonuses, the question dialog, a profile, the page recorder and the session flow.
// Frames advance on the fixed 1/60 s clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contents/RegisterFieldContents.h"
#include "contents/SimpleChip.h"
#include "engine/Collider2D.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/FieldPicture.h"
#include "field/Slot.h"
#include "kit/Content.h"
#include "level/HeadlessPageSwitcher.h"
#include "level/LevelDesign.h"
#include "level/Project.h"
#include "meta/Question.h"
#include "meta/QuestionAnswerer.h"
#include "profile/CurrentUser.h"
#include "profile/ProfileServices.h"
#include "profile/RecordingAnalyticsService.h"
#include "rules/ControlAssistant.h"
#include "rules/MatchThreeSwapRule.h"
#include "session/CompleteBonus.h"
#include "session/Feedback.h"
#include "session/GoalTestWorld.h"
#include "session/HeadlessMusicPlayer.h"
#include "session/RegisterBonusContents.h"
#include "session/SessionAssistant.h"
#include "session/SessionInfo.h"

namespace Kestrov::SessionTests {

// A bomb stand-in: a plain chip (so it takes the colour of what it replaces) whose destruction hits
// the cells around it.
class TestBomb : public Contents::SimpleChip {
    KESTROV_COMPONENT(TestBomb)
public:
    Engine::Routine Destroying() override {
        Field::Slot* here = slot.get();
        if (here) {
            auto context = Field::HitContext::Make(Field::HitReason::BombExplosion);
            for (Kit::Side side : {Kit::Side::Left, Kit::Side::Right, Kit::Side::Top, Kit::Side::Bottom})
                if (Field::Slot* near = Field::Slot::allActive().Find(here->position + side))
                    near->Hit(context);
        }
        co_await Contents::SimpleChip::Destroying();
    }
};

// A level of the swap rule from a picture, top row first: R G B Y plain chips, '.' an empty cell.
// Every cell of the top row carries a generator. Colours are taken as they are.
inline std::string SwapLevel(const std::vector<std::string>& rows, const std::string& goals,
                             const std::string& bonus = "", int moves = 20, int number = 1) {
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows.front().size());
    const std::string letters = "RGBY";
    std::string slots;
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            const char c = rows[static_cast<size_t>(row)][static_cast<size_t>(x)];
            const int y = height - 1 - row;
            slots += "<slot position=\"(" + std::to_string(x) + ", " + std::to_string(y) + ")\">";
            if (c != '.')
                slots += "<c name=\"SimpleChip\" type=\"0\"><p name=\"color\" value=\"0\" color=\"" +
                         std::to_string(letters.find(c)) + "\"/></c>";
            if (row == 0) slots += "<c name=\"Generator\" type=\"2\"/>";
            slots += "</slot>";
        }
    return "<level type=\"MatchThreeSwapRule\" bonus=\"" + bonus + "\" number=\"" + std::to_string(number) +
           "\" deep=\"0\" deepHeight=\"12\" color=\"4\" r_colors=\"0\" size=\"(" + std::to_string(width) +
           ", " + std::to_string(height) + ")\" star1=\"10\" star2=\"20\" star3=\"30\" moves=\"" +
           std::to_string(moves) + "\" path=\"\"><parameters/><goals>" + goals +
           "</goals><extensions/><slots>" + slots + "</slots></level>";
}

// A 5 x 5 field without any three in a row, with moves.
inline std::vector<std::string> Board() { return {"RGBYR", "GBYRG", "RGBYR", "GBYRG", "BRGBY"}; }

class SessionAssistantTestWorld {
public:
    Engine::World world;
    Kit::Content* content = nullptr;
    Level::Project* project = nullptr;
    Field::FieldAssistant* field = nullptr;
    Session::SessionAssistant* flow = nullptr;
    Meta::QuestionAnswerer* answerer = nullptr;
    Level::HeadlessPageSwitcher* pages = nullptr;
    Session::HeadlessMusicPlayer* music = nullptr;
    std::shared_ptr<Profile::CurrentUser> user;
    std::shared_ptr<Profile::RecordingAnalyticsService> analytics =
        std::make_shared<Profile::RecordingAnalyticsService>();

    explicit SessionAssistantTestWorld(uint64_t seed = 5) : world(seed) {
        world.MakeCurrent();
        auto switcher = std::make_unique<Level::HeadlessPageSwitcher>();
        pages = switcher.get();
        Level::PageSwitcher::Install(std::move(switcher));
        auto player = std::make_unique<Session::HeadlessMusicPlayer>();
        music = player.get();
        Session::IMusicPlayer::Install(std::move(player));
        Engine::GameObject* scene = Engine::GameObject::Create("Scene");
        content = scene->AddComponent<Kit::Content>();
        project = scene->AddComponent<Level::Project>();
        field = scene->AddComponent<Field::FieldAssistant>();
        scene->AddComponent<Rules::ControlAssistant>();
        scene->AddComponent<Meta::Question>();
        answerer = scene->AddComponent<Meta::QuestionAnswerer>();
        scene->AddComponent<Session::Feedback>();
        Contents::RegisterFieldContents(*content);
        auto* collider = Kit::Content::GetPrototype("Slot")->AddComponent<Engine::Collider2D>();
        collider->size = {project->slot_offset, project->slot_offset};
        content->CreatePrototype(Rules::MatchThreeSwapRule::kPrototypeName, "Rules")
            ->AddComponent<Rules::MatchThreeSwapRule>();
        content->CreatePrototype("TestBomb", "Chips")->AddComponent<TestBomb>();
        GoalTests::RegisterStandIns(*content);
        Level::LevelParameter bombs("bombTypes");
        bombs.Text = "TestBomb";
        Session::RegisterBonusContents(*content, {{"AirstrikeBonus", "AirstrikeBonus", {}},
                                                  {"AutoPlayBonus", "AutoPlayBonus", {}},
                                                  {"BombsBonus", "BombsBonus", {bombs}},
                                                  {"EmptyBombsBonus", "BombsBonus", {}}});
        Profile::ProfileServices::Current().analytics = analytics;
        user = Profile::CurrentUser::Create();
        Profile::CurrentUser::SetMain(user);
        (*user)[Profile::ItemID::life] = 5;
        // The flow is created last, as in the scene, so it finds every prototype.
        flow = Engine::GameObject::Create("SessionAssistant")->AddComponent<Session::SessionAssistant>();
    }

    Session::SessionInfo* session() const { return Session::SessionInfo::current(); }
    Rules::LevelRule* rule() const { return session() ? session()->rule() : nullptr; }
    Rules::PlayingMode Mode() const { return rule() ? rule()->GetMode() : Rules::PlayingMode::NA; }

    // Starts the level through the flow (without the pre-level booster menu unless asked) and runs
    // until the rule waits for the player.
    void Start(const std::string& document, bool boosterMenu = false) {
        auto design = Level::LevelDesign::Parse(document);
        ASSERT_TRUE(design.ok()) << design.error();
        if (!boosterMenu) {
            auto session = std::make_shared<Session::SessionInfo>(design.value());
            session->settings.sBoostersEnable = false;
            flow->StartSession(session);
        } else {
            flow->StartSession(design.value());
        }
        ASSERT_NE(rule(), nullptr);
        if (!boosterMenu) {
            ASSERT_TRUE(WaitForPlayer()) << Field::FieldPicture::Draw();
        }
    }
    // Makes the session current and builds its field without running the rule; the session counts
    // as playing and the rule as waiting, so stages can be run by hand.
    void Build(const std::string& document) {
        auto design = Level::LevelDesign::Parse(document);
        ASSERT_TRUE(design.ok()) << design.error();
        auto session = std::make_shared<Session::SessionInfo>(design.value());
        Session::SessionInfo::SetCurrent(session);
        Session::CompleteBonus::current() = nullptr;
        ASSERT_NE(rule(), nullptr);
        Engine::RoutineHandle build = field->StartRoutine(field->CreateField());
        ASSERT_TRUE(world.RunUntil([&] { return !world.scheduler().IsRunning(build); }, 10));
        ASSERT_TRUE(field->buildError.empty()) << field->buildError;
        session->isPlaying.Set(true);
        rule()->mode.Set(Rules::PlayingMode::Wait);
    }
    // Lets chips fall and generators refill until the field has been quiet for 0.1 s, as the
    // rule's Gravity mode does, then puts the rule back to waiting.
    bool Settle(double limit = 30) {
        rule()->mode.Set(Rules::PlayingMode::Gravity);
        const double start = world.clock().time();
        double quiet = 0;
        while (world.clock().time() - start < limit) {
            world.Frame();
            quiet = FieldTests::FieldTestWorld::AtRest() && !Field::ISlotContent::IsGravityLocked()
                        ? quiet + world.clock().deltaTime()
                        : 0;
            if (quiet >= 0.1) {
                rule()->mode.Set(Rules::PlayingMode::Wait);
                return true;
            }
        }
        return false;
    }
    // Runs the rule's Bonus stage again and again, with the field settling after every pass, until
    // it gives YouWin; the modes it gave, in order.
    std::vector<Rules::PlayingMode> RunBonusStages(int maxPasses = 20) {
        std::vector<Rules::PlayingMode> given;
        for (int pass = 0; pass < maxPasses; ++pass) {
            auto result = std::make_shared<Rules::PlayingMode>(Rules::PlayingMode::NA);
            auto stage = [](std::shared_ptr<Rules::PlayingMode> out) -> Engine::Routine {
                *out = co_await Session::CompleteBonus::BonusStage();
            };
            Engine::RoutineHandle handle = rule()->StartRoutine(stage(result));
            if (!world.RunUntil([&] { return !world.scheduler().IsRunning(handle); }, 60)) break;
            given.push_back(*result);
            if (*result != Rules::PlayingMode::Gravity || !Settle()) break;
        }
        return given;
    }
    bool WaitForPlayer(double limit = 60) {
        return world.RunUntil(
            [&] { return !rule() || (Mode() == Rules::PlayingMode::Wait && session()->isPlaying); }, limit);
    }
    bool RunToEnd(double limit = 120) {
        return world.RunUntil([&] { return !session()->isPlaying && !rule(); }, limit);
    }
    const Profile::User::LevelStatistic& Statistic(int level) { return user->sessions[level]; }
    int Lives() { return (*user)[Profile::ItemID::life]; }
};

}  // namespace Kestrov::SessionTests

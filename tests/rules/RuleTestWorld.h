#pragma once
// A headless world for playing levels under the swap rule: the field's contents, the rule prototype,
// the input pump, the question dialog with a scripted answerer, a profile, and stand-in goals for
// the goal kinds the shipped levels name. Frames advance on the fixed 1/60 s clock.

#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "contents/RegisterFieldContents.h"
#include "contents/SimpleChip.h"
#include "engine/Collider2D.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/FieldPicture.h"
#include "field/ISlotContent.h"
#include "field/Slot.h"
#include "kit/Content.h"
#include "kit/Utils.h"
#include "level/HeadlessPageSwitcher.h"
#include "level/LevelAssistant.h"
#include "level/LevelDesign.h"
#include "level/Project.h"
#include "meta/Question.h"
#include "meta/QuestionAnswerer.h"
#include "profile/CurrentUser.h"
#include "profile/ItemID.h"
#include "rules/ControlAssistant.h"
#include "rules/HeadlessRulePresentation.h"
#include "rules/MatchThreeSwapRule.h"
#include "rules/RegisterRules.h"
#include "session/Feedback.h"
#include "session/ILevelGoal.h"
#include "session/SessionInfo.h"

namespace Kestrov::RuleTests {

// Stands in for the goal kinds of the shipped levels until they exist: complete when `count`
// contents of the named kind were destroyed ("CollectSimpleChip"), or when the score reached the
// third star ("StarsGoal").
class TestGoal : public Session::ILevelGoal {
    KESTROV_COMPONENT(TestGoal)
public:
    int target = 0;
    int collected = 0;
    bool stars = false;
    Engine::ScopedConnection connection;

    TestGoal() = default;
    TestGoal(const TestGoal& other) : Session::ILevelGoal(other), stars(other.stars) {}

    void SetInfo(const Level::LevelGoalInfo& goalInfo, Session::SessionInfo& session) override {
        Session::ILevelGoal::SetInfo(goalInfo, session);
        if (const auto* count = goalInfo.FindParameter("count")) target = count->Int();
        if (const auto* done = goalInfo.FindParameter("collected")) collected = done->Int();
    }
    void InitializeGoal() override {
        connection = Level::Project::onSlotContentDestroyed().Connect([this](Field::ISlotContent* content) {
            if (content && content->gameObject()->name() == "SimpleChip") ++collected;
        });
    }
    bool IsComplete() override {
        if (stars) return Session::SessionInfo::current()->GetStarCount() >= 3;
        return collected >= target;
    }
    void Serialize(pugi::xml_node element) const override {
        element.append_attribute("count") = target;
        element.append_attribute("collected") = collected;
    }
    void Deserialize(pugi::xml_node element, Level::LevelGoalInfo& goalInfo) const override {
        goalInfo["count"].SetInt(element.attribute("count").as_int());
        goalInfo["collected"].SetInt(element.attribute("collected").as_int());
    }
};

inline std::string ReadText(const std::string& path) {
    auto text = Engine::Resources::ReadFile(path);
    EXPECT_TRUE(text.has_value()) << path;
    return text.value_or("");
}
inline std::string CatalogueLevel(const std::string& file) {
    return ReadText(std::string(KESTROV_CONTENT_DIR) + "/levels/" + file);
}
inline std::string Fixture(const std::string& file) {
    return ReadText(std::string(KESTROV_FIXTURES_DIR) + "/rules/" + file);
}

// A level document from a picture, top row first: R G B Y P O plain chips, U a universal chip, '.'
// an empty cell, ' ' a hole. Every cell of the top row carries a generator. Colours are taken as
// they are (no random mask). `goal` is the goals element's content.
inline std::string PictureLevel(
    const std::vector<std::string>& rows, int moves = 20,
    const std::string& goal =
        "<goal type=\"CollectSimpleChip\"><param name=\"count\" value=\"1000\"/></goal>",
    bool generators = true) {
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows.front().size());
    std::string slots;
    const std::string letters = "RGBYPO";
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            const char c = rows[static_cast<size_t>(row)][static_cast<size_t>(x)];
            if (c == ' ') continue;
            const int y = height - 1 - row;
            slots += "<slot position=\"(" + std::to_string(x) + ", " + std::to_string(y) + ")\">";
            if (c != '.') {
                const int color = c == 'U' ? 102 : static_cast<int>(letters.find(c));
                slots += "<c name=\"SimpleChip\" type=\"0\"><p name=\"color\" value=\"0\" color=\"" +
                         std::to_string(color) + "\"/></c>";
            }
            if (generators && row == 0) slots += "<c name=\"Generator\" type=\"2\"/>";
            slots += "</slot>";
        }
    return "<level type=\"MatchThreeSwapRule\" bonus=\"\" number=\"1\" deep=\"0\" deepHeight=\"12\" "
           "color=\"4\" "
           "r_colors=\"0\" size=\"(" +
           std::to_string(width) + ", " + std::to_string(height) +
           ")\" star1=\"10\" star2=\"20\" star3=\"30\" moves=\"" + std::to_string(moves) +
           "\" path=\"\"><parameters/><goals>" + goal + "</goals><extensions/><slots>" + slots +
           "</slots></level>";
}

class RuleTestWorld {
public:
    Engine::World world;
    Kit::Content* content = nullptr;
    Level::Project* project = nullptr;
    Field::FieldAssistant* field = nullptr;
    Rules::ControlAssistant* control = nullptr;
    Meta::Question* question = nullptr;
    Meta::QuestionAnswerer* answerer = nullptr;
    Session::Feedback* feedback = nullptr;
    Level::HeadlessPageSwitcher* pages = nullptr;
    Rules::HeadlessRulePresentation* presentation = nullptr;
    std::shared_ptr<Profile::CurrentUser> user;
    Level::LevelAssistant* catalogue = nullptr;
    std::shared_ptr<Session::SessionInfo> session;
    Rules::MatchThreeSwapRule* rule = nullptr;
    std::vector<Rules::PlayingMode> announced;  // Every onPlayingModeChanged, until the level ends.
    Engine::Connection modeListener;

    explicit RuleTestWorld(uint64_t seed = 11) : world(seed) {
        world.MakeCurrent();
        auto switcher = std::make_unique<Level::HeadlessPageSwitcher>();
        pages = switcher.get();
        Level::PageSwitcher::Install(std::move(switcher));
        auto headless = std::make_unique<Rules::HeadlessRulePresentation>();
        presentation = headless.get();
        Rules::RulePresentation::Install(std::move(headless));
        Engine::GameObject* scene = Engine::GameObject::Create("Scene");
        content = scene->AddComponent<Kit::Content>();
        project = scene->AddComponent<Level::Project>();
        field = scene->AddComponent<Field::FieldAssistant>();
        control = scene->AddComponent<Rules::ControlAssistant>();
        question = scene->AddComponent<Meta::Question>();
        answerer = scene->AddComponent<Meta::QuestionAnswerer>();
        feedback = scene->AddComponent<Session::Feedback>();
        Contents::RegisterFieldContents(*content);
        // Slots are found under the pointer by their colliders, one cell in size.
        auto* collider = Kit::Content::GetPrototype("Slot")->AddComponent<Engine::Collider2D>();
        collider->size = {project->slot_offset, project->slot_offset};
        EXPECT_TRUE(Rules::RegisterRules(*content).ok());
        // A bomb stand-in: a plain chip whose object carries the "Bomb" tag.
        Engine::GameObject* bomb = content->CreatePrototype("TestBomb", "Chips");
        bomb->AddComponent<Contents::SimpleChip>();
        bomb->SetTag("Bomb");
        content->CreatePrototype("CollectSimpleChip", "Goals")->AddComponent<TestGoal>();
        content->CreatePrototype("StarsGoal", "Goals")->AddComponent<TestGoal>()->stars = true;
        Kit::Content::Initialize();
        user = Profile::CurrentUser::Create();
        Profile::CurrentUser::SetMain(user);
        (*user)[Profile::ItemID::life] = 5;
    }

    // Makes the session from the document (with `prepare` run on it before the rule runs) and
    // plays until the rule first waits for the player.
    template <class Prepare>
    void Start(const std::string& documentText, Prepare prepare) {
        auto design = Level::LevelDesign::Parse(documentText);
        ASSERT_TRUE(design.ok()) << design.error();
        StartDesign(design.value(), prepare);
    }
    // Level `number` of the shipped catalogue (1-based, in the catalogue's order).
    const Level::LevelDesign& CatalogueDesign(int number) {
        if (!catalogue) {
            catalogue = Engine::GameObject::Create("Catalogue")->AddComponent<Level::LevelAssistant>();
            EXPECT_TRUE(world.RunUntil([&] { return catalogue->loaded; }, 30));
        }
        auto design = catalogue->GetDesign(number);
        EXPECT_NE(design, nullptr) << "level " << number;
        return *design;
    }
    void StartCatalogue(int number) {
        StartDesign(CatalogueDesign(number), [](Session::SessionInfo&, Rules::MatchThreeSwapRule&) {});
    }
    template <class Prepare>
    void StartCatalogue(int number, Prepare prepare) {
        StartDesign(CatalogueDesign(number), prepare);
    }
    template <class Prepare>
    void StartDesign(const Level::LevelDesign& design, Prepare prepare) {
        session = std::make_shared<Session::SessionInfo>(design);
        session->settings.sBoostersEnable = false;
        Session::SessionInfo::SetCurrent(session);
        rule = dynamic_cast<Rules::MatchThreeSwapRule*>(session->rule());
        ASSERT_NE(rule, nullptr);
        prepare(*session, *rule);
        modeListener = Level::Project::onPlayingModeChanged().Connect(
            [this](Rules::PlayingMode mode) { announced.push_back(mode); });
        rule->Run();
        ASSERT_TRUE(WaitForPlayer()) << "the level never waited for the player";
    }
    void Start(const std::string& documentText) {
        Start(documentText, [](Session::SessionInfo&, Rules::MatchThreeSwapRule&) {});
    }

    // Makes the session and builds its field without running the rule; the session counts as
    // playing and waiting for the player, so the rule's operations can be called directly.
    void Build(const std::string& documentText) {
        auto design = Level::LevelDesign::Parse(documentText);
        ASSERT_TRUE(design.ok()) << design.error();
        session = std::make_shared<Session::SessionInfo>(design.value());
        Session::SessionInfo::SetCurrent(session);
        rule = dynamic_cast<Rules::MatchThreeSwapRule*>(session->rule());
        ASSERT_NE(rule, nullptr);
        Engine::RoutineHandle build = field->StartRoutine(field->CreateField());
        ASSERT_TRUE(world.RunUntil([&] { return !world.scheduler().IsRunning(build); }, 10));
        ASSERT_TRUE(field->buildError.empty()) << field->buildError;
        session->isPlaying.Set(true);
        rule->mode.Set(Rules::PlayingMode::Wait);
    }
    // Runs a routine of the rule to its end.
    void RunToEnd(Engine::Routine routine, double limit = 10) {
        Engine::RoutineHandle handle = rule->StartRoutine(std::move(routine));
        ASSERT_TRUE(world.RunUntil([&] { return !world.scheduler().IsRunning(handle); }, limit));
    }
    Field::ISlotContent* ContentAt(int x, int y) const {
        Field::Slot* slot = Field::Slot::HasSlot(x, y);
        return slot ? slot->GetCurrentContent() : nullptr;
    }

    Rules::PlayingMode Mode() const {
        return rule && session->rule() ? rule->GetMode() : Rules::PlayingMode::NA;
    }
    // Runs until the rule waits for the player and the input pump has settled (or the level ended).
    bool WaitForPlayer(double limit = 60) {
        const bool waiting = world.RunUntil(
            [&] {
                return !session->rule() ||
                       (rule->GetMode() == Rules::PlayingMode::Wait && session->isPlaying);
            },
            limit);
        if (waiting && session->rule()) world.RunFrames(15);
        return waiting;
    }
    bool Ended() const { return !session->isPlaying && session->rule() == nullptr; }

    Engine::Vector2 CellCenter(Kit::int2 cell) const {
        return Field::FieldAssistant::CellPosition(cell).xy();
    }
    // Presses on a cell, drags one cell towards `side` over three frames and releases.
    void Drag(Kit::int2 cell, Kit::Side side) {
        auto& input = world.input();
        const Engine::Vector2 start = CellCenter(cell);
        const Engine::Vector2 step{Kit::Utils::X(side) * project->slot_offset,
                                   Kit::Utils::Y(side) * project->slot_offset};
        input.PointerDown(start);
        world.Frame();
        input.PointerMove(start + step * 0.3f);
        world.Frame();
        input.PointerMove(start + step);
        world.Frame();
        input.PointerUp(start + step);
        world.Frame();
        // The swap glides for a while; the move is decided when it ends.
        world.RunUntil([&] { return !session->rule() || !rule->swaping; }, 5);
    }
    // Drags the best move the rule knows of; false when there is none.
    bool PlayBestMove() {
        auto moves = rule->FindMoves();
        if (moves.empty()) return false;
        auto best = std::max_element(moves.begin(), moves.end(),
                                     [](const auto& a, const auto& b) { return a.potencial < b.potencial; });
        const Kit::int2 d = best->to - best->from;
        Drag(best->from, d.x > 0 ? Kit::Side::Right : Kit::Side::Top);
        return true;
    }
    std::string Picture() const { return Field::FieldPicture::Draw(); }
};

}  // namespace Kestrov::RuleTests

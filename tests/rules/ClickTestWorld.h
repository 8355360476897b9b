#pragma once
// A headless world for the click rule: the swap rule's test world (contents, rule prototypes, input
// pump, dialog, profile, stand-in goals and the "TestBomb" chip) with the click rule as the level's
// rule, a block and a chip mix that record what reached them, and taps fed through the pointer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field/IBlock.h"
#include "field/IChip.h"
#include "rules/IChipMix.h"
#include "rules/MatchClickRule.h"
#include "rules/RuleTestWorld.h"

namespace Kestrov::RuleTests {

// A block without a colour that nothing destroys: it covers the chip under it.
class TestBlock : public Field::IBlock {
    KESTROV_COMPONENT(TestBlock)
public:
    void Serialize(pugi::xml_node) const override {}
    void Deserialize(pugi::xml_node, Level::SlotContent&) override {}
};

// What the test mixes of a world were given: one entry per activated mix, the prototype names of
// the two chips given to Prepare.
struct MixLog {
    std::vector<std::pair<std::string, std::string>> mixes;
};

// A mix that logs the chips it was given and ends `frames` frames after it was activated.
class TestMix : public Rules::IChipMix {
    KESTROV_COMPONENT(TestMix)
public:
    std::string first, second;
    int frames = 10;
    static MixLog& log() { return Engine::World::Current().State<MixLog>(); }
    void Prepare(Field::IChip* a, Field::IChip* b) override {
        first = a ? a->gameObject()->name() : "";
        second = b ? b->gameObject()->name() : "";
    }
    void Activate() override {
        log().mixes.emplace_back(first, second);
        StartRoutine(Run());
    }
    Engine::Routine Run() {
        for (int i = 0; i < frames; ++i) co_await Engine::WaitFrame{};
        Kill();
    }
};

// The picture level of the swap rule's tests, played under the click rule.
inline std::string ClickLevel(const std::vector<std::string>& rows, int moves = 20,
                              const std::string& goal = "", bool generators = false,
                              const std::string& extensions = "") {
    std::string text = PictureLevel(rows, moves, goal, generators);
    const std::string swap = "MatchThreeSwapRule";
    text.replace(text.find(swap), swap.size(), Rules::MatchClickRule::kPrototypeName);
    if (!extensions.empty())
        text.replace(text.find("<extensions/>"), 13, "<extensions>" + extensions + "</extensions>");
    return text;
}

// Walls under cells ("h": between the cell and the one below) or left of them ("v").
inline std::string Walls(const std::vector<std::pair<Kit::int2, const char*>>& walls) {
    std::string text = "<exten type=\"Wall\">";
    for (const auto& [cell, key] : walls)
        text += "<slot coord=\"(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) +
                ")\"><param name=\"" + key + "\" value=\"1\"/></slot>";
    return text + "</exten>";
}

class ClickTestWorld : public RuleTestWorld {
public:
    Rules::MatchClickRule* click = nullptr;

    ClickTestWorld() {
        content->CreatePrototype("TestBlock", "Blocks")->AddComponent<TestBlock>();
        for (const char* name : {"BombA", "BombB", "BombC"}) {
            Engine::GameObject* bomb = content->CreatePrototype(name, "Chips");
            bomb->AddComponent<Contents::SimpleChip>();
            bomb->SetTag("Bomb");
        }
        content->CreatePrototype("TestMix", "Mixes")->AddComponent<TestMix>();
        Kit::Content::Initialize();
    }

    // Builds the field without running the rule; the session plays and waits for the player.
    void BuildClick(const std::string& documentText) {
        auto design = Level::LevelDesign::Parse(documentText);
        ASSERT_TRUE(design.ok()) << design.error();
        session = std::make_shared<Session::SessionInfo>(design.value());
        Session::SessionInfo::SetCurrent(session);
        click = dynamic_cast<Rules::MatchClickRule*>(session->rule());
        ASSERT_NE(click, nullptr);
        Engine::RoutineHandle build = field->StartRoutine(field->CreateField());
        ASSERT_TRUE(world.RunUntil([&] { return !world.scheduler().IsRunning(build); }, 10));
        ASSERT_TRUE(field->buildError.empty()) << field->buildError;
        session->isPlaying.Set(true);
        click->mode.Set(Rules::PlayingMode::Wait);
    }
    // Runs the whole session until the rule first waits for the player.
    template <class Prepare>
    void StartClick(const std::string& documentText, Prepare prepare) {
        auto design = Level::LevelDesign::Parse(documentText);
        ASSERT_TRUE(design.ok()) << design.error();
        session = std::make_shared<Session::SessionInfo>(design.value());
        session->settings.sBoostersEnable = false;
        Session::SessionInfo::SetCurrent(session);
        click = dynamic_cast<Rules::MatchClickRule*>(session->rule());
        ASSERT_NE(click, nullptr);
        prepare(*click);
        modeListener = Level::Project::onPlayingModeChanged().Connect(
            [this](Rules::PlayingMode mode) { announced.push_back(mode); });
        click->Run();
        ASSERT_TRUE(WaitForTap()) << "the level never waited for the player";
    }
    void StartClick(const std::string& documentText) {
        StartClick(documentText, [](Rules::MatchClickRule&) {});
    }
    // Runs until the rule waits for the player and the input pump has settled (or the level ended).
    bool WaitForTap(double limit = 60) {
        const bool waiting = world.RunUntil(
            [&] {
                return !session->rule() ||
                       (click->GetMode() == Rules::PlayingMode::Wait && session->isPlaying);
            },
            limit);
        if (waiting && session->rule()) world.RunFrames(15);
        return waiting;
    }
    // Presses and releases on a cell, a frame each.
    void Tap(Kit::int2 cell) {
        auto& input = world.input();
        input.PointerDown(CellCenter(cell));
        world.Frame();
        input.PointerUp(CellCenter(cell));
        world.Frame();
    }
    // Resolves a tap on a built field (no session routine) to its end, and lets destructions finish.
    void TapNow(Kit::int2 cell, int settleFrames = 60) {
        Field::Slot* slot = Field::Slot::HasSlot(cell);
        Engine::RoutineHandle handle = click->StartRoutine(click->Match(slot));
        world.RunUntil([&] { return !world.scheduler().IsRunning(handle); }, 10);
        world.RunFrames(settleFrames);
    }
    std::vector<Kit::int2> Cells(const Rules::MatchClickRule::Group& group) const {
        std::vector<Kit::int2> cells;
        for (Field::Slot* slot : group) cells.push_back(slot->position);
        return cells;
    }
    std::string KindAt(Kit::int2 cell) const {
        Field::ISlotContent* content = ContentAt(cell.x, cell.y);
        return content ? content->gameObject()->name() : "";
    }
};

}  // namespace Kestrov::RuleTests

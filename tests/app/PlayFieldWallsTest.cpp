// The walls the field view draws: the owner cells a level's walls hand over (only edges between two
// cells; entries beside a hole, on the field's side or with value 0 cut nothing), a bar along each of
// those edges that closes the corner where two walls meet and stops at a hole's corner, drawn over
// the cells' backgrounds and under the chips.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PlayFieldView.h"
#include "app/PlayFieldWalls.h"
#include "engine/Camera.h"
#include "engine/DrawList.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "field/FieldTestWorld.h"
#include "field/Slot.h"
#include "field/Wall.h"

using namespace Kestrov;
using FieldTests::FieldTestWorld;

namespace {

struct Box {
    float left, right, bottom, top;  // In cells.
};

TEST(PlayFieldWallsTest, BarsRunAlongTheCutEdgesOnlyCloseJoinedCornersAndDrawUnderTheChips) {
    FieldTestWorld t;
    t.LoadFixture("walls_hole.xml");
    auto walls = Kit::ILiveContent::GetAll<Field::Wall>();
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_EQ(walls[0]->horizontalWalls, (std::vector<Kit::int2>{{1, 2}, {3, 3}})) << t.Picture();
    EXPECT_EQ(walls[0]->verticalWalls, (std::vector<Kit::int2>{{1, 2}})) << t.Picture();

    Engine::GameObject* eye = Engine::GameObject::Create("FieldCamera");
    auto* camera = eye->AddComponent<Engine::Camera>();
    auto* view = Engine::GameObject::Create("FieldView")->AddComponent<App::PlayFieldView>();
    view->camera = camera;
    // The whole field in view (the test world's session frames one cell).
    t.session->SetActiveArea(Kit::area({0, 0}, {4, 4}));
    Field::Slot::CalculateActiveSlots();
    t.world.Frame();

    Engine::GameObject* root = t.At(0, 0)->gameObject()->parent();
    Engine::GameObject* holder = root->FindChild("Walls");
    ASSERT_NE(holder, nullptr);
    const float cell = t.project->slot_offset;
    const float half = App::PlayFieldWalls::kThicknessShare / 2;  // In cells.
    std::vector<Box> cores;
    int rims = 0;
    for (Engine::GameObject* piece : holder->children()) {
        auto* sprite = piece->GetComponent<Engine::Sprite>();
        ASSERT_NE(sprite, nullptr);
        if (piece->name() == "WallRim") {
            ++rims;
            continue;
        }
        const Engine::Vector3 at = piece->position();
        cores.push_back({(at.x - sprite->size.x / 2) / cell, (at.x + sprite->size.x / 2) / cell,
                         (at.y - sprite->size.y / 2) / cell, (at.y + sprite->size.y / 2) / cell});
    }
    EXPECT_EQ(rims, 3);
    // The bottom edge of (1, 2) reaches left into the corner it shares with the wall on the left edge
    // of (1, 2), and stops at (2, 2), the corner of the hole; that wall reaches down into the same
    // corner; the bottom edge of (3, 3) meets no other wall and is one cell long.
    const std::vector<Box> expected = {
        {1 - half, 2, 2 - half, 2 + half}, {3, 4, 3 - half, 3 + half}, {1 - half, 1 + half, 2 - half, 3}};
    ASSERT_EQ(cores.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("bar " + std::to_string(i));
        EXPECT_NEAR(cores[i].left, expected[i].left, 1e-4);
        EXPECT_NEAR(cores[i].right, expected[i].right, 1e-4);
        EXPECT_NEAR(cores[i].bottom, expected[i].bottom, 1e-4);
        EXPECT_NEAR(cores[i].top, expected[i].top, 1e-4);
    }

    // Drawn after every cell background and before every chip.
    Engine::DrawList list;
    list.Build(t.world, Engine::Screen::current().size());
    ASSERT_FALSE(list.commands.empty());
    const Engine::Color core = Engine::Color::FromHex(App::PlayFieldWalls::kCoreHex);
    int lastBackground = -1, firstWall = -1, lastWall = -1, firstChip = -1, wallsDrawn = 0;
    for (int i = 0; i < static_cast<int>(list.commands.size()); ++i) {
        const Engine::DrawCommand& command = list.commands[i];
        if (command.kind != Engine::DrawCommand::Kind::Sprite) continue;
        if (command.image == "SlotDark" || command.image == "SlotLight") lastBackground = i;
        if (command.image.empty() && command.color.r == core.r && command.color.g == core.g &&
            command.color.b == core.b) {
            if (firstWall < 0) firstWall = i;
            lastWall = i;
            ++wallsDrawn;
        }
        if (firstChip < 0 && command.image.starts_with("Chip")) firstChip = i;
    }
    EXPECT_EQ(wallsDrawn, 3);
    EXPECT_GT(firstWall, lastBackground);
    EXPECT_GT(firstChip, lastWall);
}

TEST(PlayFieldWallsTest, BarsForATableOfWalls) {
    // Cells of 1 unit, bars 0.2 thick; each case's first bar (horizontal ones come first).
    struct Case {
        const char* what;
        std::vector<Kit::int2> horizontal, vertical;
        Box first;
    };
    const std::vector<Case> cases = {
        {"a lone bottom edge", {{2, 1}}, {}, {2, 3, 0.9f, 1.1f}},
        {"a lone left edge", {}, {{2, 1}}, {1.9f, 2.1f, 1, 2}},
        {"two bottom edges in a row stay one cell each", {{2, 1}, {3, 1}}, {}, {2, 3, 0.9f, 1.1f}},
        {"a left edge rising from the bar's right end", {{2, 1}}, {{3, 1}}, {2, 3.1f, 0.9f, 1.1f}},
        {"a left edge hanging from the bar's left end", {{2, 1}}, {{2, 0}}, {1.9f, 3, 0.9f, 1.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bars = App::PlayFieldWalls::Bars(c.horizontal, c.vertical, 1.0f, 0.2f);
        ASSERT_EQ(bars.size(), c.horizontal.size() + c.vertical.size());
        const auto& bar = bars.front();
        EXPECT_EQ(bar.vertical, c.horizontal.empty());
        EXPECT_NEAR(bar.centre.x - bar.size.x / 2, c.first.left, 1e-5);
        EXPECT_NEAR(bar.centre.x + bar.size.x / 2, c.first.right, 1e-5);
        EXPECT_NEAR(bar.centre.y - bar.size.y / 2, c.first.bottom, 1e-5);
        EXPECT_NEAR(bar.centre.y + bar.size.y / 2, c.first.top, 1e-5);
    }
}

}  // namespace

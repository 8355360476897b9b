// The draw list is what the window replays; it is built headless, so its placement is tested here.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/CanvasGroup.h"
#include "engine/DrawList.h"
#include "engine/Line.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/World.h"

using namespace Kestrov::Engine;

namespace {

class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* cameraObject = GameObject::Create("Camera");
        camera = cameraObject->AddComponent<Camera>();
        camera->orthographicSize = 8;  // 16 units on 960 pixels: 60 pixels per unit.
    }
    World world{1};
    Camera* camera = nullptr;
    // Build() replaces the previous commands, so one list serves several builds in a test.
    DrawList list;
    const Vector2 screen{540, 960};
};

// The parent's scale of 2 applies to both offset and size: the child is at x = 1 + 2 x 0.5 = 2,
// and its sprite covers 1 x 2 x 60 = 120 by 0.5 x 2 x 60 = 60 pixels. Screen y grows downwards, so
// 2 units up is subtracted from the centre at 480.
TEST_F(DrawListTest, PlacesSpritesThroughTheOrthographicCamera) {
    auto* parent = GameObject::Create("Parent");
    parent->localPosition = {1, 2, 0};
    parent->localScale = {2, 2, 1};
    auto* child = GameObject::Create("Child", parent);
    child->localPosition = {0.5f, 0, 0};
    auto* sprite = child->AddComponent<Sprite>();
    sprite->size = {1, 0.5f};
    list.Build(world, screen);
    ASSERT_EQ(list.Count(DrawCommand::Kind::Sprite), 1u);
    // This refers into the list, so it must not be read after the next Build(); the checks below
    // index the list afresh.
    const DrawCommand& c = list.commands[1];
    EXPECT_EQ(list.commands[0].kind, DrawCommand::Kind::Clear);
    // World (2, 2): 2 units right and up of the centre.
    EXPECT_FLOAT_EQ(c.center.x, 270 + 120);
    EXPECT_FLOAT_EQ(c.center.y, 480 - 120);
    EXPECT_FLOAT_EQ(c.size.x, 120);
    EXPECT_FLOAT_EQ(c.size.y, 60);
    child->localScale = {1, -1, 1};
    list.Build(world, screen);
    EXPECT_FLOAT_EQ(list.commands[1].size.y, -60) << "a mirrored object draws flipped";
    child->localScale = {1, 1, 1};
    // The camera moves 1 unit right, leaving the sprite 1 unit, or 60 pixels, from the centre.
    camera->gameObject()->localPosition = {1, 0, 0};
    list.Build(world, screen);
    EXPECT_FLOAT_EQ(list.commands[1].center.x, 270 + 60) << "moving the camera moves the picture";
}

TEST_F(DrawListTest, DrawsByOrderThenSceneOrderAndSkipsInactiveAndFadedOut) {
    auto add = [](const char* name, int order, GameObject* parent = nullptr) {
        auto* o = GameObject::Create(name, parent);
        auto* s = o->AddComponent<Sprite>();
        s->image = name;
        s->order = order;
        return o;
    };
    add("Top", 5);
    // The two sprites of order 0 tie, and the one created first is drawn first.
    add("Bottom", 0);
    add("AlsoBottom", 0);
    add("Hidden", 1)->SetActive(false);
    auto* faded = add("Faded", 1);
    faded->AddComponent<CanvasGroup>()->alpha = 0;
    auto* half = add("Half", 2);
    half->AddComponent<CanvasGroup>()->alpha = 0.5f;
    add("HalfChild", 3, half);
    list.Build(world, screen);
    std::vector<std::string> order;
    for (auto& c : list.commands)
        if (c.kind == DrawCommand::Kind::Sprite) order.emplace_back(c.image);
    EXPECT_EQ(order, (std::vector<std::string>{"Bottom", "AlsoBottom", "Half", "HalfChild", "Top"}));
    EXPECT_FLOAT_EQ(list.commands.back().color.a, 1);
    // Index 4 is HalfChild, after the clear, Bottom, AlsoBottom and Half. It has no group of its
    // own, so 0.5 comes from its parent.
    EXPECT_FLOAT_EQ(list.commands[4].color.a, 0.5f) << "a fade reaches the children";
}

// The UI camera's greater depth puts its text after the line. It clears nothing and the main
// camera skips its target's subtree, so there are exactly three commands: clear, line and text.
TEST_F(DrawListTest, ATargetedCameraDrawsItsSubtreeOverTheOtherAndOnlyThere) {
    auto* ui = GameObject::Create("UI");
    ui->AddComponent<TextLabel>()->text = "Play";
    auto* field = GameObject::Create("Field");
    auto* line = field->AddComponent<Line>();
    line->points = {{0, 0}, {1, 0}};
    line->width = 0.5f;
    auto* uiCameraObject = GameObject::Create("UICamera");
    auto* uiCamera = uiCameraObject->AddComponent<Camera>();
    uiCamera->orthographicSize = 4;
    uiCamera->depth = 5;
    uiCamera->clear = Camera::Clear::Nothing;
    uiCamera->target = ui;
    list.Build(world, screen);
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[1].kind, DrawCommand::Kind::Line);
    EXPECT_FLOAT_EQ(list.commands[1].width, 30);
    // Line points lie in one shared array and a command stores the index of its first; the next
    // one is the end at x = 1. The main camera's 60 pixels per unit also make the width 0.5 x 60 =
    // 30.
    EXPECT_FLOAT_EQ(list.points[list.commands[1].firstPoint + 1].x, 270 + 60);
    EXPECT_EQ(list.commands[2].kind, DrawCommand::Kind::Text);
    // The UI camera shows 2 x 4 = 8 units on 960 pixels.
    EXPECT_FLOAT_EQ(list.commands[2].size.y, 0.5f * 120) << "the text's camera has 120 pixels per unit";
}

TEST_F(DrawListTest, LeavesOutSpritesEntirelyOffScreen) {
    auto* far = GameObject::Create("Far");
    // 100 units are 6000 pixels right of the centre, on a screen 540 wide.
    far->localPosition = {100, 0, 0};
    far->AddComponent<Sprite>();
    list.Build(world, screen);
    EXPECT_EQ(list.Count(DrawCommand::Kind::Sprite), 0u);
}

}  // namespace

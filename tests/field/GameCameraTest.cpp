#include <gtest/gtest.h>

#include "field/DeepLevelEdges.h"
#include "field/GameCamera.h"

using namespace Kestrov;
using Field::GameCamera;

namespace {

TEST(GameCameraTest, TheFieldFitsItsRectangleByTheTighterAxis) {
    // A 9 x 9 window in a rectangle covering the whole 1000 x 2000 layout of a portrait screen.
    Field::FieldArea area{{0, 0}, {1000, 2000}, {1000, 2000}};
    const auto frame = GameCamera::Target(Kit::area({0, 0}, {9, 9}), area, 0.7f, 1000, 2000);
    // Width: 0.7 x 9 x 1 x 0.5 x 2 = 6.3; height: 0.7 x 9 x 1 x 0.5 = 3.15.
    EXPECT_FLOAT_EQ(frame.size, 6.3f);
    EXPECT_FLOAT_EQ(frame.position.x, 4.5f * 0.7f);
    EXPECT_FLOAT_EQ(frame.position.y, 4.5f * 0.7f);
    EXPECT_FLOAT_EQ(frame.position.z, -10);
}

TEST(GameCameraTest, AnOffCentreRectangleShiftsTheCamera) {
    // The rectangle sits 200 layout units above the centre of a 1000 x 2000 layout, half as tall.
    Field::FieldArea area{{0, 200}, {1000, 1000}, {1000, 2000}};
    const auto frame = GameCamera::Target(Kit::area({0, 0}, {8, 8}), area, 1.0f, 1000, 2000);
    // Width: 8 x 1 x 0.5 x 2 = 8; height: 8 x 2 x 0.5 = 8.
    EXPECT_FLOAT_EQ(frame.size, 8);
    EXPECT_FLOAT_EQ(frame.position.y, 4 - 2 * 200.0f / 2000 * 8);
    const auto step = GameCamera::Step({5, {0, 0, -10}}, frame, 0.1f, 10, 1.0f);
    EXPECT_NEAR((step.position - Engine::Vector3{0, 0, -10}).Magnitude(), 1.0f, 1e-5)
        << "speed x time x cell";
}

TEST(GameCameraTest, DeepEdgesJumpThenFollowTheWindow) {
    Field::DeepLevelEdges edges;
    edges.Place(Kit::area({0, 10}, {7, 9}), 0.5f);
    EXPECT_FLOAT_EQ(edges.top, 19 * 0.5f);
    EXPECT_FLOAT_EQ(edges.bottom, 10 * 0.5f);
    const Kit::area lower({0, 8}, {7, 9});
    EXPECT_FALSE(edges.Follow(lower, 0.5f, 0.1f));  // 9 cells/s x 0.5 x 0.1 s = 0.45 of the 1.0 to go.
    EXPECT_FLOAT_EQ(edges.bottom, 5.0f - 0.45f);
    EXPECT_FALSE(edges.Follow(lower, 0.5f, 0.1f));
    EXPECT_TRUE(edges.Follow(lower, 0.5f, 0.1f));
    EXPECT_FLOAT_EQ(edges.bottom, 4.0f);
    EXPECT_FLOAT_EQ(edges.top, 8.5f);
}

}  // namespace

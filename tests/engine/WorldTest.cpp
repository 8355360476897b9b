/*
 * Checks that constructing a World alone makes it its thread's current one.
 */
#include <gtest/gtest.h>

#include "engine/World.h"

using namespace Kestrov::Engine;

TEST(World, IsCurrentOnItsThreadWhileNoOtherIs) {
    World world(1);
    EXPECT_EQ(World::CurrentOrNull(), &world);
}

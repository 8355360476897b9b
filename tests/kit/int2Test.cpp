// Grid coordinates: arithmetic, the two distances, the inclusive box test, and their use as keys.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "kit/int2.h"
#include "kit/int3.h"

using namespace Kestrov;
using Kit::int2;
using Kit::int3;

// Unequal components with mixed signs make a swapped axis or a lost sign visible. The constants
// also fix the directions: up is +y and right is +x.
TEST(int2, NamedConstantsAndArithmetic) {
    EXPECT_EQ(int2::zero, int2(0, 0));
    EXPECT_EQ(int2::right, int2(1, 0));
    EXPECT_EQ(int2::up, int2(0, 1));
    EXPECT_EQ(int2::left, int2(-1, 0));
    EXPECT_EQ(int2::down, int2(0, -1));
    EXPECT_EQ(int2::one, int2(1, 1));
    EXPECT_EQ(int2(3, -2) + int2(-1, 5), int2(2, 3));
    EXPECT_EQ(int2(3, -2) - int2(-1, 5), int2(4, -7));
    EXPECT_EQ(int2(3, -2) * 3, int2(9, -6));
    EXPECT_EQ(-2 * int2(3, -2), int2(-6, 4));
    EXPECT_EQ(int2(3, -2).XtoY(), int2(-2, 3));
    // The compound operators change the object itself: (1, 1) plus (0, 1) is (1, 2), and minus (1,
    // 0) is (0, 2).
    int2 moving(1, 1);
    moving += int2::up;
    moving -= int2::right;
    EXPECT_EQ(moving, int2(0, 2));
    const auto vector = static_cast<Engine::Vector2>(int2(-4, 7));
    EXPECT_EQ(vector.x, -4.0f);
    EXPECT_EQ(vector.y, 7.0f);
    EXPECT_EQ(int3(1, 2, 3) + int3::forward * 2, int3(1, 2, 5));
    EXPECT_EQ(int3::back - int3::one, int3(-1, -1, -2));
}

// The four-side distance is |dx| + |dy| and the eight-side one is max(|dx|, |dy|), because a
// diagonal step covers both axes at once. From (2, 2) to (-1, -3) the differences are 3 and 5,
// giving 8 and 5.
TEST(int2, DistancesCountStraightAndEightWaySteps) {
    struct Case {
        int2 from;
        int2 to;
        int four;
        int eight;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}, 0, 0}, {{0, 0}, {3, 4}, 7, 4},  {{2, 2}, {-1, -3}, 8, 5},
        {{5, 0}, {5, 9}, 9, 9}, {{-2, 7}, {1, 4}, 6, 3}, {{1, 1}, {2, 2}, 2, 1},
    };
    for (const Case& c : cases) {
        // Both directions are checked because a distance that lost an absolute value could be
        // right one way and negative the other.
        EXPECT_EQ(c.from.FourSideDistanceTo(c.to), c.four) << c.from << c.to;
        EXPECT_EQ(c.to.FourSideDistanceTo(c.from), c.four) << c.from << c.to;
        EXPECT_EQ(c.from.EightSideDistanceTo(c.to), c.eight) << c.from << c.to;
        EXPECT_EQ(c.to.EightSideDistanceTo(c.from), c.eight) << c.from << c.to;
    }
}

TEST(int2, IsItHitIncludesEveryEdgeOfTheBox) {
    struct Case {
        int2 point;
        bool hit;
    };
    // The box x in [1, 4], y in [-2, 3].
    const Case cases[] = {
        {{1, -2}, true}, {{4, 3}, true},  {{1, 3}, true},   {{4, -2}, true}, {{2, 0}, true},
        {{0, 0}, false}, {{5, 0}, false}, {{2, -3}, false}, {{2, 4}, false}, {{0, -3}, false},
    };
    // The bounds go in as least x, least y, greatest x, greatest y. Swapping the middle two would
    // describe another box.
    for (const Case& c : cases) EXPECT_EQ(c.point.IsItHit(1, -2, 4, 3), c.hit) << c.point;
}

// Each axis runs from -20 to 20, which is 41 values, so a container that merged two different keys
// would hold fewer than 41 * 41 entries.
TEST(int2, EqualCoordinatesFindTheSameEntryInEveryKindOfMap) {
    std::unordered_map<int2, int> hashed;
    std::map<int2, int> ordered;
    std::unordered_set<int3> cubes;
    for (int x = -20; x <= 20; ++x) {
        for (int y = -20; y <= 20; ++y) {
            // The stored number is distinct for each cell since |y| stays far below 100: (3, -2)
            // gives 298 and (-20, 20) gives -1980.
            hashed[{x, y}] = x * 100 + y;
            ordered[{x, y}] = x * 100 + y;
            cubes.insert({x, y, x - y});
        }
    }
    EXPECT_EQ(hashed.size(), 41u * 41u);
    EXPECT_EQ(ordered.size(), 41u * 41u);
    EXPECT_EQ(cubes.size(), 41u * 41u);
    EXPECT_EQ(hashed.at(int2(3, -2)), 298);
    EXPECT_EQ(ordered.at(int2(-20, 20)), -1980);
    EXPECT_TRUE(cubes.contains(int3(5, 1, 4)));
    EXPECT_EQ(std::hash<int2>{}(int2(7, 8)), std::hash<int2>{}(int2(7, 8)));
    // A hash may collide in general, but combining x and y symmetrically would make every mirrored
    // pair collide, and this line rules that out for (7, 8).
    EXPECT_NE(std::hash<int2>{}(int2(7, 8)), std::hash<int2>{}(int2(8, 7)));
}

// Rectangles of cells: inclusive bounds, containment of points and rectangles, overlap, and the
// column-by-column order of their cells.

#include <gtest/gtest.h>

#include <unordered_set>
#include <vector>

#include "kit/area.h"

using namespace Kestrov::Kit;

// The far edges are start + size - 1, because they name the last cell inside: position (-1, 4)
// with size (3, 2) gives right = -1 + 3 - 1 = 1 and up = 4 + 2 - 1 = 5.
TEST(area, BoundsAreInclusiveAndTheDefaultsAreOneCell) {
    struct Case {
        area value;
        int left, right, down, up, width, height;
    };
    const Case cases[] = {
        {area(), 0, 0, 0, 0, 1, 1},
        {area(int2(2, 3)), 2, 2, 3, 3, 1, 1},
        {area(int2(2, 3), int2(1, 1)), 2, 2, 3, 3, 1, 1},
        {area(int2(-1, 4), int2(3, 2)), -1, 1, 4, 5, 3, 2},
        {area(int2(0, 0), int2(9, 9)), 0, 8, 0, 8, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.ToString());
        EXPECT_EQ(c.value.left(), c.left);
        EXPECT_EQ(c.value.right(), c.right);
        EXPECT_EQ(c.value.down(), c.down);
        EXPECT_EQ(c.value.up(), c.up);
        EXPECT_EQ(c.value.width(), c.width);
        EXPECT_EQ(c.value.height(), c.height);
    }
    EXPECT_EQ(area(int2(2, 3)).ToString(), "position:(2, 3) size:(1, 1)");
}

TEST(area, IncludesThePointsOnItsEdges) {
    const area box(int2(1, 2), int2(3, 2));  // x 1..3, y 2..3.
    struct Case {
        int2 point;
        bool inside;
    };
    // The four points outside lie one step beyond the left, right, lower and upper edge in turn,
    // so an edge that is off by one fails its own row.
    const Case cases[] = {
        {{1, 2}, true},  {{3, 3}, true},  {{2, 2}, true},  {{0, 2}, false},
        {{4, 3}, false}, {{2, 1}, false}, {{2, 4}, false}, {{3, 2}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(box.IsItInclude(c.point), c.inside) << c.point;
}

// Two rectangles intersect only if they share a cell. The box ends at x = 3, so one that starts at
// x = 4 touches it without intersecting, while one that starts at (3, 3) shares that corner cell.
TEST(area, IncludesAndIntersectsOtherRectangles) {
    const area box(int2(0, 0), int2(4, 4));  // 0..3 both ways.
    struct Case {
        const char* name;
        area other;
        bool includes;
        bool intersects;
    };
    const Case cases[] = {
        {"itself", box, true, true},
        {"inner", area(int2(1, 1), int2(2, 2)), true, true},
        {"sharing the top-right cell", area(int2(3, 3), int2(2, 2)), false, true},
        {"touching the right edge from outside", area(int2(4, 0), int2(1, 4)), false, false},
        {"overlapping the left", area(int2(-2, 1), int2(3, 1)), false, true},
        {"around it", area(int2(-1, -1), int2(6, 6)), false, true},
        {"far away", area(int2(10, 10)), false, false},
        {"diagonal neighbour", area(int2(4, 4)), false, false},
        {"one cell at a corner", area(int2(0, 3)), true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(box.IsItInclude(c.other), c.includes) << c.name;
        EXPECT_EQ(box.IsItIntersect(c.other), c.intersects) << c.name;
        // Intersection must not depend on which rectangle asks. Inclusion does: the rectangle
        // around the box intersects it but is not included in it.
        EXPECT_EQ(c.other.IsItIntersect(box), c.intersects) << c.name << " (reversed)";
    }
}

// x is the outer step and y the inner one, both rising, so (0, 1) comes before (1, 0).
TEST(area, GetPointsWalksColumnByColumnFromTheLowerLeft) {
    EXPECT_EQ(area(int2(0, 0), int2(2, 2)).GetPoints(), (std::vector<int2>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(area(int2(-1, 5), int2(3, 1)).GetPoints(), (std::vector<int2>{{-1, 5}, {0, 5}, {1, 5}}));
    EXPECT_EQ(area(int2(2, 3)).GetPoints(), (std::vector<int2>{{2, 3}}));
    // A width of zero leaves no columns, so the list is empty whatever the height.
    EXPECT_TRUE(area(int2(0, 0), int2(0, 3)).GetPoints().empty());
    const auto points = area(int2(4, -2), int2(5, 7)).GetPoints();
    EXPECT_EQ(points.size(), 35u);
    // 5 x 7 cells make 35, and the set drops duplicates, so the equal size proves that no cell is
    // listed twice.
    EXPECT_EQ(std::unordered_set<int2>(points.begin(), points.end()).size(), 35u);
}

// The unequal pairs only swap their numbers, so a comparison that mixed up the axes or looked at
// the cell count alone would fail.
TEST(area, EqualsAndHashesByPositionAndSize) {
    EXPECT_EQ(area(int2(1, 2), int2(3, 4)), area(int2(1, 2), int2(3, 4)));
    EXPECT_NE(area(int2(1, 2), int2(3, 4)), area(int2(1, 2), int2(4, 3)));
    EXPECT_NE(area(int2(1, 2)), area(int2(2, 1)));
    std::unordered_set<area> set = {area(int2(1, 2), int2(3, 4)), area(int2(1, 2), int2(3, 4)), area()};
    // The two equal rectangles collapse into one entry, which needs equal areas to have equal
    // hashes.
    EXPECT_EQ(set.size(), 2u);
}

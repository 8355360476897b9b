// The chain's line: the mesh each connection type builds from its points (quads per segment for
// chains and bricks, one strip for a thread, bent through the points when smoothed), and what the
// draw list hands the window for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Camera.h"
#include "engine/DrawList.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "rules/Line.h"

using namespace Kestrov;
using Engine::MeshRenderer;
using Engine::Vector2;
using Rules::ConnectionType;
using Rules::Line;

namespace {

// Allowed rounding error in scene units, far below the thickness of 0.2 used here.
constexpr float kNear = 1e-4f;

// A world with a single line in it, already built when the constructor returns. The line belongs
// to its game object in the world, so the pointer is good only as long as this struct lives.
struct LineWorld {
    Engine::World world{1};
    Line* line = nullptr;
    // Everything is set before the one frame at the end. A test that changes the line afterwards
    // has to run another frame before it looks at the mesh.
    LineWorld(ConnectionType type, std::vector<Vector2> points, bool loop = false, int smooth = 0) {
        auto* object = Engine::GameObject::Create("ChainLine");
        line = object->AddComponent<Line>();
        line->type = type;
        line->smooth = smooth;
        line->SetThickness(0.2f);
        line->SetLoop(loop);
        for (Vector2 p : points) line->AddPoint(p);
        world.Frame();  // A changed line rebuilds its mesh once a frame.
    }
    const MeshRenderer& mesh() const { return *line->renderer(); }
};

// Compares both coordinates separately and labels a failure with the piece or case it came from.
void ExpectNear(Vector2 actual, Vector2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kNear) << what;
    EXPECT_NEAR(actual.y, expected.y, kNear) << what;
}

// The square path (0,0) (1,0) (1,1) (2,1) (2,2) and which of its segments each piece type draws.
struct SegmentCase {
    const char* name;
    ConnectionType type;
    bool loop;
    std::vector<std::pair<Vector2, Vector2>> segments;  // From, to, in mesh order.
};

// Five points and four segments of length one, lying and standing by turns, so a mix-up of
// direction or order shows in the positions.
const std::vector<Vector2> kStairs{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}};

class LineSegments : public testing::TestWithParam<SegmentCase> {};

// Rebuilds each expected quad from its segment alone and compares it with the four vertices and
// six indices at the same place in the mesh. The order of the pieces therefore counts as well as
// their shape.
TEST_P(LineSegments, EachPieceIsItsSegmentWidenedByHalfTheThicknessWithItsPictureFromStartToEnd) {
    const SegmentCase& c = GetParam();
    LineWorld t(c.type, kStairs, c.loop);
    const MeshRenderer& mesh = t.mesh();
    ASSERT_EQ(mesh.vertices.size(), 4 * c.segments.size());
    ASSERT_EQ(mesh.triangles.size(), 6 * c.segments.size());
    EXPECT_EQ(mesh.image, Line::ImageOf(c.type));
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(mesh.meshName.rfind("Line_", 0), 0u) << mesh.meshName;
    for (size_t s = 0; s < c.segments.size(); ++s) {
        const auto [a, b] = c.segments[s];
        const Vector2 d = (b - a).Normalized();
        // The direction turned a quarter to the left, times half the thickness of 0.2. From (0,0)
        // to (1,0) this is (0, 0.1), so the quad runs from y = 0.1 down to y = -0.1.
        const Vector2 across = Vector2{-d.y, d.x} * 0.1f;
        const auto* v = &mesh.vertices[4 * s];
        const std::string what = std::string(c.name) + " piece " + std::to_string(s);
        ExpectNear(v[0].position, a + across, what);
        ExpectNear(v[1].position, b + across, what);
        ExpectNear(v[2].position, a - across, what);
        ExpectNear(v[3].position, b - across, what);
        // The first coordinate runs along the segment and the second across it, so the picture
        // starts anew on each piece.
        EXPECT_EQ(v[0].uv, (Vector2{0, 0}));
        EXPECT_EQ(v[1].uv, (Vector2{1, 0}));
        EXPECT_EQ(v[2].uv, (Vector2{0, 1}));
        EXPECT_EQ(v[3].uv, (Vector2{1, 1}));
        const auto base = static_cast<uint32_t>(4 * s);
        const std::vector<uint32_t> triangles(mesh.triangles.begin() + 6 * s,
                                              mesh.triangles.begin() + 6 * s + 6);
        // Two triangles share the diagonal and wind the same way round. The second piece has base
        // 4 and so expects 4, 5, 6 and 7, 6, 5.
        EXPECT_EQ(triangles, (std::vector<uint32_t>{base, base + 1, base + 2, base + 3, base + 2, base + 1}));
    }
}

// The brick loop expects the same two pieces as the open brick line: its closing segment ends at
// point 0, which is even, and gets no brick.
INSTANTIATE_TEST_SUITE_P(
    Types, LineSegments,
    testing::Values(
        SegmentCase{"Chain",
                    ConnectionType::Chain,
                    false,
                    {{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {2, 1}}, {{2, 1}, {2, 2}}}},
        // A loop adds the piece from the last point back to the first, ahead of the others.
        SegmentCase{
            "ChainLoop",
            ConnectionType::Chain,
            true,
            {{{2, 2}, {0, 0}}, {{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {2, 1}}, {{2, 1}, {2, 2}}}},
        // Bricks lie on the segments ending at odd points only: a brick, a gap, a brick.
        SegmentCase{"Brick", ConnectionType::Brick, false, {{{0, 0}, {1, 0}}, {{1, 1}, {2, 1}}}},
        SegmentCase{"BrickLoop", ConnectionType::Brick, true, {{{0, 0}, {1, 0}}, {{1, 1}, {2, 1}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two equal points form a segment of zero length, which has no direction to widen across, so it
// counts as no piece just like an empty list or a single point.
TEST(Line, TooFewOrRepeatedPointsBuildNoPieceAndAStraightThreadIsOneStrip) {
    for (ConnectionType type : {ConnectionType::Thread, ConnectionType::Chain, ConnectionType::Brick}) {
        for (const std::vector<Vector2>& points :
             {std::vector<Vector2>{}, std::vector<Vector2>{{1, 1}}, std::vector<Vector2>{{1, 1}, {1, 1}}}) {
            LineWorld t(type, points);
            // The renderer has to exist even with nothing to draw, and mesh() dereferences it.
            ASSERT_NE(t.line->renderer(), nullptr);
            EXPECT_TRUE(t.mesh().triangles.empty())
                << Line::NameOf(type) << " of " << points.size() << " points";
        }
    }
    // Without smoothing a thread is one strip through the points: a pair of vertices at each, the
    // picture running along the whole line by distance.
    LineWorld thread(ConnectionType::Thread, {{0, 0}, {1, 0}, {3, 0}});
    const MeshRenderer& mesh = thread.mesh();
    ASSERT_EQ(mesh.vertices.size(), 6u);
    ASSERT_EQ(mesh.triangles.size(), 12u);
    // The line is 3 long and its middle point lies at distance 1, so the picture is at 1/3 there
    // and not at 1/2, as it would be if points were merely counted.
    const float u[] = {0, 1.0f / 3, 1};
    for (size_t j = 0; j < 3; ++j) {
        EXPECT_NEAR(mesh.vertices[2 * j].uv.x, u[j], kNear);
        EXPECT_EQ(mesh.vertices[2 * j].uv.y, 0);
        EXPECT_EQ(mesh.vertices[2 * j + 1].uv.y, 1);
        EXPECT_NEAR(mesh.vertices[2 * j].position.y, 0.1f, kNear);
        EXPECT_NEAR(mesh.vertices[2 * j + 1].position.y, -0.1f, kNear);
    }
}

// Reading accepts any index, while writing ignores those outside the list. The flag shows whether
// a call gave the next frame a mesh to rebuild.
TEST(Line, PointsOutsideTheListAreClampedOrWrappedAndChangesAreRecorded) {
    LineWorld t(ConnectionType::Chain, {{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(t.line->Point(-1), (Vector2{0, 0}));
    EXPECT_EQ(t.line->Point(5), (Vector2{2, 0}));
    t.line->SetLoop(true);
    // In a loop of three points -1 wraps to index 2 and 4 wraps to index 1; without the loop both
    // would stop at the nearest end.
    EXPECT_EQ(t.line->Point(-1), (Vector2{2, 0}));
    EXPECT_EQ(t.line->Point(4), (Vector2{1, 0}));
    t.line->SetLoop(false);
    // Clears the flag left by the loop changes, since otherwise the checks below could not tell
    // whether ChangePoint set it.
    t.world.Frame();
    EXPECT_FALSE(t.line->changed) << "a frame rebuilt the mesh";
    // Index 3 is one past the last point, -1 is before the first, and the third call writes the
    // value point 1 already has.
    t.line->ChangePoint(3, {5, 5});
    t.line->ChangePoint(-1, {5, 5});
    t.line->ChangePoint(1, {1, 0});
    EXPECT_FALSE(t.line->changed) << "an index outside the list or an equal point changes nothing";
    t.line->ChangePoint(1, {1, 1});
    EXPECT_TRUE(t.line->changed);
    t.line->Clear();
    EXPECT_EQ(t.line->Point(0), (Vector2{0, 0})) << "an empty list reads as the zero point";
    // The triangles of the earlier line must go as well, or a cleared line would stay visible.
    t.world.Frame();
    EXPECT_TRUE(t.line->renderer()->triangles.empty());
}

// Smoothing bends a thread through every inner point along the corner's direction.
struct SmoothCase {
    const char* name;
    std::vector<Vector2> points;
    // Steps the curve takes from one point to the next; 1 or less leaves the points as they are.
    int smooth;
    // How strongly the corners pull on the curve; zero keeps it on the straight segments.
    float power;
    bool bent;  // Whether the curve leaves the straight segments.
};

class ThreadSmoothing : public testing::TestWithParam<SmoothCase> {};

// The shortest distance from p to any of the segments. Neighbouring points must differ, as the
// length of the segment is a divisor, and with fewer than two points the result stays at 1e9.
float DistanceToPolyline(Vector2 p, const std::vector<Vector2>& points) {
    float best = 1e9f;
    for (size_t i = 1; i < points.size(); ++i) {
        const Vector2 a = points[i - 1], ab = points[i] - a;
        // The place of p's projection along the segment, held between 0 and 1 so that beyond an
        // end the end point counts. For (0.5, 0.2) and the segment (0,0) to (1,0) it is 0.5, and
        // the distance is 0.2.
        const float t = std::clamp(((p - a).x * ab.x + (p - a).y * ab.y) / ab.SqrMagnitude(), 0.0f, 1.0f);
        best = std::min(best, (p - (a + ab * t)).Magnitude());
    }
    return best;
}

TEST_P(ThreadSmoothing, TheCurvePassesThroughEveryPointAndBendsOnlyWhenSmoothed) {
    const SmoothCase& c = GetParam();
    LineWorld t(ConnectionType::Thread, c.points, false, c.smooth);
    // Set after the constructor's frame, which is early enough because ThreadPath is called afresh
    // below.
    t.line->smoothPower = c.power;
    const std::vector<Vector2> path = t.line->ThreadPath();
    const bool smoothed = c.smooth > 1 && c.points.size() > 2;
    // Three points with 6 steps give 2 * 6 + 1 = 13 samples, the 1 being the last point itself.
    ASSERT_EQ(path.size(),
              smoothed ? (c.points.size() - 1) * static_cast<size_t>(c.smooth) + 1 : c.points.size());
    const size_t step = smoothed ? static_cast<size_t>(c.smooth) : 1;
    // Given point i sits at sample i * step, so the corner case is checked at samples 0, 6 and 12.
    for (size_t i = 0; i < c.points.size(); ++i) ExpectNear(path[i * step], c.points[i], c.name);
    float farthest = 0;
    for (Vector2 p : path) {
        // Checked on its own because a NaN loses every comparison: the distance would stay at 1e9
        // and a bent case would still pass.
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.name;
        farthest = std::max(farthest, DistanceToPolyline(p, c.points));
    }
    if (c.bent) {
        // The two limits lie far apart, so a curve that bends only by rounding error satisfies
        // neither wrongly.
        EXPECT_GT(farthest, 0.02f) << c.name;
    } else {
        EXPECT_LT(farthest, kNear) << c.name;
    }
}

// Covers both sides of each condition for smoothing. StraightOn and Reversal do take the smoothed
// path with its extra samples, yet must not leave the segments.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThreadSmoothing,
    testing::Values(SmoothCase{"Corner", {{0, 0}, {1, 0}, {1, 1}}, 6, 0.33f, true},
                    SmoothCase{"Zigzag", {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}}, 4, 0.33f, true},
                    // One or no step, two points or no handle: the straight segments.
                    SmoothCase{"OneStep", {{0, 0}, {1, 0}, {1, 1}}, 1, 0.33f, false},
                    SmoothCase{"TwoPoints", {{0, 0}, {1, 0}}, 6, 0.33f, false},
                    SmoothCase{"NoPower", {{0, 0}, {1, 0}, {1, 1}}, 6, 0.0f, false},
                    SmoothCase{"StraightOn", {{0, 0}, {1, 0}, {2, 0}}, 6, 0.33f, false},
                    // Straight back over itself: the corner has no direction, and nothing breaks.
                    SmoothCase{"Reversal", {{0, 0}, {1, 0}, {0, 0}}, 6, 0.33f, false}),
    [](const auto& info) { return std::string(info.param.name); });

// With 6 steps a segment, sample 6 is the corner (1, 0) itself, and samples 5 and 7 are its
// nearest neighbours.
TEST(Line, ASmoothedCornerIsCrossedAlongTheBisectorsNormalTowardTheNextPoint) {
    LineWorld t(ConnectionType::Thread, {{0, 0}, {1, 0}, {1, 1}}, false, 6);
    const std::vector<Vector2> path = t.line->ThreadPath();
    // Through (1, 0) the curve runs along (1, 1): the samples either side are mirror images across
    // the corner's bisector.
    const Vector2 before = path[5], after = path[7];
    // Mirroring across the bisector turns (x, y) into (1 - y, 1 - x): it swaps the end points
    // (0,0) and (1,1) and leaves the corner (1,0) in place.
    EXPECT_NEAR(before.x, 1 - after.y, 1e-3f);
    EXPECT_NEAR(before.y, 1 - after.x, 1e-3f);
    // The chord between the two neighbours stands in for the direction at the corner. Equal parts
    // mean 45 degrees, and a positive x means that it leads on to the next point and not back.
    const Vector2 through = (after - before).Normalized();
    EXPECT_NEAR(through.x, through.y, 0.05f);
    EXPECT_GT(through.x, 0);
    // The strip is widened across the curve, so it narrows nowhere.
    t.world.Frame();
    const MeshRenderer& mesh = *t.line->renderer();
    // Sample j owns vertices 2j and 2j + 1, one on each side, and their distance must be the full
    // thickness even in the bend.
    for (size_t j = 0; j < path.size(); ++j)
        EXPECT_NEAR((mesh.vertices[2 * j].position - mesh.vertices[2 * j + 1].position).Magnitude(), 0.2f,
                    kNear);
}

TEST(Line, TheDrawListHandsTheWindowTheMeshInPixelsWithItsPictureAndTint) {
    Engine::World world{1};
    auto* camera = Engine::GameObject::Create("Camera")->AddComponent<Engine::Camera>();
    // The size is half the visible height, so 16 units share 960 pixels.
    camera->orthographicSize = 8;  // 60 pixels a unit on 540 x 960.
    auto* object = Engine::GameObject::Create("ChainLine");
    // Moved off the origin to show that the position of the object is added to the points of the
    // line.
    object->localPosition = {1, 0, 0};
    auto* line = object->AddComponent<Line>();
    line->type = ConnectionType::Brick;
    line->SetThickness(0.5f);
    for (Vector2 p : {Vector2{0, 0}, Vector2{1, 0}, Vector2{2, 0}}) line->AddPoint(p);
    // Builds the mesh at once, as no frame runs in this test before the draw list is made.
    line->Refresh();
    line->renderer()->tint = Engine::Color(0.85f, 0.11f, 0, 1);
    line->renderer()->order = 5;
    Engine::DrawList list;
    list.Build(world, {540, 960});
    ASSERT_EQ(list.Count(Engine::DrawCommand::Kind::Mesh), 1u);
    const Engine::DrawCommand& c = list.commands.back();
    EXPECT_EQ(c.image, "LineBrick");
    EXPECT_EQ(c.order, 5);
    EXPECT_FLOAT_EQ(c.color.r, 0.85f);
    // The second segment ends at point 2, which is even, and stays a gap.
    ASSERT_EQ(c.pointCount, 4u) << "one brick over the first segment";
    ASSERT_EQ(c.indexCount, 6u);
    // (0, 0.25) local is (1, 0.25) in the scene: 270 + 60 across, 480 - 15 down the screen.
    EXPECT_FLOAT_EQ(list.points[c.firstPoint].x, 270 + 60);
    EXPECT_FLOAT_EQ(list.points[c.firstPoint].y, 480 - 15);
    // The second vertex is the far end of the brick, (1, 0.25) local and so 2 units right of the
    // centre.
    EXPECT_FLOAT_EQ(list.points[c.firstPoint + 1].x, 270 + 120);
    EXPECT_EQ(list.uvs[c.firstPoint + 3], (Vector2{1, 1}));
    EXPECT_EQ(list.indices[c.firstIndex + 3], 3u);
}

// Each name must lead back to its own type, and a name that differs only in case is as unknown as
// an invented one.
TEST(Line, TypesAreNamedAndUnknownNamesAreNotTypes) {
    for (ConnectionType type : {ConnectionType::Thread, ConnectionType::Chain, ConnectionType::Brick})
        EXPECT_EQ(Line::TypeNamed(Line::NameOf(type)), type);
    EXPECT_FALSE(Line::TypeNamed("Rope"));
    EXPECT_FALSE(Line::TypeNamed("chain")) << "names are exact";
}

}  // namespace

/*
 * Turns a list of points into a textured mesh. The editing methods store the new value and raise
 * `changed`; the next Update calls Refresh, so many edits in one frame cost one rebuild. Refresh
 * empties the mesh and lets one of two builders fill it: BuildSegments lays separate quads on the
 * segments, BuildStrip one joined ribbon along ThreadPath. Writing the public fields directly does
 * not raise `changed`, so such code must call an editing method or Refresh afterwards.
 */
#include "rules/Line.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"

namespace Kestrov::Rules {

using Engine::MeshRenderer;
using Engine::Vector2;

namespace {

// Numbers the lines of one world, for their meshes' names.
struct LineNumbers {
    int next = 0;
};

// Turns the unit direction a quarter counterclockwise and scales it, so the direction's length
// does not matter: (3, 0) with half 0.5 gives (0, 0.5). Both callers drop zero directions first.
Vector2 LineNormal(Vector2 direction, float half) {
    const Vector2 unit = direction.Normalized();
    return Vector2{-unit.y, unit.x} * half;
}

float LineDot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

}  // namespace

// Overwrites any thickness set before Awake runs with the prototype's value; raising the flag
// makes the first Update build the mesh.
void Line::Awake() {
    thickness_ = Thickness;
    changed = true;
}

void Line::Update() {
    if (!changed) return;
    Refresh();
    changed = false;
}

void Line::AddPoint(Vector2 point) {
    points.push_back(point);
    changed = true;
}

void Line::ChangePoint(int index, Vector2 point) {
    if (index < 0 || index >= static_cast<int>(points.size())) return;
    if (points[static_cast<size_t>(index)] == point) return;
    points[static_cast<size_t>(index)] = point;
    changed = true;
}

void Line::Clear() {
    points.clear();
    changed = true;
}

void Line::SetThickness(float value) {
    thickness_ = value;
    changed = true;
}

void Line::SetLoop(bool value) {
    loop_ = value;
    changed = true;
}

MeshRenderer* Line::renderer() const {
    return gameObject() ? gameObject()->GetComponent<MeshRenderer>() : nullptr;
}

Vector2 Line::Point(int index) const {
    const int n = static_cast<int>(points.size());
    if (n == 0) return {};
    // In C++ % keeps the sign of the left operand, hence the second step: with 4 points index -1
    // gives -1 and then 3, and index 4 gives 0. An open line clamps the same two to 0 and 3.
    if (loop_) {
        index %= n;
        if (index < 0) index += n;
    } else {
        index = index < 0 ? 0 : (index >= n ? n - 1 : index);
    }
    return points[static_cast<size_t>(index)];
}

std::string Line::ImageOf(ConnectionType type) { return "Line" + std::string(NameOf(type)); }

std::string_view Line::NameOf(ConnectionType type) {
    switch (type) {
        case ConnectionType::Chain:
            return "Chain";
        case ConnectionType::Brick:
            return "Brick";
        case ConnectionType::Thread:
            break;
    }
    return "Thread";
}

std::optional<ConnectionType> Line::TypeNamed(std::string_view name) {
    for (ConnectionType type : {ConnectionType::Thread, ConnectionType::Chain, ConnectionType::Brick})
        if (NameOf(type) == name) return type;
    return std::nullopt;
}

void Line::Refresh() {
    MeshRenderer* mesh = renderer();
    if (!mesh && gameObject()) mesh = gameObject()->AddComponent<MeshRenderer>();
    if (!mesh) return;
    if (mesh->meshName.empty())
        mesh->meshName = "Line_" + std::to_string(Engine::World::Current().State<LineNumbers>().next++);
    // Must come before the builders: both append, and BuildStrip numbers its vertices from 0, so
    // its triangles would point at leftover vertices.
    mesh->Clear();
    mesh->image = ImageOf(type);
    switch (type) {
        case ConnectionType::Chain:
            BuildSegments(*mesh, false);
            break;
        case ConnectionType::Brick:
            BuildSegments(*mesh, true);
            break;
        case ConnectionType::Thread:
            BuildStrip(*mesh);
            break;
    }
}

void Line::BuildSegments(MeshRenderer& mesh, bool everyOther) const {
    const int n = static_cast<int>(points.size());
    const float half = thickness_ / 2;
    // Segment i runs from point i - 1 to point i; segment 0 (from the last point) only closes a loop.
    for (int i = loop_ ? 0 : 1; i < n; ++i) {
        // An open line of 5 points has segments 1 to 4, of which 1 and 3 are drawn; a loop's
        // closing segment 0 is even and stays a gap.
        if (everyOther && i % 2 == 0) continue;
        const Vector2 a = Point(i - 1), b = Point(i);
        if (a == b) continue;  // No direction to widen along.
        const Vector2 across = LineNormal(b - a, half);
        const auto v = static_cast<uint32_t>(mesh.vertices.size());
        mesh.vertices.push_back({a + across, {0, 0}});
        mesh.vertices.push_back({b + across, {1, 0}});
        mesh.vertices.push_back({a - across, {0, 1}});
        mesh.vertices.push_back({b - across, {1, 1}});
        // Two triangles share the diagonal from v + 1 to v + 2 and wind the same way. The quad
        // shares no vertices with its neighbours, so the picture can start afresh on it.
        mesh.triangles.insert(mesh.triangles.end(), {v, v + 1, v + 2, v + 3, v + 2, v + 1});
    }
}

std::vector<Vector2> Line::ThreadPath() const {
    const int n = static_cast<int>(points.size());
    std::vector<Vector2> path;
    // Up to two points have no inner corner to bend at and stay straight whatever `smooth` says. A
    // loop closes only from three points on; two would run back over the same segment.
    if (smooth <= 1 || n <= 2) {
        path = points;
        if (loop_ && n > 2) path.push_back(points.front());
        return path;
    }
    // The direction the curve passes each point in: across the corner, from the unit vectors toward
    // the previous and the next point, turned forward (within 90 degrees of the next segment); the
    // ends of an open line have none, so the curve leaves and reaches them straight.
    std::vector<Vector2> corner(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (!loop_ && (i == 0 || i == n - 1)) continue;
        const Vector2 here = Point(i);
        const Vector2 toPrevious = (Point(i - 1) - here).Normalized();
        const Vector2 toNext = (Point(i + 1) - here).Normalized();
        Vector2 direction = (toNext - toPrevious).Normalized();
        if (LineDot(direction, Point(i + 1) - here) < 0) direction = -direction;
        corner[static_cast<size_t>(i)] = direction;
    }
    // Between two points a cubic curve whose handles run smoothPower of the segment's length along
    // the corner directions; `smooth` steps each.
    const int segments = loop_ ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        const Vector2 a = Point(i), b = Point(i + 1);
        const float length = (b - a).Magnitude() * smoothPower;
        const Vector2 c1 = a + corner[static_cast<size_t>(i)] * length;
        const Vector2 c2 = b - corner[static_cast<size_t>((i + 1) % n)] * length;
        // Stops short of t = 1, since the next segment begins on that point; the very last point
        // is added after the loops. An open line of 3 points with smooth 4 gives 2 * 4 + 1 = 9
        // samples.
        for (int k = 0; k < smooth; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(smooth), u = 1 - t;
            path.push_back(a * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + b * (t * t * t));
        }
    }
    path.push_back(loop_ ? Point(0) : Point(n - 1));
    return path;
}

void Line::BuildStrip(MeshRenderer& mesh) const {
    const std::vector<Vector2> path = ThreadPath();
    const size_t n = path.size();
    if (n < 2) return;
    float total = 0;
    for (size_t j = 1; j < n; ++j) total += (path[j] - path[j - 1]).Magnitude();
    if (total <= 0) return;
    // Across the direction through each sample (from its neighbours); a repeated sample keeps the
    // one before it (the first ones the first found).
    const float half = thickness_ / 2;
    std::vector<Vector2> across(n);
    size_t found = n;
    for (size_t j = 0; j < n; ++j) {
        // An end uses its own position for the neighbour it lacks. A path folding back, A, B, A,
        // gives zero at B too, which then keeps the width of the first A.
        const Vector2 direction = path[j + 1 < n ? j + 1 : j] - path[j > 0 ? j - 1 : 0];
        if (direction.SqrMagnitude() > 0) {
            across[j] = LineNormal(direction, half);
            if (found == n) found = j;
        } else if (j > 0) {
            across[j] = across[j - 1];
        }
    }
    for (size_t j = 0; j < found && found < n; ++j) across[j] = across[found];
    float along = 0;
    for (size_t j = 0; j < n; ++j) {
        if (j > 0) along += (path[j] - path[j - 1]).Magnitude();
        // The image is stretched once over the whole line by length, not by sample count: pieces
        // of length 1 and 3 put their samples at u = 0, 0.25 and 1.
        const float u = along / total;
        mesh.vertices.push_back({path[j] + across[j], {u, 0}});
        mesh.vertices.push_back({path[j] - across[j], {u, 1}});
    }
    for (uint32_t j = 0; j + 1 < n; ++j) {
        const uint32_t v = 2 * j;
        mesh.triangles.insert(mesh.triangles.end(), {v, v + 2, v + 1, v + 3, v + 1, v + 2});
    }
}

}  // namespace Kestrov::Rules

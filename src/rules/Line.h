#pragma once
// The drawing of the chain being drawn: a mesh through `points` (scene units, local to its object)
// in one of three connection types, rebuilt once a frame after a change (`Refresh`) into the
// MeshRenderer on the same object:
//   Thread  one continuous strip along the points; with `smooth` > 1 steps and more than two points
//           it bends through every inner point instead of turning there (see Refresh)
//   Chain   one picture (a link) stretched over each segment, from point i - 1 to point i
//   Brick   as Chain, for every other segment only (those ending at an odd point), so bricks and
//           gaps take turns
// A segment's quad is the segment widened by thickness / 2 to either side; its picture runs from
// the segment's start (left edge of the image) to its end. Points outside the list read as the
// first or last point, or wrap round when the line is a loop; an empty list reads as the zero point.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace Kestrov::Engine {
class MeshRenderer;
}

namespace Kestrov::Rules {

enum class ConnectionType { Thread = 0, Chain = 1, Brick = 2 };

class Line : public Engine::Component {
    KESTROV_COMPONENT(Line)
public:
    ConnectionType type = ConnectionType::Thread;
    int smooth = 0;             // Curve steps between two points of a Thread (0 or 1: straight).
    float smoothPower = 0.33f;  // How far the curve keeps its direction past a point, of a segment.
    std::vector<Engine::Vector2> points;
    float Thickness = 1.0f;  // The value set on the prototype; copied into thickness on Awake.
    bool changed = false;

    void Awake() override;
    void Update() override;
    // Nothing to rebuild until a point, the thickness or the type changes.
    bool UpdateIsIdle() const override { return !changed; }

    void AddPoint(Engine::Vector2 point);
    // Ignored for an index outside the list or an equal point.
    void ChangePoint(int index, Engine::Vector2 point);
    void Clear();
    float thickness() const { return thickness_; }
    void SetThickness(float value);
    bool loop() const { return loop_; }
    void SetLoop(bool value);

    // Rebuilds the mesh now (on the MeshRenderer of the object, made when missing).
    void Refresh();
    // The renderer the mesh goes to (null before the first Refresh when the object has none).
    Engine::MeshRenderer* renderer() const;
    // The point at `index` as the mesh reads it (clamped, or wrapped for a loop).
    Engine::Vector2 Point(int index) const;
    // The path a Thread's strip follows: the points, or with smoothing the points of its curve.
    std::vector<Engine::Vector2> ThreadPath() const;

    // The picture of each type ("LineThread", "LineChain", "LineBrick"), and the type by its name.
    static std::string ImageOf(ConnectionType type);
    static std::string_view NameOf(ConnectionType type);
    static std::optional<ConnectionType> TypeNamed(std::string_view name);

private:
    void BuildSegments(Engine::MeshRenderer& mesh, bool everyOther) const;
    void BuildStrip(Engine::MeshRenderer& mesh) const;

    float thickness_ = 1.0f;
    bool loop_ = false;
};

}  // namespace Kestrov::Rules

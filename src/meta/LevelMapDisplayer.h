#pragma once
// The level map's view: the locations under its "Content" child, scrolled vertically by dragging
// with inertia that decays by `friction`, held so that the first location's bottom never rises above
// the screen's bottom and the last location's top never sinks below the screen's top (or the edges of
// the bars covering them). Only the
// locations near the view exist: a location is made once one of its neighbour's connectors comes
// within `spawnOffset` of the screen, and goes once both its connectors are beyond the same edge.
// Opening the view builds the map around the selected level (or the player's current one) and
// centres that level's button; closing it destroys every location. The buttons are rebuilt when the
// profile changes and when the "LevelList" page is shown; the path line runs through them.
//
// Distances in screen pixels (drags, `inertion`, `spawnOffset`) are those of the interface camera.

#include <map>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Life.h"
#include "engine/Math.h"
#include "ui/DragTarget.h"

namespace Kestrov::Engine {
class Line;
}

namespace Kestrov::Meta {

class MapLocation;

class LevelMapDisplayer : public UI::DragTarget {
    KESTROV_COMPONENT(LevelMapDisplayer)
public:
    static constexpr const char* kPageName = "LevelList";

    // Fraction of the larger screen side (multiplied into pixels when the view wakes).
    float spawnOffset = 0.1f;
    float friction = 10;  // Pixels per frame lost per second of real time.
    bool control = true;
    bool buttons = true;
    float wheelStep = 1.5f;  // Scene units per wheel step.
    // Scene units at the screen's bottom and top covered by the page's bars: the map's ends stop at
    // the bars' edges instead of the screen's.
    float bottomInset = 0;
    float topInset = 0;
    Engine::WeakRef<Engine::GameObject> content;
    std::map<int, Engine::WeakRef<MapLocation>> locationsList;
    Engine::Vector2 inertion;  // Pixels per frame.
    bool drag = false;
    Engine::WeakRef<Engine::Line> line;
    std::vector<Engine::WeakRef<Engine::GameObject>> waypoints;

    // Scrolls by a screen delta in pixels (or by a delta in scene units when `absolute`).
    void Move(Engine::Vector2 delta, bool absolute = false);
    // 1 below the kept band (the screen and `spawnOffset` around it), -1 above it, 0 within.
    int IsVisible(const Engine::GameObject* owner, Engine::Vector2 localPoint) const;
    MapLocation* ShowNextLocation(MapLocation* location);
    MapLocation* ShowPreviuosLocation(MapLocation* location);
    void UpdateMap();
    void Refresh();
    static void RefreshAll();
    void RebuildWaypoints();
    void DestroyLocation(MapLocation* location);
    void OnDestroyLocation(int order, const MapLocation* location);

    bool Contains(Engine::Vector2 worldPoint) const override;
    void BeginDrag() override;
    void DragBy(Engine::Vector2 delta) override;
    void EndDrag() override;
    void Wheel(int steps) override;

    // The live location holding the level, and the level's slot (null when not built).
    MapLocation* LocationOfLevel(int level) const;
    Engine::GameObject* LevelSlot(int level) const;
    // A point's height in screen pixels from the bottom edge.
    float ScreenY(const Engine::GameObject* owner, Engine::Vector2 localPoint) const;
    float PixelsPerUnit() const;
    float ScreenHeight() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Open();
    void Close();
    void Attach(MapLocation* location);
    void UpdateLocations();
    MapLocation* LocationOfOrder(int order) const;
    float CameraY() const;

    Engine::Connection refresh_;
    Engine::Connection pageShown_;
};

}  // namespace Kestrov::Meta

#pragma once
// A live location of the level map: a copy of a location prototype (see LevelMapAssistant) with its
// place in the map's order and its levels. It fills its button slots with level buttons and, as the
// map scrolls, asks for its neighbours once a connector comes near the view and goes away once both
// connectors are beyond the same edge.

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Life.h"
#include "engine/Math.h"
#include "meta/MapLocationInfo.h"

namespace Kestrov::Meta {

class LevelMapDisplayer;

class MapLocation : public Engine::Component {
    KESTROV_COMPONENT(MapLocation)
public:
    // Called for every level button made (not the "soon" marker) with its level, so parts built on
    // the map (the friends' pictures) can add to it. One per World; unset: nothing.
    static std::function<void(int level, Engine::GameObject* button)>& decorateButton();

    // Local points where the next location is attached above and the previous one below.
    Engine::Vector2 nextLocationConnector;
    Engine::Vector2 previousLocationConnector;
    bool buttons = true;
    int order = 0;
    int firstLevel = 1;
    int lastLevel = 0;
    Engine::WeakRef<MapLocation> nextLocation;
    Engine::WeakRef<MapLocation> previousLocation;
    Engine::WeakRef<LevelMapDisplayer> displayer;
    // The slots that received a button, in level order (the path runs through them).
    std::vector<Engine::WeakRef<Engine::GameObject>> waypoints;

    // Takes the catalogue entry and reads the connectors (children "Next" and "Previous").
    void Setup(const MapLocationInfo& info);
    int GetLevelCount() const;
    // The button slot of the level, or null when the level is not in this location.
    Engine::GameObject* GetLevelButton(int level) const;
    // The name of the prototype placed in the level's slot ("" when it stays empty).
    std::string ButtonKind(int level) const;
    void CreateButtons();
    // Creates the neighbours the view needs; returns false when the location destroyed itself.
    bool OnPositionChanged();

protected:
    void OnDestroy() override;
    void RemapReferences(const Engine::CloneMap& map) override;
};

}  // namespace Kestrov::Meta

#pragma once
// The level map's catalogue: the location prototypes in map order (from the bottom up) and the level
// buttons' prototypes, both read from the map's interface data (content/ui/LevelList.xml). Each
// location is a picture with a child "Buttons" whose children are its button slots, in level order,
// and two connector points, children "Next" (where the following location is attached above) and
// "Previous" (where the one before is attached below). Levels are numbered consecutively across the
// locations; when the levels outnumber the slots the locations repeat in order, so the map always
// reaches one slot past the last level.

#include <string>
#include <vector>

#include "engine/Life.h"
#include "kit/ComponentAssistant.h"
#include "meta/MapLocationInfo.h"

namespace Kestrov::Meta {

class MapLocation;

class LevelMapAssistant : public Kit::ComponentAssistant<LevelMapAssistant> {
    KESTROV_COMPONENT(LevelMapAssistant)
public:
    static constexpr const char* kNoButtonsFolder = "I can't find Buttons folder";

    std::vector<Engine::WeakRef<Engine::GameObject>> locationPrototypes;
    // The folder holding "LevelButton", "LevelButtonCurrent", "LevelButtonLocked", "LevelButtonWIP".
    Engine::WeakRef<Engine::GameObject> buttonPrototypes;
    std::vector<MapLocationInfo> locationsInfo;

    // Numbers the locations' slots so that they hold at least `levels` levels (the locations repeat
    // when one round of them is not enough).
    void BuildCatalogue(int levels);
    int GetLocationCount() const { return static_cast<int>(locationsInfo.size()); }
    const MapLocationInfo* GetLocationInfo(int order) const;
    // A new live location (placed under `parent`), or null when the order does not exist.
    MapLocation* CreateNewLocation(int order, Engine::GameObject* parent) const;
    // The location holding the level; below 1 the first one, beyond the last slot the last one.
    MapLocation* CreateNewLocationByLevelNumber(int level, Engine::GameObject* parent) const;
    // A copy of the named button prototype under `parent` (null and an error when there is none).
    Engine::GameObject* CreateButton(const std::string& name, Engine::GameObject* parent) const;

    // The number of button slots of a location prototype (0, and an error, without "Buttons").
    static int SlotCount(const Engine::GameObject* location);

protected:
    void RemapReferences(const Engine::CloneMap& map) override;
};

}  // namespace Kestrov::Meta

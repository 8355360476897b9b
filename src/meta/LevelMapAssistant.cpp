/*
 * Numbers the button slots of the location prototypes into a catalogue and clones locations and
 * buttons from it. BuildCatalogue has to run first, since the creation methods look up
 * locationsInfo and return null while it is empty. Callers own the placing of a new location; a
 * new button starts at its parent's origin.
 */
#include "meta/LevelMapAssistant.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "meta/MapLocation.h"

namespace Kestrov::Meta {

int LevelMapAssistant::SlotCount(const Engine::GameObject* location) {
    const Engine::GameObject* buttons = location ? location->FindChild("Buttons") : nullptr;
    if (!buttons) {
        Engine::LogError(std::string(kNoButtonsFolder) + " (location \"" +
                         (location ? location->name() : "") + "\")");
        return 0;
    }
    return static_cast<int>(buttons->childCount());
}

void LevelMapAssistant::BuildCatalogue(int levels) {
    locationsInfo.clear();
    std::vector<Engine::GameObject*> prototypes;
    std::vector<int> counts;
    int round = 0;
    for (auto& prototype : locationPrototypes)
        if (prototype) {
            prototypes.push_back(prototype.get());
            counts.push_back(SlotCount(prototype.get()));
            // Slots in one full round; if it stays 0, the loop below stops after a single round
            // instead of running forever.
            round += counts.back();
        }
    if (prototypes.empty()) return;
    // With slots 10 and 8 and 20 levels, the ranges are 1-10, 11-18 and 19-28: two locations give
    // 18, short of the 21 needed, so the first repeats. A location without slots gets lastLevel =
    // firstLevel - 1 and so matches no level.
    int total = 0;
    // One round at least; more while the levels (and the marker after the last) do not fit.
    for (size_t i = 0; locationsInfo.size() < prototypes.size() || (round > 0 && total < levels + 1); ++i) {
        const size_t k = i % prototypes.size();
        MapLocationInfo info;
        info.prototype = prototypes[k];
        info.levelCount = counts[k];
        info.firstLevel = total + 1;
        info.lastLevel = total + info.levelCount;
        info.order = static_cast<int>(i);
        total += info.levelCount;
        locationsInfo.push_back(info);
    }
}

// The pointer goes into locationsInfo and is invalid after the next BuildCatalogue.
const MapLocationInfo* LevelMapAssistant::GetLocationInfo(int order) const {
    for (const auto& info : locationsInfo)
        if (info.order == order) return &info;
    return nullptr;
}

MapLocation* LevelMapAssistant::CreateNewLocation(int order, Engine::GameObject* parent) const {
    const MapLocationInfo* info = GetLocationInfo(order);
    if (!info || !info->prototype) return nullptr;
    Engine::GameObject* copy = info->prototype->Clone(parent);
    copy->SetActive(true);
    auto* location = copy->AddComponent<MapLocation>();
    location->Setup(*info);
    return location;
}

MapLocation* LevelMapAssistant::CreateNewLocationByLevelNumber(int level, Engine::GameObject* parent) const {
    if (locationsInfo.empty()) return nullptr;
    for (const auto& info : locationsInfo)
        if (info.firstLevel <= level && level <= info.lastLevel) return CreateNewLocation(info.order, parent);
    // No range holds the level, so the nearest end is taken. The strict comparison keeps the
    // earlier entry on a tie, so a last location without slots is not picked over the one before
    // it.
    const MapLocationInfo* pick = &locationsInfo.front();
    for (const auto& info : locationsInfo) {
        if (level < 1 ? info.firstLevel < pick->firstLevel : info.lastLevel > pick->lastLevel) pick = &info;
    }
    return CreateNewLocation(pick->order, parent);
}

Engine::GameObject* LevelMapAssistant::CreateButton(const std::string& name,
                                                    Engine::GameObject* parent) const {
    Engine::GameObject* prototype = buttonPrototypes ? buttonPrototypes->FindChild(name) : nullptr;
    if (!prototype) {
        Engine::LogError("level map: there is no button prototype \"" + name + "\"");
        return nullptr;
    }
    Engine::GameObject* copy = prototype->Clone(parent);
    copy->localPosition = {};
    copy->SetActive(true);
    return copy;
}

void LevelMapAssistant::RemapReferences(const Engine::CloneMap& map) {
    for (auto& prototype : locationPrototypes) prototype = map.Map(prototype.get());
    buttonPrototypes = map.Map(buttonPrototypes.get());
}

}  // namespace Kestrov::Meta

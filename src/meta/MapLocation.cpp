/*
 * Fills one location of the scrolling level map with buttons and keeps its neighbours coming.
 * Setup has to run first, since slot lookup and CreateButtons both count levels from the
 * firstLevel it stores. CreateButtons then rebuilds the slots and waypoints and tells the
 * displayer. As the map moves, OnPositionChanged tests both connectors and has the displayer add a
 * neighbour or remove this location.
 */
#include "meta/MapLocation.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "level/LevelAssistant.h"
#include "meta/LevelButton.h"
#include "meta/LevelMapAssistant.h"
#include "meta/LevelMapDisplayer.h"

namespace Kestrov::Meta {

// A missing child leaves its connector at the value it had.
void MapLocation::Setup(const MapLocationInfo& info) {
    order = info.order;
    firstLevel = info.firstLevel;
    lastLevel = info.lastLevel;
    if (Engine::GameObject* next = gameObject()->FindChild("Next"))
        nextLocationConnector = {next->localPosition.x, next->localPosition.y};
    if (Engine::GameObject* previous = gameObject()->FindChild("Previous"))
        previousLocationConnector = {previous->localPosition.x, previous->localPosition.y};
}

int MapLocation::GetLevelCount() const {
    const Engine::GameObject* slots = gameObject() ? gameObject()->FindChild("Buttons") : nullptr;
    return slots ? static_cast<int>(slots->childCount()) : 0;
}

Engine::GameObject* MapLocation::GetLevelButton(int level) const {
    // Slots are found by offset: with levels 11 to 20, level 13 is child 2 of "Buttons". A
    // location with fewer slots than levels yields null for the rest.
    if (level < firstLevel || level > lastLevel) return nullptr;
    const Engine::GameObject* slots = gameObject() ? gameObject()->FindChild("Buttons") : nullptr;
    if (!slots) return nullptr;
    auto children = slots->children();
    const size_t index = static_cast<size_t>(level - firstLevel);
    return index < children.size() ? children[index] : nullptr;
}

std::string MapLocation::ButtonKind(int level) const {
    Engine::GameObject* slot = GetLevelButton(level);
    if (!slot) return "";
    for (Engine::GameObject* child : slot->children())
        if (!child->destroying()) return child->name();
    return "";
}

namespace {
struct MapButtonDecoration {
    std::function<void(int, Engine::GameObject*)> decorate;
};
}  // namespace

std::function<void(int level, Engine::GameObject* button)>& MapLocation::decorateButton() {
    return Engine::World::Current().State<MapButtonDecoration>().decorate;
}

void MapLocation::CreateButtons() {
    if (!buttons) return;
    Engine::GameObject* slots = gameObject()->FindChild("Buttons");
    if (!slots) {
        Engine::LogError(LevelMapAssistant::kNoButtonsFolder);
        return;
    }
    waypoints.clear();
    const LevelMapAssistant* assistant = LevelMapAssistant::main();
    const auto* catalogue = Level::LevelAssistant::main();
    // Level 0 never exists here, so a missing level 1 gets no WIP marker.
    auto has = [catalogue](int level) {
        return catalogue && level >= 1 && catalogue->GetDesign(level) != nullptr;
    };
    int level = firstLevel;
    for (Engine::GameObject* slot : slots->children()) {
        for (Engine::GameObject* child : slot->children()) {
            child->SetActive(false);
            Engine::GameObject::Destroy(child);
        }
        std::string kind;
        // Only the first level after the last design gets the marker. With designs up to 12 and
        // slots for 11 to 14, slots 11 and 12 get level buttons, 13 the marker, and 14 stays
        // empty.
        if (!has(level) && has(level - 1)) {
            kind = "LevelButtonWIP";
        } else if (has(level)) {
            kind = LevelButton::IsLocked(level)           ? "LevelButtonLocked"
                   : LevelButton::IsItCurrentLevel(level) ? "LevelButtonCurrent"
                                                          : "LevelButton";
        }
        if (!kind.empty() && assistant) {
            if (Engine::GameObject* button = assistant->CreateButton(kind, slot)) {
                // ButtonKind reads this name back.
                button->SetName(kind);
                if (kind != "LevelButtonWIP") {
                    auto* levelButton = button->AddComponent<LevelButton>();
                    levelButton->level = level;
                    levelButton->Initialize();
                    if (auto& decorate = decorateButton()) decorate(level, button);
                }
            }
            waypoints.emplace_back(slot);
        }
        // Empty slots use up a level too, which keeps GetLevelButton's offsets right.
        ++level;
    }
    if (displayer) displayer->RebuildWaypoints();
}

bool MapLocation::OnPositionChanged() {
    LevelMapDisplayer* map = displayer.get();
    if (!map) return true;
    const int p = map->IsVisible(gameObject(), previousLocationConnector);
    const int n = map->IsVisible(gameObject(), nextLocationConnector);
    // Equal nonzero results put both connectors beyond the same edge. Differing nonzero results
    // mean the location spans the view, so it stays.
    if (p == n && p != 0) {
        map->DestroyLocation(this);
        return false;
    }
    // The reference stops repeated requests while the neighbour lives; a null result is asked for
    // again on the next call.
    if (n == 0 && !nextLocation) nextLocation = map->ShowNextLocation(this);
    if (p == 0 && !previousLocation) previousLocation = map->ShowPreviuosLocation(this);
    return true;
}

void MapLocation::OnDestroy() {
    if (displayer) displayer->OnDestroyLocation(order, this);
}

void MapLocation::RemapReferences(const Engine::CloneMap& map) {
    for (auto& w : waypoints) w = map.Map(w.get());
}

}  // namespace Kestrov::Meta

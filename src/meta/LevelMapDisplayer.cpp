/*
 * Builds and scrolls a strip of map locations that are joined at their connector points. Open
 * places one location around the chosen level, and UpdateLocations then lets the live locations
 * ask for neighbours or removal until nothing changes. Dragging, the wheel and inertia all pass
 * through Move, which limits the scroll, shifts the content object and updates the locations
 * again. locationsList, keyed by order, is the shared record of what is live; the waypoints and
 * the path line are rebuilt from it whenever it changes.
 */
#include "meta/LevelMapDisplayer.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Line.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "level/LevelAssistant.h"
#include "level/LevelDesign.h"
#include "meta/LevelMapAssistant.h"
#include "meta/MapLocation.h"
#include "profile/CurrentUser.h"
#include "profile/ItemCounter.h"
#include "ui/UIAssistant.h"

namespace Kestrov::Meta {

namespace {
// Kept in the current World's state, so RefreshAll reaches the views registered there. The
// references are weak and may have expired.
struct Displayers {
    std::vector<Engine::WeakRef<LevelMapDisplayer>> all;
};
Displayers& AllDisplayers() { return Engine::World::Current().State<Displayers>(); }

const Engine::Camera* InterfaceCamera() {
    const UI::UIAssistant* pages = UI::UIAssistant::main();
    if (pages && pages->camera) return pages->camera.get();
    return Engine::Camera::main();
}
}  // namespace

float LevelMapDisplayer::ScreenHeight() const {
    const float h = Engine::Screen::current().size().y;
    return h > 0 ? h : 960;
}

// The orthographic size is half the view's height: 960 pixels with size 8 give 960 / 16 = 60
// pixels per unit.
float LevelMapDisplayer::PixelsPerUnit() const {
    const Engine::Camera* camera = InterfaceCamera();
    const float half = camera ? camera->orthographicSize : 8;
    return ScreenHeight() / (2 * half);
}

float LevelMapDisplayer::CameraY() const {
    const Engine::Camera* camera = InterfaceCamera();
    return camera && camera->gameObject() ? camera->gameObject()->position().y : 0;
}

// Measures from the view's bottom edge. With the camera at 0, size 8 and 960 pixels, world height
// -8 gives 0 and world height 0 gives 480.
float LevelMapDisplayer::ScreenY(const Engine::GameObject* owner, Engine::Vector2 localPoint) const {
    const Engine::Camera* camera = InterfaceCamera();
    const float half = camera ? camera->orthographicSize : 8;
    const float worldY = owner->TransformPoint({localPoint.x, localPoint.y, 0}).y;
    return (worldY - (CameraY() - half)) * PixelsPerUnit();
}

void LevelMapDisplayer::Awake() {
    const Engine::Vector2 screen = Engine::Screen::current().size();
    // Turns the fraction into pixels in place, so it must run just once per view: 0.1 on a 540 by
    // 960 screen becomes 96.
    spawnOffset *= std::max({screen.x, screen.y, 1.0f});
    if (!content) {
        Engine::GameObject* root = gameObject()->FindChild("Content");
        content = root ? root : Engine::GameObject::Create("Content", gameObject());
    }
    if (!line) {
        line = content->AddComponent<Engine::Line>();
        line->width = 0.25f;
        line->color = Engine::Color(1, 0.95f, 0.8f, 0.75f);
        line->order = 5;
    }
    AllDisplayers().all.emplace_back(this);
    // The handlers hold a weak reference, so an event that arrives after the view is gone does
    // nothing.
    Engine::WeakRef<LevelMapDisplayer> self(this);
    pageShown_ = UI::UIAssistant::onShowPage().Connect([self](const UI::Page& page) {
        if (self && page.name == kPageName) self->UpdateMap();
    });
}

void LevelMapDisplayer::OnDestroy() {
    pageShown_.Disconnect();
    refresh_.Disconnect();
    // Drops expired entries along with this one.
    std::erase_if(AllDisplayers().all, [this](const auto& d) { return !d || d.get() == this; });
}

void LevelMapDisplayer::OnEnable() {
    Engine::WeakRef<LevelMapDisplayer> self(this);
    refresh_ = Profile::ItemCounter::refresh().Connect([self] {
        if (self) self->UpdateMap();
    });
    if (content) content->SetActive(true);
    Open();
}

void LevelMapDisplayer::OnDisable() {
    refresh_.Disconnect();
    Close();
}

void LevelMapDisplayer::Open() {
    // A map that is already built is left alone; Refresh therefore calls Close first.
    if (!locationsList.empty() || !content) return;
    LevelMapAssistant* assistant = LevelMapAssistant::main();
    const auto* catalogue = Level::LevelAssistant::main();
    if (!assistant) return;
    const int levels = catalogue ? static_cast<int>(catalogue->designs.size()) : 0;
    assistant->BuildCatalogue(levels);
    int level = 1;
    if (const auto& selected = Level::LevelDesign::selected()) {
        level = selected->number;
    } else if (const Profile::CurrentUser* user = Profile::CurrentUser::main()) {
        level = user->level();
    }
    // Keeps the level within 1 and the number of designs, or at 1 when there are none: level 35 of
    // 30 becomes 30.
    level = std::max(1, std::min(level, std::max(levels, 1)));
    content->localPosition = {0, 0, content->localPosition.z};
    MapLocation* location = assistant->CreateNewLocationByLevelNumber(level, content.get());
    if (!location) return;
    location->gameObject()->localPosition = {};
    location->gameObject()->localScale = {1, 1, 1};
    Attach(location);
    // The middle between the connectors at the view's centre, then the level's button there.
    const Engine::Vector2 middle =
        (location->previousLocationConnector + location->nextLocationConnector) * 0.5f;
    const float middleY = location->gameObject()->TransformPoint({middle.x, middle.y, 0}).y;
    content->localPosition.y += CameraY() - middleY;
    location->CreateButtons();
    // The location had to be placed and its buttons made before the slot's height could be read.
    // Going through Move keeps the ends of the map in place, so a level near an end may sit off
    // centre.
    if (Engine::GameObject* slot = location->GetLevelButton(level))
        Move({0, CameraY() - slot->position().y}, true);
    RebuildWaypoints();
    // Needed even after Move, which returns early on a zero delta and is skipped when the level
    // has no slot.
    UpdateLocations();
}

void LevelMapDisplayer::Close() {
    for (auto& [order, location] : locationsList)
        if (location) {
            location->displayer = nullptr;
            Engine::GameObject::Destroy(location->gameObject());
        }
    locationsList.clear();
    waypoints.clear();
    if (line) line->points.clear();
    inertion = {};
    drag = false;
}

// Callers attach a location before CreateButtons, so that it already has its displayer and the
// buttons flag by then.
void LevelMapDisplayer::Attach(MapLocation* location) {
    location->displayer = this;
    location->buttons = buttons;
    locationsList[location->order] = location;
}

void LevelMapDisplayer::UpdateLocations() {
    // A location made now may need its own neighbour at once (short locations); a few passes settle.
    for (int pass = 0; pass < 8; ++pass) {
        const size_t before = locationsList.size();
        // Works on a copy, because a location's answer may add or remove entries in locationsList
        // while the loop runs.
        std::vector<MapLocation*> live;
        for (auto& [order, location] : locationsList)
            if (location) live.push_back(location.get());
        bool changed = false;
        for (MapLocation* location : live)
            if (!location->OnPositionChanged()) changed = true;
        // Another pass follows if a location returned false or the number of entries changed.
        if (!changed && locationsList.size() == before) break;
    }
}

void LevelMapDisplayer::Move(Engine::Vector2 delta, bool absolute) {
    if (!content) return;
    const float ppu = PixelsPerUnit();
    if (absolute) delta = delta * ppu;
    if (delta.x == 0 && delta.y == 0) return;
    const LevelMapAssistant* assistant = LevelMapAssistant::main();
    // The end limits apply only while the first or last location is live. If the first one's
    // bottom is at -30 and the delta is +50, it would end at 20, so the delta is cut to 30 and the
    // inertia stops.
    if (MapLocation* first = LocationOfOrder(0)) {
        const float y = ScreenY(first->gameObject(), first->previousLocationConnector) - bottomInset * ppu;
        if (y + delta.y >= 0) {
            delta.y = -y;
            inertion = {};
        }
    }
    // Runs after the bottom limit and can override it: when the whole map is shorter than the
    // view, its top end is the one held.
    if (MapLocation* last = assistant ? LocationOfOrder(assistant->GetLocationCount() - 1) : nullptr) {
        const float y = ScreenY(last->gameObject(), last->nextLocationConnector);
        const float top = ScreenHeight() - topInset * ppu;
        if (y + delta.y <= top) {
            delta.y = top - y;
            inertion = {};
        }
    }
    content->localPosition.y += delta.y / ppu;
    UpdateLocations();
}

// With a height of 960 and an offset of 96, -97 gives 1, 1056 gives -1, and values from -96 up to
// just under 1056 give 0.
int LevelMapDisplayer::IsVisible(const Engine::GameObject* owner, Engine::Vector2 localPoint) const {
    const float y = ScreenY(owner, localPoint);
    if (y < -spawnOffset) return 1;
    if (y >= ScreenHeight() + spawnOffset) return -1;
    return 0;
}

MapLocation* LevelMapDisplayer::ShowNextLocation(MapLocation* location) {
    const LevelMapAssistant* assistant = LevelMapAssistant::main();
    const int order = location->order + 1;
    if (!assistant || order < 0 || order >= assistant->GetLocationCount()) return nullptr;
    // A live neighbour is returned as it is, so an order never gets a second copy here.
    if (MapLocation* live = LocationOfOrder(order)) return live;
    MapLocation* next = assistant->CreateNewLocation(order, content.get());
    if (!next) return nullptr;
    const Engine::Vector3 at = location->gameObject()->localPosition;
    // Puts the new location's "Previous" point on this one's "Next" point. With this location at
    // 0, its connector at 8 and the new one's at -8, the new location lands at 16.
    next->gameObject()->localPosition = {
        at.x + location->nextLocationConnector.x - next->previousLocationConnector.x,
        at.y + location->nextLocationConnector.y - next->previousLocationConnector.y, at.z};
    next->gameObject()->localScale = {1, 1, 1};
    next->previousLocation = location;
    Attach(next);
    next->CreateButtons();
    RebuildWaypoints();
    return next;
}

MapLocation* LevelMapDisplayer::ShowPreviuosLocation(MapLocation* location) {
    const LevelMapAssistant* assistant = LevelMapAssistant::main();
    const int order = location->order - 1;
    if (!assistant || order < 0 || order >= assistant->GetLocationCount()) return nullptr;
    if (MapLocation* live = LocationOfOrder(order)) return live;
    MapLocation* previous = assistant->CreateNewLocation(order, content.get());
    if (!previous) return nullptr;
    const Engine::Vector3 at = location->gameObject()->localPosition;
    // The mirror of ShowNextLocation: the new location's "Next" point meets this one's "Previous"
    // point, so connectors at -8 and 8 put it 16 below.
    previous->gameObject()->localPosition = {
        at.x + location->previousLocationConnector.x - previous->nextLocationConnector.x,
        at.y + location->previousLocationConnector.y - previous->nextLocationConnector.y, at.z};
    previous->gameObject()->localScale = {1, 1, 1};
    previous->nextLocation = location;
    Attach(previous);
    previous->CreateButtons();
    RebuildWaypoints();
    return previous;
}

MapLocation* LevelMapDisplayer::LocationOfOrder(int order) const {
    auto it = locationsList.find(order);
    return it != locationsList.end() && it->second ? it->second.get() : nullptr;
}

void LevelMapDisplayer::UpdateMap() {
    for (auto& [order, location] : locationsList)
        if (location) location->CreateButtons();
    RebuildWaypoints();
}

void LevelMapDisplayer::Refresh() {
    if (!isActiveAndEnabled()) return;
    Close();
    Open();
}

void LevelMapDisplayer::RefreshAll() {
    // Goes through a copy of the list, so a change to the registered views during a refresh cannot
    // break the loop.
    for (auto& displayer : std::vector<Engine::WeakRef<LevelMapDisplayer>>(AllDisplayers().all))
        if (displayer) displayer->Refresh();
}

void LevelMapDisplayer::RebuildWaypoints() {
    waypoints.clear();
    // The map iterates by ascending order, so the path runs from the lowest location to the
    // highest whatever order they were made in.
    for (auto& [order, location] : locationsList)
        if (location)
            for (auto& waypoint : location->waypoints)
                if (waypoint) waypoints.push_back(waypoint);
    if (!line || !content) return;
    line->points.clear();
    for (auto& waypoint : waypoints) {
        // Points are stored relative to the content object, so scrolling does not change them;
        // only adding, removing or rebuilding locations does.
        const Engine::Vector3 local = content->InverseTransformPoint(waypoint->position());
        line->points.push_back({local.x, local.y});
    }
}

void LevelMapDisplayer::DestroyLocation(MapLocation* location) {
    auto it = locationsList.find(location->order);
    // The entry goes only if it is still this location, as another may have taken the same order.
    if (it != locationsList.end() && it->second.get() == location) locationsList.erase(it);
    // Neighbours lose their links to it, so that they do not treat it as present while it is being
    // destroyed.
    for (auto& [order, other] : locationsList) {
        if (other && other->nextLocation.get() == location) other->nextLocation = nullptr;
        if (other && other->previousLocation.get() == location) other->previousLocation = nullptr;
    }
    location->displayer = nullptr;
    location->gameObject()->SetActive(false);
    Engine::GameObject::Destroy(location->gameObject());
    RebuildWaypoints();
}

// Only compares the pointer and never reads through it, which is why the order is passed
// separately. An expired entry under that order is removed as well.
void LevelMapDisplayer::OnDestroyLocation(int order, const MapLocation* location) {
    auto it = locationsList.find(order);
    if (it != locationsList.end() && (!it->second || it->second.get() == location)) locationsList.erase(it);
    RebuildWaypoints();
}

bool LevelMapDisplayer::Contains(Engine::Vector2) const {
    // Only the map's own page drags it (not a popup, the store or the wheel over it).
    const UI::UIAssistant* pages = UI::UIAssistant::main();
    // The history is checked first, so the current page is asked for only when there is one.
    const UI::Page* page = pages && !pages->history().empty() ? pages->GetCurrentPage() : nullptr;
    return control && isActiveAndEnabled() && page && page->name == kPageName;
}

void LevelMapDisplayer::BeginDrag() {
    if (!control) return;
    inertion = {};
    drag = true;
}

void LevelMapDisplayer::DragBy(Engine::Vector2 delta) {
    if (!control) return;
    const Engine::Vector2 pixels{0, delta.y * PixelsPerUnit()};
    // Set before Move, which clears it on reaching an end of the map. Otherwise the last drag step
    // stays as the speed that Update continues with after EndDrag.
    inertion = pixels;
    Move(pixels);
}

void LevelMapDisplayer::EndDrag() { drag = false; }

void LevelMapDisplayer::Wheel(int steps) {
    // Positive steps move the content down: two steps of 1.5 shift it by -3 units.
    if (control) Move({0, -steps * wheelStep}, true);
}

void LevelMapDisplayer::Update() {
    if (!control || drag) return;
    if (inertion.x == 0 && inertion.y == 0) return;
    Move(inertion);
    const float length = std::sqrt(inertion.x * inertion.x + inertion.y * inertion.y);
    const float reduced = length - Engine::World::Current().clock().unscaledDeltaTime() * friction;
    // At friction 10 a frame of 0.02 seconds takes 0.2 off the speed, so 5 pixels per frame fade
    // out in about 25 frames. If Move has just cleared the inertia, length is 0 and reduced is not
    // positive, so the division is not reached.
    inertion = reduced > 0 ? inertion * (reduced / length) : Engine::Vector2{};
}

// Searches live locations only, so a level scrolled out of the kept band gives null even though
// the catalogue has it.
MapLocation* LevelMapDisplayer::LocationOfLevel(int level) const {
    for (auto& [order, location] : locationsList)
        if (location && location->firstLevel <= level && level <= location->lastLevel) return location.get();
    return nullptr;
}

Engine::GameObject* LevelMapDisplayer::LevelSlot(int level) const {
    MapLocation* location = LocationOfLevel(level);
    return location ? location->GetLevelButton(level) : nullptr;
}

}  // namespace Kestrov::Meta

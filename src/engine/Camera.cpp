/*
 * Converts between screen pixels and scene units and keeps the current world's list of enabled
 * cameras. Enabling and disabling edit that list; `all` filters and sorts a copy of it, and `main`
 * chooses from the result.
 */
#include "engine/Camera.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace Kestrov::Engine {

namespace {
struct CameraList {
    std::vector<WeakRef<Camera>> cameras;
};
CameraList& List() { return World::Current().State<CameraList>(); }
}  // namespace

Vector2 Camera::center() const { return gameObject() ? gameObject()->position().xy() : Vector2{}; }

// With orthographicSize 5 and a screen 1000 pixels high, a pixel is 2 * 5 / 1000 = 0.01 units. A
// screen without height gives 0, which WorldToScreen must not divide by.
float Camera::UnitsPerPixel(Vector2 screen) const {
    return screen.y > 0 ? 2 * orthographicSize / screen.y : 0;
}

Vector2 Camera::ScreenToWorld(Vector2 pixels, Vector2 screen) const {
    const float k = UnitsPerPixel(screen);
    const Vector2 c = center();
    // The y term is subtracted because pixels count downwards while scene units count upwards.
    return {c.x + (pixels.x - screen.x / 2) * k, c.y - (pixels.y - screen.y / 2) * k};
}

Vector2 Camera::WorldToScreen(Vector2 world, Vector2 screen) const {
    const float k = UnitsPerPixel(screen);
    if (k == 0) return {};
    const Vector2 c = center();
    return {screen.x / 2 + (world.x - c.x) / k, screen.y / 2 - (world.y - c.y) / k};
}

void Camera::OnEnable() { List().cameras.emplace_back(this); }

void Camera::OnDisable() {
    // Expired references are dropped in the same pass.
    std::erase_if(List().cameras, [this](const WeakRef<Camera>& c) { return !c || c.get() == this; });
}

std::vector<Camera*> Camera::all() {
    std::vector<Camera*> result;
    for (auto& c : List().cameras)
        if (c && c->isActiveAndEnabled()) result.push_back(c.get());
    // A stable sort keeps cameras of equal depth in the order they were enabled.
    std::stable_sort(result.begin(), result.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return result;
}

Camera* Camera::main() {
    auto cameras = all();
    // The filter in `all` admits only cameras with an object, so the tag can be read without a
    // null check.
    for (Camera* c : cameras)
        if (c->gameObject()->tag() == "MainCamera") return c;
    for (Camera* c : cameras)
        if (!c->target) return c;
    return nullptr;
}

}  // namespace Kestrov::Engine

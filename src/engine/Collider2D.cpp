/*
 * Finds the box colliders under a point. Enabled colliders register themselves in a list held by
 * the current world, and both ray casts walk it backwards, so the latest enabled comes first. The
 * list holds plain pointers, so OnDisable must run before a collider is destroyed.
 */
#include "engine/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"

namespace Kestrov::Engine {

namespace {
struct ColliderRegistry {
    std::vector<Collider2D*> enabled;
};
}  // namespace

// The box stays aligned with the world's axes, as only its centre goes through TransformPoint.
// Points on an edge count as inside.
bool Collider2D::Contains(Vector2 worldPoint) const {
    const GameObject* object = gameObject();
    const Vector3 center = object->TransformPoint(Vector3(offset));
    const Vector3 scale = object->lossyScale();
    // The absolute value lets mirrored objects work: size 2 at scale -1.5 gives a half width of
    // 1.5.
    const float halfWidth = std::abs(size.x * scale.x) / 2;
    const float halfHeight = std::abs(size.y * scale.y) / 2;
    return std::abs(worldPoint.x - center.x) <= halfWidth && std::abs(worldPoint.y - center.y) <= halfHeight;
}

void Collider2D::OnEnable() { World::Current().State<ColliderRegistry>().enabled.push_back(this); }

// A collider that is enabled again joins at the end, ahead of the others for the ray casts.
void Collider2D::OnDisable() { std::erase(World::Current().State<ColliderRegistry>().enabled, this); }

namespace Physics2D {
Collider2D* Raycast(Vector2 worldPoint) {
    auto& all = World::Current().State<ColliderRegistry>().enabled;
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->Contains(worldPoint)) return *it;
    return nullptr;
}

std::vector<Collider2D*> RaycastAll(Vector2 worldPoint) {
    std::vector<Collider2D*> hits;
    auto& all = World::Current().State<ColliderRegistry>().enabled;
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->Contains(worldPoint)) hits.push_back(*it);
    return hits;
}
}  // namespace Physics2D

}  // namespace Kestrov::Engine

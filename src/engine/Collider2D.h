#pragma once
// A box collider for the 2D ray cast that finds the cell under the pointer.

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace Kestrov::Engine {

class Collider2D : public Component {
    KESTROV_COMPONENT(Collider2D)
public:
    Vector2 size{1, 1};  // Scene units, before the object's scale.
    Vector2 offset;      // From the object's position.

    bool Contains(Vector2 worldPoint) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

namespace Physics2D {
// The collider under a world point: the most recently enabled one that contains it, or null.
Collider2D* Raycast(Vector2 worldPoint);
std::vector<Collider2D*> RaycastAll(Vector2 worldPoint);
}  // namespace Physics2D

}  // namespace Kestrov::Engine

#pragma once
// Something of the interface that a press can drag (a scrolling list, the level map). The page
// switcher hands it a press that moves farther than a small threshold (the press no longer clicks the
// button under it), each step of the drag in scene units, and the release; wheel steps go to the
// target under the pointer.

#include "engine/Component.h"
#include "engine/Math.h"

namespace Kestrov::UI {

class DragTarget : public Engine::Component {
public:
    // Whether a press at this point (scene units) may start a drag of this target.
    virtual bool Contains(Engine::Vector2 worldPoint) const = 0;
    virtual void BeginDrag() {}
    // The pointer moved by `delta` scene units while dragging.
    virtual void DragBy(Engine::Vector2 delta) = 0;
    virtual void EndDrag() {}
    // Mouse wheel steps over the target (up positive).
    virtual void Wheel(int steps) { (void)steps; }
};

}  // namespace Kestrov::UI

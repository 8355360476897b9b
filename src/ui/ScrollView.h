#pragma once
// A vertical scrolling area: its `content` child moves up and down inside a view of `viewSize` scene
// units centred on the object. Dragging in the view (or the mouse wheel) scrolls; content rows
// entirely outside the view are deactivated so they neither draw nor catch presses.

#include "engine/Life.h"
#include "engine/Math.h"
#include "ui/DragTarget.h"

namespace Kestrov::Engine {
class GameObject;
}

namespace Kestrov::UI {

class ScrollView : public DragTarget {
    KESTROV_COMPONENT(ScrollView)
public:
    Engine::Vector2 viewSize{8, 10};
    float contentHeight = 0;  // Scene units from the content's top edge down to its last row.
    float rowHeight = 1;      // Height of one child row, for hiding rows outside the view.
    float wheelStep = 1.5f;   // Scene units per wheel step.

    bool Contains(Engine::Vector2 worldPoint) const override;
    void DragBy(Engine::Vector2 delta) override { ScrollBy(delta.y); }
    void Wheel(int steps) override { ScrollBy(-steps * wheelStep); }
    // Scrolls by `delta` scene units (positive moves the content up, showing later rows).
    void ScrollBy(float delta);
    void ScrollTo(float offset);
    float offset() const { return offset_; }
    float maxOffset() const;
    Engine::GameObject* content() const;
    // Re-applies the offset and the visibility of rows (after rows were added).
    void Refresh();

protected:
    void OnEnable() override { Refresh(); }

private:
    float offset_ = 0;
};

}  // namespace Kestrov::UI

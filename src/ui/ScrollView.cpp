#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"

namespace Kestrov::UI {

Engine::GameObject* ScrollView::content() const {
    return gameObject() ? gameObject()->FindChild("Content") : nullptr;
}

bool ScrollView::Contains(Engine::Vector2 worldPoint) const {
    if (!gameObject()) return false;
    const Engine::Vector3 local = gameObject()->InverseTransformPoint(worldPoint);
    return std::fabs(local.x) <= viewSize.x / 2 && std::fabs(local.y) <= viewSize.y / 2;
}

float ScrollView::maxOffset() const { return std::max(0.0f, contentHeight - viewSize.y); }

void ScrollView::ScrollBy(float delta) { ScrollTo(offset_ + delta); }

void ScrollView::ScrollTo(float offset) {
    offset_ = std::clamp(offset, 0.0f, maxOffset());
    Refresh();
}

void ScrollView::Refresh() {
    Engine::GameObject* rows = content();
    if (!rows) return;
    offset_ = std::clamp(offset_, 0.0f, maxOffset());
    // The content's top edge sits at the view's top edge when the offset is 0.
    rows->localPosition = {rows->localPosition.x, viewSize.y / 2 + offset_, rows->localPosition.z};
    const float top = viewSize.y / 2, bottom = -viewSize.y / 2;
    for (Engine::GameObject* row : rows->children()) {
        const float y = rows->localPosition.y + row->localPosition.y;
        // Rows whose middle is in the view show; the panel's header and footer cover the cut edges.
        const bool visible = y < top + 1e-3f && y > bottom - 1e-3f;
        if (row->activeSelf() != visible) row->SetActive(visible);
    }
}

}  // namespace Kestrov::UI

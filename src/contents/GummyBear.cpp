/*
 * Covers a rectangle of cells and refuses hits until its dirt is gone. Once freed, it leaves the
 * cells first, plays its clip, and only then gives its icon to the goal.
 */
#include "contents/GummyBear.h"

#include <algorithm>

#include "contents/BlockerHelper.h"
#include "contents/Dirt.h"
#include "engine/Sprite.h"
#include "field/Slot.h"
#include "session/GummyBearGoal.h"
#include "session/SessionInfo.h"

namespace Kestrov::Contents {

std::vector<Kit::int2> GummyBear::Shape() const {
    std::vector<Kit::int2> shape;
    // A side below 1 counts as 1, so the shape is never empty. Size 2 by 2 gives (0,0), (1,0),
    // (0,1), (1,1).
    for (int y = 0; y < std::max(1, size.y); ++y)
        for (int x = 0; x < std::max(1, size.x); ++x) shape.push_back({x, y});
    return shape;
}

void GummyBear::Initialize() {
    IBigModifier::Initialize();
    Engine::GameObject* child = gameObject()->FindChild("Icon");
    icon = child ? child : gameObject();
}

int GummyBear::Hit(const Field::HitContextPtr& context) {
    // Checks all covered cells, not just the one hit: a single dirty cell blocks the hit, and 0 is
    // returned.
    for (Field::Slot* cell : GetSlots())
        if (Dirt* dirt = cell->GetModifier<Dirt>(); dirt && !dirt->destroying()) return 0;
    return IBigModifier::Hit(context);
}

Engine::Routine GummyBear::Destroying() {
    // Detached before the clip, so the cells do not hold the bear while it plays.
    for (Field::Slot* cell : GetSlots()) cell->DetachContent(this);
    if (Engine::GameObject* picture = icon.get())
        if (auto* sprite = picture->GetComponent<Engine::Sprite>()) sprite->order = cleanSorting;
    PlaySound("Destroying");
    PlayClip("Destroying");
    Engine::Routine clip = BlockerHelper::WaitForClip(this, "Destroying");
    co_await clip;
    if (Session::SessionInfo* session = Session::SessionInfo::current())
        for (const auto& reference : session->GetGoals())
            if (auto* goal = dynamic_cast<Session::GummyBearGoal*>(reference.get())) {
                goal->CollectionEffect(this, icon.get());
                // Only the first matching goal receives the icon.
                break;
            }
}

bool GummyBear::IsCompatibleWithGoal(const Session::ILevelGoal* goal) const {
    return dynamic_cast<const Session::GummyBearGoal*>(goal) != nullptr;
}

}  // namespace Kestrov::Contents

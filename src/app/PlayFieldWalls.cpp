#include "app/PlayFieldWalls.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "field/Slot.h"
#include "field/SlotMap.h"
#include "field/Wall.h"
#include "kit/ILiveContent.h"

namespace Kestrov::App {

namespace {
constexpr const char* kWallsHolderName = "Walls";

bool WallOwnerListed(const std::vector<Kit::int2>& cells, Kit::int2 cell) {
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}
}  // namespace

std::vector<PlayFieldWalls::Bar> PlayFieldWalls::Bars(const std::vector<Kit::int2>& horizontal,
                                                      const std::vector<Kit::int2>& vertical, float cell,
                                                      float thickness) {
    // Corners are the grid's points: cell (x, y) spans the corners (x, y) to (x + 1, y + 1). A
    // vertical wall of (x, y) runs from corner (x, y) up to (x, y + 1), a horizontal one from (x, y)
    // right to (x + 1, y). An end reaches half a bar into its corner when a wall across it meets there.
    auto crossedAtCorner = [&](Kit::int2 corner, bool barIsVertical) {
        if (barIsVertical)
            return WallOwnerListed(horizontal, corner) ||
                   WallOwnerListed(horizontal, corner - Kit::int2{1, 0});
        return WallOwnerListed(vertical, corner) || WallOwnerListed(vertical, corner - Kit::int2{0, 1});
    };
    std::vector<Bar> bars;
    bars.reserve(horizontal.size() + vertical.size());
    const float half = thickness / 2;
    for (bool isVertical : {false, true}) {
        for (Kit::int2 owner : isVertical ? vertical : horizontal) {
            const Kit::int2 along = isVertical ? Kit::int2{0, 1} : Kit::int2{1, 0};
            const float before = crossedAtCorner(owner, isVertical) ? half : 0;
            const float after = crossedAtCorner(owner + along, isVertical) ? half : 0;
            const float length = cell + before + after;
            // The middle of the edge, moved by half the difference of the two reaches.
            const float shift = (after - before) / 2;
            Bar bar;
            bar.owner = owner;
            bar.vertical = isVertical;
            if (isVertical) {
                bar.centre = {static_cast<float>(owner.x) * cell,
                              (static_cast<float>(owner.y) + 0.5f) * cell + shift};
                bar.size = {thickness, length};
            } else {
                bar.centre = {(static_cast<float>(owner.x) + 0.5f) * cell + shift,
                              static_cast<float>(owner.y) * cell};
                bar.size = {length, thickness};
            }
            bars.push_back(bar);
        }
    }
    return bars;
}

PlayFieldWalls* PlayFieldWalls::Show(Engine::GameObject* root, float cell, int order) {
    if (!root) return nullptr;
    std::vector<Kit::int2> horizontal, vertical;
    for (Field::Wall* wall : Kit::ILiveContent::GetAll<Field::Wall>()) {
        for (Kit::int2 owner : wall->horizontalWalls)
            if (!WallOwnerListed(horizontal, owner)) horizontal.push_back(owner);
        for (Kit::int2 owner : wall->verticalWalls)
            if (!WallOwnerListed(vertical, owner)) vertical.push_back(owner);
    }
    Engine::GameObject* holder = root->FindChild(kWallsHolderName);
    if (!holder) {
        if (horizontal.empty() && vertical.empty()) return nullptr;
        holder = Engine::GameObject::Create(kWallsHolderName, root);
    }
    auto* walls = holder->GetComponent<PlayFieldWalls>();
    if (!walls) walls = holder->AddComponent<PlayFieldWalls>();
    // The slots' frame under the root, from any slot (its cell's centre lies half a cell in).
    Engine::Vector2 origin;
    const Field::SlotMap& slots = Field::Slot::all();
    if (!slots.empty())
        if (Field::Slot* any = *slots.begin(); any && any->gameObject()) {
            const Engine::Vector3 at = any->gameObject()->localPosition;
            origin = {at.x - (static_cast<float>(any->x()) + 0.5f) * cell,
                      at.y - (static_cast<float>(any->y()) + 0.5f) * cell};
        }
    if (walls->horizontal_ == horizontal && walls->vertical_ == vertical && walls->cell_ == cell &&
        walls->origin_.x == origin.x && walls->origin_.y == origin.y && walls->order == order)
        return walls;
    walls->horizontal_ = std::move(horizontal);
    walls->vertical_ = std::move(vertical);
    walls->cell_ = cell;
    walls->origin_ = origin;
    walls->order = order;
    walls->Redraw();
    return walls;
}

void PlayFieldWalls::Redraw() {
    Engine::GameObject* object = gameObject();
    for (Engine::GameObject* child : object->children()) Engine::GameObject::DestroyImmediate(child);
    bars_ = Bars(horizontal_, vertical_, cell_, cell_ * kThicknessShare);
    const float rim = cell_ * kRimShare;
    // Every rim first, then every core: equal orders draw in scene order, so the cores of two walls in
    // a row or round a corner join without a dark seam between them.
    for (bool core : {false, true}) {
        for (const Bar& bar : bars_) {
            Engine::GameObject* piece = Engine::GameObject::Create(core ? "WallCore" : "WallRim", object);
            piece->localPosition = {origin_.x + bar.centre.x, origin_.y + bar.centre.y, 0};
            auto* sprite = piece->AddComponent<Engine::Sprite>();
            sprite->image.clear();
            sprite->tint = Engine::Color::FromHex(core ? kCoreHex : kRimHex);
            // The rim shows along the bar's sides only, so a free end stops at its corner.
            Engine::Vector2 size = bar.size;
            if (!core) (bar.vertical ? size.x : size.y) += 2 * rim;
            sprite->size = size;
            sprite->order = order;
        }
    }
}

}  // namespace Kestrov::App

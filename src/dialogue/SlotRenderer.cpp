/*
 * Builds the outline as child objects: one fill sprite for each listed cell the field has, and one
 * line for each side without a listed neighbour. Rebuild first destroys all children of its
 * object, so nothing else can be kept under it. Changing `slots` or the style fields shows only
 * after the next Rebuild.
 */
#include "dialogue/SlotRenderer.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Line.h"
#include "engine/Sprite.h"
#include "field/Slot.h"
#include "level/Project.h"

namespace Kestrov::Dialogues {

void SlotRenderer::Rebuild() {
    Engine::GameObject* object = gameObject();
    for (Engine::GameObject* child : object->children()) Engine::GameObject::DestroyImmediate(child);
    edges_ = 0;
    const Level::Project* project = Level::Project::main();
    const float cell = project ? project->slot_offset : 0.7f;
    const float half = cell / 2;
    // A listed cell that the field lacks counts as outside, so its neighbours get an edge towards
    // it.
    auto inSet = [this](Kit::int2 c) {
        return Field::Slot::HasSlot(c) && std::find(slots.begin(), slots.end(), c) != slots.end();
    };
    for (Kit::int2 position : slots) {
        Field::Slot* slot = Field::Slot::HasSlot(position);
        if (!slot) continue;
        const Engine::Vector3 centre = object->InverseTransformPoint(slot->gameObject()->position());
        Engine::GameObject* tile = Engine::GameObject::Create("Fill", object);
        tile->localPosition = {centre.x, centre.y, 0};
        auto* sprite = tile->AddComponent<Engine::Sprite>();
        sprite->tint = fill;
        sprite->size = {cell, cell};
        sprite->order = order;
        // The four sides: right, top, left, bottom, as a line from one corner to the next.
        static constexpr int kSides[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        // Two cells side by side skip their shared side, which leaves three edges each and an edge
        // count of 6.
        for (const auto& side : kSides) {
            if (inSet(position + Kit::int2{side[0], side[1]})) continue;
            const float ex = side[0] * half, ey = side[1] * half;
            Engine::GameObject* edge = Engine::GameObject::Create("Edge", object);
            edge->localPosition = {centre.x, centre.y, 0};
            auto* line = edge->AddComponent<Engine::Line>();
            // Along the side, a little beyond the corners so neighbouring edges meet.
            const float reach = half + width / 2;
            // With a cell of 0.7 and a width of 0.07, half is 0.35 and reach 0.385, so the right
            // side runs from (0.35, -0.385) to (0.35, 0.385).
            line->points = {{ex - (side[1] != 0 ? reach : 0), ey - (side[0] != 0 ? reach : 0)},
                            {ex + (side[1] != 0 ? reach : 0), ey + (side[0] != 0 ? reach : 0)}};
            line->width = width;
            line->color = outline;
            line->order = order + 1;
            ++edges_;
        }
    }
}

}  // namespace Kestrov::Dialogues

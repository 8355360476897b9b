/*
 * Sends a blast along up to eight lines from an origin, one cell further per step. Strike hits the
 * cells over time with a pause between steps, while PlanGroup makes the same walk at once and
 * returns the slots it covers. Both rely on StepCells for the width of a line and close a line
 * when it leaves the active area, so a change to one walk has to be made in the other.
 * OrientEffect turns the visible effect to the same sides.
 */
#include "contents/LineBlast.h"

#include <algorithm>

#include "contents/BombBlast.h"
#include "contents/LineExplosionEffect.h"
#include "field/Slot.h"
#include "kit/Utils.h"

namespace Kestrov::Contents {

using Kit::Side;
using Kit::Utils;

std::vector<Side> LineBlast::Directions::Sides() const {
    std::vector<Side> sides;
    // The list is fixed clockwise from the top, whichever flags are set: left and top give {Top,
    // Left}. OrientEffect depends on order, as it turns the original effect to the first side it
    // is given.
    const std::array<std::pair<bool, Side>, 8> order{{{top, Side::Top},
                                                      {topRight, Side::TopRight},
                                                      {right, Side::Right},
                                                      {bottomRight, Side::BottomRight},
                                                      {bottom, Side::Bottom},
                                                      {bottomLeft, Side::BottomLeft},
                                                      {left, Side::Left},
                                                      {topLeft, Side::TopLeft}}};
    for (const auto& [set, side] : order)
        if (set) sides.push_back(side);
    return sides;
}

void LineBlast::Directions::Read(const std::vector<Level::LevelParameter>& values) {
    const std::array<std::pair<const char*, bool*>, 8> flags{{{"top", &top},
                                                              {"topRight", &topRight},
                                                              {"right", &right},
                                                              {"bottomRight", &bottomRight},
                                                              {"bottom", &bottom},
                                                              {"bottomLeft", &bottomLeft},
                                                              {"left", &left},
                                                              {"topLeft", &topLeft}}};
    // A flag with no matching parameter keeps its present value, so a partial list changes only
    // what it names.
    for (const auto& [name, flag] : flags)
        if (const Level::LevelParameter* value = Level::LevelParameter::Find(values, name))
            *flag = value->Bool();
}

namespace {

bool Has(const std::vector<Side>& sides, Side side) {
    return std::find(sides.begin(), sides.end(), side) != sides.end();
}

// The cells of one line step: the line cell, then its perpendicular neighbours (for a diagonal
// line, along the other diagonal) out to `offset`.
std::vector<Kit::int2> StepCells(Kit::int2 cell, Side side, int offset) {
    std::vector<Kit::int2> cells{cell};
    const Kit::int2 minus = Utils::ToInt2(Utils::RotateSide(side, -2));
    const Kit::int2 plus = Utils::ToInt2(Utils::RotateSide(side, 2));
    // Yields 1 + 2 * offset cells. For a line going up through (4,4), offset 1 adds (3,4) and
    // (5,4), and offset 0 leaves the line cell alone.
    for (int i = 1; i <= offset; ++i) {
        cells.push_back(cell + minus * i);
        cells.push_back(cell + plus * i);
    }
    return cells;
}

}  // namespace

std::vector<Field::Slot*> LineBlast::PlanGroup(Kit::int2 origin, Field::Slot* ownSlot,
                                               const std::vector<Side>& sides, int offset) {
    std::vector<Field::Slot*> group;
    // Drops missing slots and repeats; wide lines overlap near the origin.
    auto add = [&group](Field::Slot* slot) {
        if (slot && std::find(group.begin(), group.end(), slot) == group.end()) group.push_back(slot);
    };
    // The walk starts at step 1 and its side cells never fall back on the origin, so the own slot
    // is in the group only through this call.
    add(ownSlot);
    std::vector<Side> open = sides;
    for (int k = 1; !open.empty(); ++k) {
        // Walking the fixed list of sides, not `open`, allows a side to be erased from `open`
        // inside the loop.
        for (Side side : Utils::allSides) {
            if (!Has(open, side)) continue;
            const Kit::int2 cell = origin + Utils::ToInt2(side) * k;
            // Only leaving the area ends a line. A cell inside it without an active slot adds
            // nothing, and the line goes on beyond it.
            if (!BombBlast::InActiveArea(cell)) {
                std::erase(open, side);
                continue;
            }
            for (Kit::int2 c : StepCells(cell, side, offset)) add(BombBlast::ActiveSlot(c));
        }
    }
    return group;
}

// The arguments are taken by value because the routine is suspended between steps; references
// could outlive the caller's variables.
Engine::Routine LineBlast::Strike(Kit::int2 origin, std::vector<Side> sides, int offset,
                                  Field::HitContextPtr context, float impulseRadius, float impulseForce) {
    // Remembers struck cells across all steps, so none is hit twice. From (4,4) with offset 1, the
    // lines towards (4,5) and (5,4) both cover (5,5) in step 1, and only the first to reach it
    // hits.
    std::vector<Kit::int2> hit;
    std::vector<Side> open = std::move(sides);
    for (int k = 1; !open.empty(); ++k) {
        for (Side side : Utils::allSides) {
            if (!Has(open, side)) continue;
            const Kit::int2 cell = origin + Utils::ToInt2(side) * k;
            if (!BombBlast::InActiveArea(cell)) {
                std::erase(open, side);
                continue;
            }
            // The push comes from the line cell alone; the side cells of a wide line are hit
            // without one.
            if (Field::Slot* slot = BombBlast::ActiveSlot(cell))
                BombBlast::Impulse(slot->CenterPosition(), impulseRadius, impulseForce);
            for (Kit::int2 c : StepCells(cell, side, offset)) {
                if (std::find(hit.begin(), hit.end(), c) != hit.end()) continue;
                // Looked up at the moment of the hit, so changes to the field during the pauses
                // are taken into account.
                Field::Slot* slot = BombBlast::ActiveSlot(c);
                if (!slot) continue;
                hit.push_back(c);
                BombBlast::HitWithScore(slot, context);
            }
        }
        // No pause follows the pass that closes the last line. If the longest line has 5 cells,
        // there are 5 pauses, and the sixth pass ends the routine at once.
        if (!open.empty()) co_await Engine::WaitSeconds(kStepDelay);
    }
}

void LineBlast::OrientEffect(Engine::GameObject* effect, const std::vector<Side>& sides) {
    // Effects without a LineExplosionEffect keep their rotation and are not copied.
    if (!effect || sides.empty() || !effect->GetComponent<LineExplosionEffect>()) return;
    // Relies on the numeric order of Side, one value per 45 degrees: value 2 gives 90.
    auto angle = [](Side side) { return static_cast<float>(static_cast<int>(side)) * 45.0f; };
    // The original serves the first side, so one side needs no copy and three sides need two.
    effect->localRotation = angle(sides.front());
    for (size_t i = 1; i < sides.size(); ++i) {
        // A copy of the recoloured effect keeps its tint; it is a live effect of its own, played at once
        // (the original is played by whoever created it).
        Engine::GameObject* copy = effect->Clone(effect->parent());
        copy->SetPosition(effect->position());
        copy->localRotation = angle(sides[i]);
        if (auto* line = copy->GetComponent<LineExplosionEffect>()) {
            Kit::ILiveContent::Add(line);
            line->Play();
        }
    }
}

}  // namespace Kestrov::Contents

/*
 * Picks a patch of coloured cells and one physical colour from the session's colour mask, then
 * repaints the cells one after another. Logic draws the patch through ChoosePatch first and the
 * colour second, both from the same random source, so the order of the draws decides what a given
 * seed produces. Each cell gets a callback that repaints it, run by a flight's landing or
 * directly, and a shared counter tells Logic when the last one has run.
 */
#include "boosters/PaintBooster.h"

#include <algorithm>
#include <memory>

#include "field/Slot.h"
#include "field/SlotMap.h"
#include "kit/ObjectTag.h"
#include "kit/URandom.h"
#include "level/ItemColorUtils.h"
#include "rules/MatchChainRule.h"
#include "rules/MatchClickRule.h"
#include "rules/RulePresentation.h"
#include "session/SessionInfo.h"

namespace Kestrov::Boosters {

namespace {
// The order matters: ChoosePatch draws an index into the neighbours gathered in this order, so
// reordering the sides changes the patch a given seed yields.
constexpr Kit::Side kPaintSides[] = {Kit::Side::Right, Kit::Side::Top, Kit::Side::Left, Kit::Side::Bottom,
                                     Kit::Side::TopRight, Kit::Side::TopLeft, Kit::Side::BottomLeft,
                                     Kit::Side::BottomRight};
}  // namespace

// A null rule fails both casts and counts as incompatible.
bool PaintBooster::IsCompatibleWith(const Rules::LevelRule* rule) const {
    return dynamic_cast<const Rules::MatchClickRule*>(rule) || dynamic_cast<const Rules::MatchChainRule*>(rule);
}

std::vector<Field::Slot*> PaintBooster::ChoosePatch(int count) {
    std::vector<Field::Slot*> pool;
    for (Field::Slot* cell : Field::Slot::allActive())
        if (Level::ItemColorUtils::IsPhysicalColor(cell->color())) pool.push_back(cell);
    std::vector<Field::Slot*> painted;
    if (pool.empty() || count < 1) return painted;
    Kit::URandom& random = Kit::URandom::main();
    // Moving a cell from the pool to the patch keeps it from being chosen twice and shrinks the
    // pool; with 5 cells and a count of 12, the walk ends after 5.
    auto take = [&pool, &painted](size_t index) {
        painted.push_back(pool[index]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    };
    take(static_cast<size_t>(random.Range(0, static_cast<int>(pool.size()) - 1)));
    for (int i = 1; i < count && !pool.empty(); ++i) {
        std::vector<size_t> candidates;
        for (Kit::Side side : kPaintSides) {
            // Only the neighbours of the last cell taken are looked at, not those of the whole
            // patch.
            Field::Slot* near = (*painted.back())[side];
            auto found = std::find(pool.begin(), pool.end(), near);
            if (near && found != pool.end()) candidates.push_back(static_cast<size_t>(found - pool.begin()));
        }
        if (!candidates.empty())
            take(candidates[static_cast<size_t>(random.Range(0, static_cast<int>(candidates.size()) - 1))]);
        else
            take(static_cast<size_t>(random.Range(0, static_cast<int>(pool.size()) - 1)));
    }
    return painted;
}

Engine::Routine PaintBooster::Logic() {
    std::vector<Field::Slot*> patch = ChoosePatch(chipsCount);
    Session::SessionInfo* session = Session::SessionInfo::current();
    std::vector<Level::ItemColor> colors;
    if (session)
        for (const auto& [design, inPlay] : session->colorMask)
            if (Level::ItemColorUtils::IsPhysicalColor(inPlay)) colors.push_back(inPlay);
    if (colors.empty() || patch.empty()) co_return;
    const Level::ItemColor color =
        colors[static_cast<size_t>(Kit::URandom::main().Range(0, static_cast<int>(colors.size()) - 1))];
    lastColor = color;
    lastPatch.clear();
    co_await Engine::WaitSeconds(0.1);
    Engine::GameObject* emitter = Kit::ObjectTag::GetFirst("BottomDeep");
    // The callbacks share ownership of the counter, so it stays valid for a drop that lands after
    // this routine has ended.
    auto left = std::make_shared<int>(static_cast<int>(patch.size()));
    for (Field::Slot* cell : patch) {
        Engine::WeakRef<Field::Slot> target(cell);
        lastPatch.push_back(target);
        auto paint = [target, color, left] {
            if (Field::Slot* painted = target.get()) {
                painted->Repaint(color);
                Rules::RulePresentation::main().PlaySound("WeedCrush");
            }
            // Counted down even when the cell is gone, or the final wait would last until the
            // session ended.
            --*left;
        };
        if (!rocektEffect.empty() && emitter && emitter->activeInHierarchy()) {
            Fly(rocektEffect, emitter->position(), cell->gameObject(), color, paint);
        } else {
            paint();
        }
        co_await Engine::WaitSeconds(0.1);
    }
    while (*left > 0 && Session::SessionInfo::current()) co_await Engine::WaitFrame{};
}

}  // namespace Kestrov::Boosters

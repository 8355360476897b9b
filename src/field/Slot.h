#pragma once
// One existing cell of the field: its neighbours by side, where a chip in it falls to, and what it
// holds (at most one chip, at most one block, any number of modifiers).
//
// Contents
//   all / allActive / interactive   the class-wide registry of the field (per world)
//   neighbours and falling targets  InitializeAll, CulculateFallingSlot, CalculateActiveSlots
//   contents                        SetChip (moving a chip is one assignment), Attach/DetachContent
//   Hit                             a block takes the hit alone; otherwise modifiers and chip
//   GravityReaction                 one hop of the chip along gravity, when everything allows it

#include <array>
#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <utility>
#include <vector>

#include "engine/CastCache.h"
#include "engine/Life.h"
#include "field/HitContext.h"
#include "field/SlotMap.h"
#include "kit/ILiveContent.h"
#include "kit/Side.h"
#include "kit/int2.h"
#include "level/ItemColor.h"

namespace Kestrov::Field {

class ISlotContent;
class IChip;
class IBlock;
class ISlotModifier;

class Slot : public Kit::ILiveContent {
    KESTROV_COMPONENT(Slot)
public:
    // One gravity direction and the slot a chip leaving that way lands in (null when none).
    using FallingLink = std::pair<Kit::Side, Engine::WeakRef<Slot>>;

    Kit::int2 position;
    Engine::WeakRef<IBlock> block;
    std::vector<Engine::WeakRef<ISlotModifier>> modifiers;
    bool isPressed = false;
    // The gravity directions, in the order they were given, with their targets. A new slot falls
    // down only.
    std::vector<FallingLink> falling{{Kit::Side::Bottom, {}}};
    bool gravity = true;  // Chips in this slot may fall out of it.
    bool isActiveSlot = false;

    // The field of this world.
    static SlotMap& all();
    static SlotMap& allActive();
    // When set, only these cells accept player input: an empty list closes the whole field (a
    // tutorial's start, until it opens the cells of its first move); unset, every cell does.
    static std::optional<std::vector<Kit::int2>>& interactive();

    int x() const { return position.x; }
    int y() const { return position.y; }
    // The neighbour on that side, null for a hole, a wall or Null.
    Slot* operator[](Kit::Side side) const {
        const int index = static_cast<int>(side);
        return index < 0 ? nullptr : nearSlot_[static_cast<size_t>(index)].get();
    }
    void SetNear(Kit::Side side, Slot* slot);
    // A number that changes whenever any slot of this world gets a new neighbour or a slot goes
    // (no other state of any world has had it): what was worked out from the links stays true while
    // it holds.
    static uint64_t linksVersion();
    // The target of one gravity direction, or null (also when the slot has no such direction).
    Slot* FallingTarget(Kit::Side side) const;
    bool HasFallingDirection() const { return !falling.empty(); }

    IChip* chip() const { return chip_.get(); }
    // Moving a chip is one assignment: it leaves its old slot, is placed under this one keeping its
    // scene position, and the chip displaced here loses its slot link.
    void SetChip(IChip* value);
    IBlock* GetBlock() const { return block.get(); }

    ISlotContent* GetCurrentContent() const;
    Level::ItemColor color() const;
    std::vector<ISlotContent*> Content() const;
    // Calls `visit` with each content Content() lists, in the same order, without making the list.
    template <class Visit>
    void ForEachContent(Visit&& visit) const {
        if (IBlock* b = block.get()) visit(b);
        if (IChip* c = chip_.get()) visit(c);
        for (auto& ref : modifiers)
            if (ISlotModifier* m = ref.get()) visit(m);
    }
    void AttachContent(ISlotContent* content);
    bool DetachContent(ISlotContent* content);
    bool CheckModifier(const std::function<bool(ISlotModifier*)>& predicate) const {
        return GetModifier(predicate);
    }
    ISlotModifier* GetModifier(const std::function<bool(ISlotModifier*)>& predicate) const;
    template <class T>
    T* GetModifier() const {
        for (auto& ref : modifiers)
            if (auto* t = Engine::CastCache::Cast<T>(ref.get())) return t;
        return nullptr;
    }

    int Hit(const HitContextPtr& context);
    void HitAndScore(const HitContextPtr& context = nullptr);

    bool IsInteractive() const;
    void OnPress();
    void OnUnpress();
    void Highlight();
    void Unlight();
    // Lit by Highlight until Unlight (a booster's choice of cell); the window draws it.
    bool highlighted = false;
    void Repaint(Level::ItemColor color);

    static Slot* HasSlot(Kit::int2 cell) { return all().Find(cell); }
    static Slot* HasSlot(int x, int y) { return all().Find({x, y}); }
    static void InitializeAll();
    static void CalculateActiveSlots();
    void CulculateFallingSlot();
    bool GravityReaction();

    // Resting chips falling into this slot when it is free (no chip, no block) park until then:
    // `WakeWhenFree` notes one, `OnFreed` wakes those noted once the slot has lost its chip or block.
    void WakeWhenFree(const IChip* chip) const;
    void OnFreed();

    // "position" and, for each content that is not a big object, a child named after its prototype.
    void Serialize(pugi::xml_node element) const;

    // The slot's centre in scene units.
    Engine::Vector3 CenterPosition() const;

protected:
    void OnDestroy() override;

private:
    std::array<Engine::WeakRef<Slot>, 8> nearSlot_{};
    Engine::WeakRef<IChip> chip_;
    // The parked chips waiting for this slot to come free; an entry may be stale (woken for nothing).
    mutable std::vector<Engine::WeakRef<IChip>> waitingToFall_;
};

}  // namespace Kestrov::Field

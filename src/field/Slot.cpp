/*
 * Holds the cells of the field, links them to each other and moves chips between them.
 * InitializeAll sets the neighbours, then the falling targets, then the active cells, and then
 * prepares the falling strategy. GravityReaction asks that strategy for a target and passes the
 * chip to SetChip, which empties the old slot; OnFreed then wakes the chips parked on it. The slot
 * maps, links version and gravity lockers are shared through the world's FieldState.
 */
#include "field/Slot.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "field/FieldSettings.h"
#include "field/FieldState.h"
#include "field/IBigObject.h"
#include "field/IBlock.h"
#include "field/IChip.h"
#include "field/IChipPhysic.h"
#include "field/IColorTinted.h"
#include "field/IColored.h"
#include "field/IContentAnimator.h"
#include "field/ISlotModifier.h"
#include "kit/Utils.h"
#include "session/SessionInfo.h"

namespace Kestrov::Field {

namespace {
FieldState& Registry() { return FieldState::Of(); }

// The level's whole area, or the box around every slot when no session is current (tools, tests
// that build slots by hand).
Kit::area FieldBounds() {
    Session::SessionInfo* session = Session::SessionInfo::current();
    if (session && session->hasDesign()) return session->design().area();
    if (Slot::all().empty()) return {};
    int left = INT32_MAX, down = INT32_MAX, right = INT32_MIN, up = INT32_MIN;
    for (Slot* slot : Slot::all()) {
        left = std::min(left, slot->x());
        right = std::max(right, slot->x());
        down = std::min(down, slot->y());
        up = std::max(up, slot->y());
    }
    // Both edges belong to the box, hence the + 1: slots from x = 2 to x = 5 give a width of 4.
    return Kit::area({left, down}, {right - left + 1, up - down + 1});
}
}  // namespace

SlotMap& Slot::all() { return Registry().all; }
SlotMap& Slot::allActive() { return Registry().allActive; }
std::optional<std::vector<Kit::int2>>& Slot::interactive() { return Registry().interactive; }

void Slot::OnDestroy() {
    // The registry belongs to a world, so a slot that goes when no world is current has nothing to
    // leave.
    if (Engine::World::CurrentOrNull()) {
        all().Remove(position, this);
        allActive().Remove(position, this);
        Registry().linksVersion = FieldState::NextLinksVersion();
    }
}

void Slot::SetNear(Kit::Side side, Slot* slot) {
    const int index = static_cast<int>(side);
    // A negative index, as for Null, is not stored and leaves the version alone. Any other call
    // takes a new version, even if the neighbour is the same as before.
    if (index < 0) return;
    nearSlot_[static_cast<size_t>(index)] = slot;
    Registry().linksVersion = FieldState::NextLinksVersion();
}

uint64_t Slot::linksVersion() { return Registry().linksVersion; }

Slot* Slot::FallingTarget(Kit::Side side) const {
    for (auto& [direction, target] : falling)
        if (direction == side) return target.get();
    return nullptr;
}

void Slot::SetChip(IChip* value) {
    IChip* current = chip_.get();
    if (!value) {
        if (current) {
            current->slot = nullptr;
            current->WakeResting();
        }
        // The chip must be cleared before OnFreed, which does nothing while the slot still holds
        // one.
        chip_ = nullptr;
        OnFreed();
        return;
    }
    // Assigning the chip that is already here displaces nothing; it is only linked and woken
    // again.
    if (current && current != value) {
        current->slot = nullptr;
        current->WakeResting();
    }
    chip_ = value;
    value->gameObject()->SetParent(gameObject(), true);
    // The old slot is emptied only if it still holds this very chip, so one that has since
    // received another chip keeps it.
    if (Slot* previous = value->slot.get(); previous && previous != this && previous->chip_.get() == value) {
        previous->chip_ = nullptr;
        previous->OnFreed();
    }
    value->slot = this;
    value->WakeResting();
}

void Slot::WakeWhenFree(const IChip* chip) const {
    // A chip is noted once however often it asks, so one release does not wake it twice.
    for (const auto& waiting : waitingToFall_)
        if (waiting.get() == chip) return;
    waitingToFall_.emplace_back(const_cast<IChip*>(chip));
}

void Slot::OnFreed() {
    // Both the chip and the block must be gone. Removing a block from above a chip therefore
    // leaves the waiting chips parked until that chip leaves too.
    if (waitingToFall_.empty() || chip_.get() || block.get()) return;
    // A wake only puts a routine back on the scheduler's list (nothing here runs), so the list can be
    // walked in place and keep its storage.
    for (auto& ref : waitingToFall_)
        if (IChip* c = ref.get()) c->WakeResting();
    waitingToFall_.clear();
}

ISlotContent* Slot::GetCurrentContent() const {
    // A block hides the chip under it, so the slot's colour and the press events follow the block
    // while there is one.
    if (IBlock* b = block.get()) return b;
    return chip_.get();
}

Level::ItemColor Slot::color() const {
    if (ISlotContent* content = GetCurrentContent())
        if (const IColored* c = content->colored()) return c->color();
    return Level::ItemColor::Unknown;
}

std::vector<ISlotContent*> Slot::Content() const {
    std::vector<ISlotContent*> result;
    ForEachContent([&result](ISlotContent* content) { result.push_back(content); });
    return result;
}

// Fills in only the slot's side of the link. Unlike SetChip it does not reparent the content,
// release its old slot or unlink a chip that was here. The casts rely on kind() matching the real
// type.
void Slot::AttachContent(ISlotContent* content) {
    if (!content) return;
    switch (content->kind()) {
        case ISlotContent::Kind::Chip:
            chip_ = static_cast<IChip*>(content);
            break;
        case ISlotContent::Kind::Block:
            block = static_cast<IBlock*>(content);
            break;
        case ISlotContent::Kind::Modifier: {
            auto* m = static_cast<ISlotModifier*>(content);
            if (std::find(modifiers.begin(), modifiers.end(), m) == modifiers.end())
                modifiers.emplace_back(m);
            break;
        }
        case ISlotContent::Kind::Other:
            break;
    }
}

// Returns false if the content is not in this slot. The content's own slot link is left as it is,
// so the caller has to deal with that.
bool Slot::DetachContent(ISlotContent* content) {
    if (!content) return false;
    if (chip_.get() == content) {
        chip_ = nullptr;
        OnFreed();
        return true;
    }
    if (block.get() == content) {
        block = nullptr;
        OnFreed();
        return true;
    }
    auto it =
        std::find_if(modifiers.begin(), modifiers.end(),
                     [content](const Engine::WeakRef<ISlotModifier>& ref) { return ref.get() == content; });
    if (it == modifiers.end()) return false;
    modifiers.erase(it);
    return true;
}

ISlotModifier* Slot::GetModifier(const std::function<bool(ISlotModifier*)>& predicate) const {
    for (auto& ref : modifiers)
        if (ISlotModifier* m = ref.get(); m && (!predicate || predicate(m))) return m;
    return nullptr;
}

int Slot::Hit(const HitContextPtr& context) {
    // An inactive slot takes no hit at all: its contents are not reached and the score is 0.
    if (!isActiveSlot) return 0;
    OnUnpress();
    if (IBlock* b = block.get()) return b->Hit(context);
    int score = 0;
    // A copy: a modifier may leave the list while it is hit.
    const auto current = modifiers;
    for (auto& ref : current)
        if (ISlotModifier* m = ref.get()) score += m->Hit(context);
    // The chip is read only after the modifiers have been hit, so a chip that one of them removed
    // is not hit.
    if (IChip* c = chip_.get()) score += c->Hit(context);
    return score;
}

void Slot::HitAndScore(const HitContextPtr& context) {
    // The floating score text belongs to the session's score popup; headless there is nothing to show.
    (void)Hit(context);
}

bool Slot::IsInteractive() const {
    const auto& list = interactive();
    if (!list) return true;
    return std::find(list->begin(), list->end(), position) != list->end();
}

void Slot::OnPress() {
    // The flag lets a repeated press or an unpress without a press pass without reaching the
    // content; Hit relies on this when it calls OnUnpress unconditionally.
    if (isPressed) return;
    isPressed = true;
    if (ISlotContent* content = GetCurrentContent()) content->OnPress();
}

void Slot::OnUnpress() {
    if (!isPressed) return;
    isPressed = false;
    if (ISlotContent* content = GetCurrentContent()) content->OnUnpress();
}

void Slot::Highlight() {
    highlighted = true;
    Engine::GameObject* object = gameObject();
    if (!object) return;
    // The tint is that of the block or chip in the slot, or Unknown when that content has no
    // colour or the slot is empty.
    for (IColorTinted* tinted : object->GetComponents<IColorTinted>()) tinted->SetTint(color());
    if (auto* animator = object->GetComponent<IContentAnimator>(); animator && animator->HasClip("Highlight"))
        animator->Play("Highlight");
}

void Slot::Unlight() {
    highlighted = false;
    if (Engine::GameObject* object = gameObject())
        if (auto* animator = object->GetComponent<IContentAnimator>()) animator->Play("Unlight");
}

void Slot::Repaint(Level::ItemColor newColor) {
    for (ISlotContent* content : Content()) ISlotContent::Repaint(content, newColor);
}

void Slot::InitializeAll() {
    FieldState::Of().settings = FieldSettings::Current();
    SlotMap& slots = all();
    for (Slot* slot : slots) {
        // All neighbours are linked in a pass of their own, because CulculateFallingSlot reads
        // them through operator[] and would otherwise meet slots not linked yet.
        for (Kit::Side side : Kit::Utils::allSides) slot->SetNear(side, slots.Find(slot->position + side));
    }
    for (Slot* slot : slots) slot->CulculateFallingSlot();
    CalculateActiveSlots();
    Session::SessionInfo* session = Session::SessionInfo::current();
    // The session's own strategy comes first, the default one otherwise; GravityReaction chooses
    // the same way, so the strategy prepared here is the one asked later.
    IChipPhysic* physic = session && session->chipPhysic ? session->chipPhysic : IChipPhysic::defaultPhysic();
    if (physic) physic->Initialize();
    // Clearing the list opens every cell to input again, so a restriction has to be set after this
    // call.
    interactive().reset();
}

void Slot::CalculateActiveSlots() {
    Session::SessionInfo* session = Session::SessionInfo::current();
    SlotMap& active = allActive();
    active.Clear();
    for (Slot* slot : all()) {
        slot->isActiveSlot = false;
        // Without a session every slot is active.
        if (!session || session->activeArea().IsItInclude(slot->position)) active.Add(slot->position, slot);
    }
    for (Slot* slot : active) slot->isActiveSlot = true;
}

void Slot::CulculateFallingSlot() {
    if (IChip* c = chip_.get()) c->WakeResting();  // Its falling targets may change.
    const SlotMap& slots = all();
    std::optional<Kit::area> bounds;
    for (auto& [side, target] : falling) {
        target = nullptr;
        if (slots.Contains(position + side)) {
            target = (*this)[side];  // A wall between the two leaves it empty.
            continue;
        }
        // The bounds are worked out at most once per call, and only when a direction starts with a
        // hole.
        if (!bounds) bounds = FieldBounds();
        // Across a hole to the next slot in that direction, never out of the level's area.
        for (Kit::int2 cell = position + side; bounds->IsItInclude(cell); cell = cell + side) {
            // If (3,4) and (3,3) are holes, a chip falling from (3,5) towards lower y gets (3,2)
            // as its target.
            if (Slot* found = slots.Find(cell)) {
                target = found;
                break;
            }
        }
    }
}

bool Slot::GravityReaction() {
    bool moved = false;
    // Cheapest conditions first; the falling strategy (which may draw random numbers) comes last.
    while (gravity) {
        IChip* c = chip_.get();
        if (!c || block.get() || falling.empty()) break;
        Session::SessionInfo* session = Session::SessionInfo::current();
        if (!session || !session->isPlaying || session->GetMode() != Rules::PlayingMode::Gravity) break;
        FieldState& state = FieldState::Of();
        // An empty list settles the question cheaply; a filled one may hold only entries whose
        // objects are gone, so IsGravityLocked decides.
        if (!state.gravityLockers.empty() && ISlotContent::IsGravityLocked()) break;
        const float reach = state.Settings().slot_offset;
        const Engine::Vector3 offset = c->Offset();
        // A chip keeps its scene position when it changes slots, so it can lag behind. Beyond one
        // slot width on either axis it gets no further hop yet.
        if (std::fabs(offset.x) > reach || std::fabs(offset.y) > reach) break;
        IChipPhysic* physic = session->chipPhysic ? session->chipPhysic : IChipPhysic::defaultPhysic();
        Slot* target = physic ? physic->GetFallingSlot(this) : nullptr;
        if (!target) break;
        c->toLand = true;
        // SetChip also releases this slot and wakes the chips waiting for it, which lets a column
        // follow from below upwards.
        target->SetChip(c);
        moved = true;
    }
    return moved;
}

void Slot::Serialize(pugi::xml_node element) const {
    element.append_attribute("position") = position.ToString().c_str();
    for (ISlotContent* content : Content()) {
        if (dynamic_cast<IBigObject*>(content)) continue;
        // The name comes from the prototype when there is one, else from the content's own object,
        // with "Content" as the last resort.
        const ILiveContent* prototype = content->original() ? content->original() : content;
        const std::string name =
            prototype->gameObject() ? prototype->gameObject()->name() : std::string("Content");
        content->Serialize(element.append_child(name.c_str()));
    }
}

Engine::Vector3 Slot::CenterPosition() const {
    const float offset = FieldSettings::SlotOffset();
    // The 0.5 moves from the cell's corner to its middle: with an offset of 0.7, cell (2,0) has
    // its centre at (1.75, 0.35).
    return {(position.x + 0.5f) * offset, (position.y + 0.5f) * offset, 0};
}

}  // namespace Kestrov::Field

/*
 * Builds the playing field from the session's level design, takes it down, and adds single
 * contents to a field that stands. CreateField is a routine that makes the slots with their
 * contents, then the big objects, then runs the setup that needs the whole field, and last the
 * extensions, giving up the frame whenever its time slice is used. The Slot registries are shared
 * state: CreateField and RemoveField reset them, and the Add overloads look cells up in them. Each
 * way of adding a content ends in CreateAt.
 */
#include "field/FieldAssistant.h"

#include <map>
#include <typeinfo>
#include <unordered_map>

#include "engine/CastCache.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "field/FieldSettings.h"
#include "field/IBigObject.h"
#include "field/IBlock.h"
#include "field/IChip.h"
#include "field/IColored.h"
#include "field/IDefaultSlotContent.h"
#include "field/ILevelExtension.h"
#include "field/INeedToBeSetup.h"
#include "field/ISlotModifier.h"
#include "field/Slot.h"
#include "kit/Content.h"
#include "kit/DelayedAccess.h"
#include "kit/Utils.h"
#include "level/Project.h"
#include "session/SessionInfo.h"

namespace Kestrov::Field {

Engine::Vector3 FieldAssistant::CellPosition(Kit::int2 cell) {
    // The half cell leads to the centre: with an offset of 2, cell (1, 0) lies at (3, 1).
    const float offset = FieldSettings::SlotOffset();
    return {(cell.x + 0.5f) * offset, (cell.y + 0.5f) * offset, 0};
}

Engine::Routine FieldAssistant::CreateField() {
    // Cleared first, so a text found here later belongs to this build. The two early exits set it;
    // a duplicate cell is only logged.
    buildError.clear();
    // Slices of the world's pace (wall-clock time in a window, frame time headless): the gate grants
    // the first check at once, then once per slice.
    Kit::DelayedAccess access(Kit::DelayedAccess::WorldPace(), kBuildSlice);
    auto check = [&access] { return access.GetAccess(); };

    // Held for the whole build: the design is read across frames.
    const std::shared_ptr<Session::SessionInfo> session = Session::SessionInfo::currentShared();
    if (!session || !session->hasDesign()) {
        buildError = "There is no session with a level design to build the field from";
        Engine::LogError(buildError);
        co_return;
    }
    const Level::LevelDesign& design = session->design();

    Engine::GameObject* folder = Engine::GameObject::Create("SceneFolder");
    folder->ResetTransform();
    // Stored before the first wait, so RemoveField can find the folder of a field that is only
    // partly built.
    sceneFolder = folder;

    // Add refuses a cell that is already taken, so slots left from an earlier field would block
    // the new ones.
    Field::Slot::all().Clear();
    Field::Slot::allActive().Clear();
    // Used below as the set of known content names: a design entry whose name is not in it is
    // skipped without a log.
    std::unordered_map<std::string, ISlotContent*> prototypes;
    for (ISlotContent* prototype : Kit::Content::GetPrototypeList<ISlotContent>())
        prototypes.emplace(prototype->gameObject()->name(), prototype);
    Field::Slot* slotPrototype = Kit::Content::GetPrototype<Field::Slot>(std::function<bool(Field::Slot*)>{});
    if (!slotPrototype) {
        buildError = kNoSlotPrototype;
        Engine::LogError(buildError);
        co_return;
    }

    const float offset = FieldSettings::SlotOffset();
    for (const Level::SlotSettings& settings : design.slots) {
        Field::Slot* slot = Kit::Content::Emit<Field::Slot>(slotPrototype);
        if (!slot) continue;
        const Kit::int2 cell = settings.position;
        Engine::GameObject* object = slot->gameObject();
        object->SetName("Slot_" + std::to_string(cell.x) + "x" + std::to_string(cell.y));
        object->SetParent(folder);
        // CellPosition uses the same formula, so the two have to change together.
        object->localPosition = {(cell.x + 0.5f) * offset, (cell.y + 0.5f) * offset, 0};
        slot->position = cell;
        // The first slot on a cell wins. The second is killed before its contents are placed, so
        // those are dropped with it.
        if (!Field::Slot::all().Add(cell, slot)) {
            Engine::LogError("Two slots are placed on the cell " + cell.ToString() +
                             "; the second is dropped");
            slot->Kill();
            continue;
        }
        if (check()) co_await Engine::WaitFrame();
        for (const Level::SlotContent& entry : settings.content) {
            if (!prototypes.count(entry.name)) continue;
            if (auto* content = Kit::Content::Emit<ISlotContent>(entry.name)) content->Setup(slot);
            if (check()) co_await Engine::WaitFrame();
        }
    }

    // Comes after the slot loop, when the neighbours of a slot are registered too, and before big
    // objects are laid over the cells.
    Field::Slot::InitializeAll();

    for (const Level::BigObjectSettings& big : *design.bigObjects) {
        if (!prototypes.count(big.content.name)) continue;
        auto* content = Kit::Content::Emit<ISlotContent>(big.content.name);
        if (auto* shaped = Engine::CastCache::Cast<IBigObject>(content)) {
            shaped->BigSetup(Field::Slot::HasSlot(big.position));
        } else if (content) {
            // A content that cannot span cells has no place here, so the copy just made is removed
            // again.
            content->Kill();
        }
        if (check()) co_await Engine::WaitFrame();
    }

    // Second pass: contents that read their level entry once the whole field stands.
    const std::vector<ISlotContent*> placed = Kit::ILiveContent::GetAll<ISlotContent>();
    for (ISlotContent* prototype : Kit::Content::GetPrototypeList<ISlotContent>()) {
        const std::string& name = prototype->gameObject()->name();
        if (!Engine::CastCache::Cast<INeedToBeSetup>(prototype)) continue;
        // The exact type is compared, so a content of a derived class is left to the prototype of
        // its own class.
        const std::type_info& kind = typeid(*prototype);
        std::vector<ISlotContent*> live;
        for (ISlotContent* content : placed)
            if (typeid(*content) == kind && content->slot.get()) live.push_back(content);
        if (live.empty()) continue;
        // Entries are keyed by cell and selected by name. If two prototypes share a class, each
        // content still gets the entry with the name being handled, and emplace keeps the first
        // entry when a cell repeats.
        std::map<Kit::int2, const Level::SlotContent*> entries;
        // Big objects are listed apart from the slots in the design, under one position each, so
        // that position must equal the position of the content's own slot.
        if (Engine::CastCache::Cast<IBigObject>(prototype)) {
            for (const Level::BigObjectSettings& big : *design.bigObjects)
                if (big.content.name == name) entries.emplace(big.position, &big.content);
        } else {
            for (const Level::SlotSettings& settings : design.slots)
                if (const Level::SlotContent* entry = settings.GetSlotContent(name))
                    entries.emplace(settings.position, entry);
        }
        for (ISlotContent* content : live) {
            Field::Slot* slot = content->slot.get();
            auto it = entries.find(slot->position);
            // A content with no entry on its cell gets no call.
            if (it != entries.end())
                Engine::CastCache::Cast<INeedToBeSetup>(content)->OnSetupByContentInfo(slot, *it->second);
        }
        if (check()) co_await Engine::WaitFrame();
    }

    for (const Level::LevelExtensionInfo& info : design.extensions) {
        // Asking for the prototype first lets an extension type that is not registered be passed
        // over.
        if (auto* extension = Kit::Content::GetPrototype<ILevelExtension>(info.type)) {
            (void)extension;
            if (auto* live = Kit::Content::Emit<ILevelExtension>(info.type)) {
                live->gameObject()->SetParent(folder);
                // Setup receives the info held by the extension itself, so SetInfo has to come
                // first.
                live->SetInfo(info);
                live->Setup(live->info);
            }
        }
        if (check()) co_await Engine::WaitFrame();
    }
}

// Contents are killed while their slots are still registered; the folder and the registries go
// after them.
void FieldAssistant::RemoveField() {
    Kit::ILiveContent::KillEverything();
    if (Engine::GameObject* folder = sceneFolder.get()) Engine::GameObject::Destroy(folder);
    sceneFolder = nullptr;
    Field::Slot::all().Clear();
    Field::Slot::allActive().Clear();
    // CreateField resets the slot registries itself but not these lockers, so lockers of the old
    // field would otherwise carry over to the next one.
    ISlotContent::gravityLockers().clear();
}

ISlotContent* FieldAssistant::Add(std::string_view name, Field::Slot* slot, Level::ItemColor color) {
    return Add(Kit::Content::GetPrototype<ISlotContent>(name), slot, color);
}

ISlotContent* FieldAssistant::Add(std::string_view name, Kit::int2 cell, Level::ItemColor color) {
    Field::Slot* slot = Field::Slot::HasSlot(cell);
    // A cell without a slot must end here: passing a null slot on would mean "choose a random
    // cell" to the overload below.
    return slot ? Add(name, slot, color) : nullptr;
}

// Puts a copy of `reference` into `slot`, or into a random suitable slot when that is null. A chip
// takes the place of the slot's chip and a block that of its block; a modifier replaces nothing.
// Returns null when there is no reference, no suitable slot or no copy.
ISlotContent* FieldAssistant::Add(ISlotContent* reference, Field::Slot* slot, Level::ItemColor color) {
    if (!reference) return nullptr;
    const bool isChip = Engine::CastCache::Cast<IChip>(reference) != nullptr;
    const bool isBlock = Engine::CastCache::Cast<IBlock>(reference) != nullptr;
    const bool isModifier = Engine::CastCache::Cast<ISlotModifier>(reference) != nullptr;
    if (!slot) {
        std::vector<Field::Slot*> candidates;
        for (Field::Slot* s : Field::Slot::allActive()) {
            if (isChip || isBlock) {
                // A chip or block goes only to a cell that has no block and whose chip is default
                // content, so special chips are not overwritten at random.
                if (s->GetBlock() || !Engine::CastCache::Cast<IDefaultSlotContent>(s->chip())) continue;
            } else if (isModifier) {
                const std::type_info& kind = typeid(*reference);
                // A cell that already has a modifier of exactly this type is passed over, so
                // random placement does not double it.
                if (s->CheckModifier([&kind](ISlotModifier* m) { return typeid(*m) == kind; })) continue;
            }
            candidates.push_back(s);
        }
        auto chosen = Kit::Utils::GetRandom(candidates);
        if (!chosen) return nullptr;
        slot = *chosen;
    }
    ISlotContent* replaced = isChip ? static_cast<ISlotContent*>(slot->chip())
                                    : (isBlock ? static_cast<ISlotContent*>(slot->GetBlock()) : nullptr);
    // Read before the old content is hidden, so the new one appears where the chip is now, even if
    // that is off the cell's centre.
    const Engine::Vector3 position =
        slot->chip() ? slot->chip()->gameObject()->position() : slot->gameObject()->position();
    if (replaced) {
        // Unknown means "keep the colour": a red chip replaced with Unknown gives a red one, while
        // a colour given by the caller stands.
        if (color == Level::ItemColor::Unknown)
            if (IColored* c = replaced->colored()) color = c->color();
        // Listeners are told before Hide, while the content has not yet been asked to go.
        Level::Project::onSlotContentPrepareToDestroy().Invoke(replaced);
        replaced->Hide();
    }
    return CreateAt(reference, slot, position, color);
}

// Unlike Add, this needs a slot and leaves the present contents in place. `positionOffset` counts
// only in a cell without a chip; otherwise the chip's position is used as it is.
ISlotContent* FieldAssistant::CreateNewContent(ISlotContent* reference, Field::Slot* slot,
                                               Engine::Vector3 positionOffset, Level::ItemColor color) {
    if (!slot || !reference) return nullptr;
    const Engine::Vector3 position = slot->chip() ? slot->chip()->gameObject()->position()
                                                  : slot->gameObject()->position() + positionOffset;
    return CreateAt(reference, slot, position, color);
}

ISlotContent* FieldAssistant::CreateAt(ISlotContent* reference, Field::Slot* slot, Engine::Vector3 position,
                                       Level::ItemColor color) {
    // The copy is named after the prototype that `reference` is or stands for.
    ISlotContent* content = Kit::Content::Emit<ISlotContent>(reference);
    if (!content) return nullptr;
    if (content->colored()) ISlotContent::Repaint(content, color);
    Engine::GameObject* object = content->gameObject();
    object->SetPosition(position);
    slot->AttachContent(content);
    object->SetParent(slot->gameObject(), true);
    content->slot = slot;
    // OnSetup comes last, when the content already has its colour, position, parent and slot to
    // work with.
    if (auto* setup = Engine::CastCache::Cast<INeedToBeSetup>(content)) setup->OnSetup(slot);
    return content;
}

}  // namespace Kestrov::Field

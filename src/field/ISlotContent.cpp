/*
 * Carries a cell's content through its life: it is placed in a slot, hit, peeled layer by layer,
 * destroyed and killed. Hit decides what a blow does and returns the score at once, while the
 * destruction itself runs on over later frames in the _Destroying routine. Contents share the
 * field's list of gravity lockers, which a content joins during its destruction and leaves before
 * its kill. Clips and sounds go to the attached players and are skipped when there are none.
 */
#include "field/ISlotContent.h"

#include <algorithm>

#include "engine/World.h"
#include "field/FieldState.h"
#include "field/IBlock.h"
#include "field/IChip.h"
#include "field/IColorTinted.h"
#include "field/IColored.h"
#include "field/IContentAnimator.h"
#include "field/IContentSound.h"
#include "field/IDestroyable.h"
#include "field/IEffect.h"
#include "field/ILayered.h"
#include "field/ISlotModifier.h"
#include "field/Slot.h"
#include "kit/Content.h"
#include "level/Project.h"
#include "session/SessionInfo.h"

namespace Kestrov::Field {

ISlotContent::ISlotContent(const ISlotContent& other)
    : Kit::ILiveContent(other),
      shortName(other.shortName),
      birthDate(other.birthDate),
      destroyingEffect(other.destroyingEffect) {
    // A copy starts fresh: no slot, no hit, not destroying, no players or subscriptions of the source.
}

std::vector<Engine::WeakRef<Kit::ILiveContent>>& ISlotContent::gravityLockers() {
    return FieldState::Of().gravityLockers;
}

bool ISlotContent::IsGravityLocked() {
    auto& list = gravityLockers();
    if (list.empty()) return false;
    // Lockers are held weakly, so entries whose content is gone are dropped before the list is
    // judged; a dead one would otherwise keep gravity locked.
    std::erase_if(list,
                  [](const Engine::WeakRef<Kit::ILiveContent>& ref) { return !ref.get() || !ref->exists(); });
    return !list.empty();
}

void ISlotContent::AddGravityLocker(Kit::ILiveContent* content) {
    auto& list = gravityLockers();
    if (std::find(list.begin(), list.end(), content) == list.end()) list.emplace_back(content);
}

void ISlotContent::RemoveGravityLocker(Kit::ILiveContent* content) {
    std::erase_if(gravityLockers(), [content](const Engine::WeakRef<Kit::ILiveContent>& ref) {
        return !ref.get() || ref.get() == content;
    });
}

bool ISlotContent::isActiveContent() const {
    Slot* s = slot.get();
    return s && s->isActiveSlot;
}

// The three casts run once, on first use. Null answers are kept too, which is why a separate flag
// marks the cache as filled. The pointers lead into this very object, so a copy must not take them
// over.
const ISlotContent::CapabilityCache& ISlotContent::Capabilities() const {
    if (!capabilities_.known) {
        auto* self = const_cast<ISlotContent*>(this);
        capabilities_.layered = Engine::CastCache::Cast<ILayered>(self);
        capabilities_.destroyable = Engine::CastCache::Cast<IDestroyable>(self);
        capabilities_.colored = Engine::CastCache::Cast<IColored>(self);
        capabilities_.known = true;
    }
    return capabilities_;
}

void ISlotContent::AttachAnimator(IContentAnimator* player) { animator_ = player; }
void ISlotContent::AttachSound(IContentSound* player) { sound_ = player; }

void ISlotContent::Initialize() {
    // Born in the current match wave: that wave does not hit it.
    if (Session::SessionInfo* session = Session::SessionInfo::current()) birthDate = session->matchDate;
    PlayClip("Awake");
    PlaySound("Awake");
}

// Covers a content killed while its destruction routine still holds the lock; after a normal end
// the lock is already gone.
void ISlotContent::OnKill() { RemoveGravityLocker(this); }

std::vector<std::string> ISlotContent::GetSoundNames() const { return GetAnimationNames(); }

std::vector<std::string> ISlotContent::GetAnimationNames() const {
    return {"Awake", "Landing", "Flashing", "Destroying", "LayerDown", "Press", "Pressed", "Unpress"};
}

void ISlotContent::PlayClip(std::string_view clip) {
    if (IContentAnimator* a = animator_.get()) a->Play(clip);
}

void ISlotContent::PlaySound(std::string_view name) {
    if (IContentSound* s = sound_.get()) s->Play(name);
}

void ISlotContent::OnPress() {
    PlayClip("Press");
    PlaySound("Press");
}

void ISlotContent::OnUnpress() {
    PlayClip("Unpress");
    PlaySound("Unpress");
}

void ISlotContent::Setup(Slot* target) {
    if (!target) return;
    Engine::GameObject* object = gameObject();
    object->SetParent(target->gameObject());
    // Reset after the parent is set, since both values are relative to the slot: the content sits
    // exactly on its centre.
    object->localPosition = {};
    object->localScale = Engine::Vector3::One();
    slot = target;
    target->AttachContent(this);
    if (kind() == Kind::Chip) static_cast<IChip*>(this)->WakeResting();
}

int ISlotContent::Hit(const HitContextPtr& hitContext) {
    if (!isActiveContent()) return 0;
    Session::SessionInfo* session = Session::SessionInfo::current();
    const int matchDate = session ? session->matchDate : 0;
    if (birthDate >= matchDate) return 0;  // Born during this wave.
    IDestroyable* destroyableSelf = destroyable();
    if (destroyableSelf && destroying()) return 0;
    context = hitContext;
    if (ILayered* layers = layered()) {
        // A content with 3 layers drops to 2, reports that and stays; one with a single layer
        // drops to 0 and goes on to the destruction below.
        layers->SetLayer(layers->layer() - 1);
        if (layers->layer() >= 1) {
            layers->OnChangeLayer(layers->layer());
            return layers->destroyLayerReward();
        }
    }
    if (destroyableSelf) {
        StartDestroying();
        return destroyableSelf->destroyReward();
    }
    return 0;
}

void ISlotContent::StartDestroying() {
    if (!destroyable() || destroying()) return;
    StartRoutine(_Destroying());
}

Engine::Routine ISlotContent::_Destroying() {
    IDestroyable* self = destroyable();
    // Checked again because the flag is set only inside this routine: if two were started, the
    // second ends here.
    if (!self || _destroying) co_return;
    if (Slot* s = slot.get(); s && s->isPressed) s->OnUnpress();
    _destroying = true;
    Level::Project::onChipCrush().Invoke();
    OnStartDestroying();
    co_await Engine::WaitFrame();

    Level::Project::onSlotContentPrepareToDestroy().Invoke(this);
    AddGravityLocker(this);
    // Emitted without a parent, so the effect is not a child of the content and can outlast the
    // kill at the end.
    if (IEffect* effect = IEffect::Emit(destroyingEffect, gameObject()->position())) {
        if (IColored* c = colored()) effect->Repaint(c->color());
        OnCreateDestroyingEffect(effect->gameObject());
        effect->Play();
    }
    co_await Engine::WaitSeconds(0.05);

    co_await self->Destroying();

    // The lock is released and the content detached before the destroyed events fire, so listeners
    // see the finished state. The kill comes last because the steps before it still use this
    // object.
    RemoveGravityLocker(this);
    OnEndDestroying();
    if (Slot* s = slot.get()) s->DetachContent(this);
    Level::Project::onSlotContentDestroyed().Invoke(this);
    Level::Project::onSomeContentDestroyed().Invoke();
    Kill();
}

// Removes the content without the destruction routine, so no effect is emitted and no score is
// returned. The flag is set first, which makes a later StartDestroying do nothing.
void ISlotContent::Hide() {
    _destroying = true;
    if (Slot* s = slot.get()) s->DetachContent(this);
    Kill();
}

void ISlotContent::Repaint(ISlotContent* content, Level::ItemColor color) {
    if (!content) return;
    IColored* c = content->colored();
    if (!c) return;
    c->SetColor(color);
    Engine::GameObject* object = content->gameObject();
    if (!object) return;
    // The first repaint searches the children, inactive ones too, and later ones reuse the result.
    // An empty list counts as a result, and a picture destroyed since then yields null and is
    // skipped.
    if (!content->tinted_) {
        const std::vector<IColorTinted*> found = object->GetComponentsInChildren<IColorTinted>(true);
        content->tinted_.emplace();
        content->tinted_->reserve(found.size());
        for (IColorTinted* tinted : found) content->tinted_->emplace_back(tinted);
    }
    for (auto& ref : *content->tinted_)
        if (IColorTinted* tinted = ref.get()) tinted->SetTint(color);
}

void ISlotContent::Flashing() {
    PlayClip("Flashing");
    PlaySound("Flashing");
    // Drops the subscription of an earlier call, so repeated flashing leaves a single handler. The
    // new one captures a weak reference, since the event can outlive the content.
    flashing_.Disconnect();
    Engine::WeakRef<ISlotContent> self(this);
    flashing_ = Level::Project::onSwapSuccess().Connect([self] {
        if (ISlotContent* content = self.get()) content->StopFlashing();
    });
}

void ISlotContent::StopFlashing() {
    if (IContentAnimator* a = animator_.get()) a->Complete("Flashing");
    flashing_.Disconnect();
}

}  // namespace Kestrov::Field

#include "field/IChip.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "field/FieldSettings.h"
#include "field/FieldState.h"
#include "field/IBlock.h"
#include "field/IChipPhysic.h"
#include "field/IDestroyable.h"
#include "field/Slot.h"
#include "session/SessionInfo.h"

namespace Kestrov::Field {

namespace {
bool IsZero(const Engine::Vector3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }
float SqrLength(const Engine::Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
// Inline: a call would spill the caller's motion state around it every sub-step.
[[gnu::always_inline]] inline Engine::Vector3 Normalized(const Engine::Vector3& v) {
    const float length = std::sqrt(SqrLength(v));
    return length > 1e-5f ? v * (1.0f / length) : Engine::Vector3{};
}
// Moves `current` towards `target` by at most `maxDistance`.
Engine::Vector3 MoveTowards(const Engine::Vector3& current, const Engine::Vector3& target,
                            float maxDistance) {
    const Engine::Vector3 d = target - current;
    const float length = std::sqrt(SqrLength(d));
    if (length <= maxDistance || length == 0) return target;
    return current + d * (maxDistance / length);
}
// RestingKey's second word for a playing session (0 without a session).
constexpr uintptr_t kRestingKeyPlaying = 1;
bool SessionPlaying() {
    Session::SessionInfo* session = Session::SessionInfo::current();
    return session && session->isPlaying;
}
Rules::PlayingMode Mode() {
    Session::SessionInfo* session = Session::SessionInfo::current();
    return session ? session->GetMode() : Rules::PlayingMode::NA;
}
}  // namespace

void IChip::Initialize() {
    ISlotContent::Initialize();
    Engine::World::Current().scheduler().SetParkGuard(&IChip::RestingKey, &IChip::RestingKeyWakes);
    physics_ = StartRoutine(ChipPhysics());
}

void IChip::WakeResting() {
    if (physics_.get())
        if (Engine::GameObject* object = gameObject()) object->world().scheduler().Wake(physics_);
}

Engine::Scheduler::ParkKey IChip::RestingKey() {
    Session::SessionInfo* session = Session::SessionInfo::current();
    if (!session) return {};
    return {reinterpret_cast<uintptr_t>(session), session->isPlaying ? kRestingKeyPlaying : 2u,
            static_cast<uintptr_t>(session->GetMode()), reinterpret_cast<uintptr_t>(session->chipPhysic.get())};
}

bool IChip::RestingKeyWakes(const Engine::Scheduler::ParkKey& before, const Engine::Scheduler::ParkKey& now) {
    // Without a playing session every resting check fails.
    if (now[0] == 0 || now[1] != kRestingKeyPlaying) return false;
    if (before[0] != now[0] || before[1] != kRestingKeyPlaying) return true;
    // Playing before and now: a chip parked then was centred, still and in its slot (or destroyed,
    // for good), which in any mode but Gravity keeps the check failing.
    return now[2] == static_cast<uintptr_t>(Rules::PlayingMode::Gravity);
}

Engine::Vector3 IChip::Offset() const {
    Engine::GameObject* object = gameObject();
    return object ? object->localPosition : Engine::Vector3{};
}

void IChip::OnLand() {
    PlayClip("Landing");
    if (isActiveContent()) PlaySound("Landing");
}

void IChip::Explode(Engine::Vector2 center, float radius, float force) {
    if (radius <= 0) return;
    const float f = force * FieldSettings::Current().explosion_multiplier;
    for (IChip* chip : Kit::ILiveContent::GetAll<IChip>()) {
        Slot* s = chip->slot.get();
        if (!s || !s->isActiveSlot || s->GetBlock()) continue;
        const Engine::Vector2 d = chip->gameObject()->position().xy() - center;
        const float distance = d.Magnitude();
        if (distance > radius) continue;
        const float fade = (radius - distance) / radius;
        const Engine::Vector2 push = d * (f * fade * fade);
        chip->AddImpuls({push.x, push.y, 0});
    }
}

Engine::Routine IChip::ChipPhysics() {
    co_await Engine::WaitFrame();
    for (;;) {
        // Resting check.
        if (!SessionPlaying() || destroying()) {
            co_await Engine::WaitFrame();
            continue;
        }
        Slot* s = slot.get();
        if (!s) {
            if (!destroying()) Kill();
            co_return;
        }
        // The field state of this world is made with its first slot and kept until the world
        // goes, after every routine has stopped: looked up once here, it serves every step.
        FieldState& field = FieldState::Of();
        s->GravityReaction();
        for (;;) {
            if (IsZero(Offset()) && IsZero(impuls)) {
                // At rest: the frames on which the resting check would change nothing pass
                // without resuming this routine.
                co_await Engine::WaitParked(&IChip::RestingCheckActs, this);
                break;  // Back to the resting check.
            }
            // Off the centre or pushed from here on (the check above), until this step is done.
            falling = true;
            if (destroying()) {
                co_await Engine::WaitFrame();
                break;
            }
            if (!IsZero(impuls)) {
                ImpulseStep(field);
                co_await Engine::WaitFrame();
            } else if (FallingStep(field)) {
                co_await Landing();  // Waits its own frames.
            } else {
                co_await Engine::WaitFrame();
            }
            falling = false;
            if (!slot.get()) break;  // Lost its slot while moving: the resting check removes it.
        }
    }
}

bool IChip::RestingCheckActs(const void* self) {
    const IChip* chip = static_cast<const IChip*>(self);
    // The session's words (RestingKey: session, playing, mode, physic), as the scheduler keeps them
    // between the writes that change them.
    const Engine::Scheduler::ParkKey& key = Engine::World::Current().scheduler().ParkGuardValue();
    // The resting check waits a frame outside a session and while the chip is destroyed.
    if (key[1] != kRestingKeyPlaying || chip->destroying()) return false;
    const Slot* s = chip->slot.get();
    if (!s || !IsZero(chip->Offset()) || !IsZero(chip->impuls)) return true;
    // Centred and still: only a hop can move it, and hops happen only in the Gravity mode.
    if (key[2] != static_cast<uintptr_t>(Rules::PlayingMode::Gravity)) return false;
    // A strategy that looks only at free falling targets (and draws nothing when there is none)
    // leaves a chip whose targets are all taken where it is.
    const auto* sessionPhysic = reinterpret_cast<const IChipPhysic*>(key[3]);
    const IChipPhysic* physic = sessionPhysic ? sessionPhysic : IChipPhysic::defaultPhysic();
    if (!physic || !physic->MovesOnlyIntoFreeTargets()) return true;
    for (auto& [side, target] : s->falling)
        if (IChipPhysic::IsAvailableForFalling(target.get())) return true;
    // Parks until one of them comes free (or something else wakes it).
    for (auto& [side, target] : s->falling)
        if (const Slot* t = target.get()) t->WakeWhenFree(chip);
    return false;
}

bool IChip::FallingStep(FieldState& field) {
    const FieldSettings& settings = field.Settings();
    const float dt = Engine::World::Current().clock().deltaTime();
    if (velocity == 0) velocity = settings.chip_start_velosity;
    velocity = std::min(velocity + settings.chip_acceleration * dt, settings.chip_max_velocity);
    Engine::GameObject* object = gameObject();
    object->localPosition.z = 0;

    float remaining = velocity;
    // Each sub-step covers at most 1/40 s of motion, so a fast chip still passes every centre region.
    const float perStep = dt > 0 ? velocity * std::min(1.0f, 1.0f / (40.0f * dt)) : velocity;
    while (remaining > 0) {
        const float step = std::min({perStep, remaining, 20.0f});
        Slot* s = slot.get();
        if (s && SqrLength(object->localPosition) < dt) {
            if (!s->GravityReaction()) return true;  // Nowhere to go: land.
        }
        const Engine::Vector3 offset = object->localPosition;
        // A sub-step that would carry the chip past its slot's centre stops on it; the next
        // sub-step then hops on or lands. At full speed a sub-step (0.28 units at 60 frames a
        // second) is wider than the region where hops are tried (radius sqrt(dt), 0.13), so
        // overshooting could swing a chip from one side of that region to the other for ever.
        if (const float move = step * dt; SqrLength(offset) <= move * move) {
            object->localPosition = {};
            remaining -= step;
            continue;
        }
        Engine::Vector3 direction = offset * -1.0f;
        if (std::fabs(offset.x) > 0.1f) direction.x = offset.x < 0 ? 1.0f : -1.0f;
        if (std::fabs(offset.y) > 0.1f) direction.y = offset.y < 0 ? 1.0f : -1.0f;
        object->localPosition = offset + Normalized(direction) * (step * dt);
        remaining -= step;
    }
    return false;
}

Engine::Routine IChip::Landing() {
    // Glide the last distance to the centre, then rest.
    Engine::GameObject* object = gameObject();
    for (;;) {
        if (!slot.get()) co_return;
        const Engine::Vector3 offset = object->localPosition;
        if (IsZero(offset)) break;
        const float frame = Engine::World::Current().clock().deltaTime();
        object->localPosition = MoveTowards(offset, {}, frame * velocity);
        co_await Engine::WaitFrame();
    }
    falling = false;
    velocity = 0;
    if (toLand) {
        OnLand();
        toLand = false;
    }
    co_await Engine::WaitFrame();
}

void IChip::ImpulseStep(FieldState& field) {
    const FieldSettings& settings = field.Settings();
    const float dt = Engine::World::Current().clock().deltaTime();
    Engine::GameObject* object = gameObject();
    Slot* s = slot.get();
    // A hop is tried near the centre; outside the Gravity mode it is certain to do nothing (the
    // reaction's other conditions only read), so it is not asked there.
    if (s && SqrLength(object->localPosition) < settings.slot_offset * 0.5f && Mode() == Rules::PlayingMode::Gravity)
        (void)s->GravityReaction();
    if (SqrLength(impuls) > maxImpuls * maxImpuls) impuls = Normalized(impuls) * maxImpuls;
    // The chip may have hopped: its offset is from its current slot.
    const Engine::Vector3 before = object->localPosition;
    object->localPosition = object->localPosition + impuls * dt;
    // A push shakes a chip within a share of its cell (a blast next to the field's edge would
    // otherwise throw chips past the field and the window); a chip already further off (falling)
    // is pushed no further from its slot. What is left of the push outwards is spent.
    const float reach = std::max(settings.slot_offset * kThrowShare, std::sqrt(SqrLength(before)));
    if (SqrLength(object->localPosition) > reach * reach) {
        const Engine::Vector3 out = Normalized(object->localPosition);
        object->localPosition = out * reach;
        const float outwards = impuls.x * out.x + impuls.y * out.y + impuls.z * out.z;
        if (outwards > 0) impuls = impuls - out * outwards;
    }
    Engine::Vector3 offset = object->localPosition;
    object->localPosition = offset - offset * dt;  // Springs back towards the centre.
    offset = object->localPosition;
    impuls = impuls - impuls * dt;
    impuls = impuls - offset * (90 * dt);
    impuls = impuls * std::max(0.0f, 1 - 6 * dt);
    if (SqrLength(object->localPosition) < dt && SqrLength(impuls) < minImpuls * minImpuls) impuls = {};
}

}  // namespace Kestrov::Field

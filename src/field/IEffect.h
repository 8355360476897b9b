#pragma once
// The base of every short-lived visual: destruction effects of contents, strikes that carry a hit,
// score popups, goal and booster effects. A live object, emitted from a prototype and ended by its
// kill operation (or by the field's removal, with every other live object).
//
// Play runs once per effect, whether a caller plays it or the engine starts its object first: it
// activates the object, places a parentless effect under the field's scene folder, marks it
// started and launches it; with `killAfterLifetime` a routine then checks IsComplete once per frame
// (from the next frame on, or from CompleteNotBefore) and kills the effect when it holds.
// Effects are visual only: nothing they do draws on the platform random source or changes what the
// game decides.

#include <optional>
#include <string_view>

#include "engine/AnimationPlayer.h"
#include "engine/Life.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "kit/ILiveContent.h"
#include "level/ItemColor.h"

namespace Kestrov::Field {

class IContentSound;

class IEffect : public Kit::ILiveContent {
public:
    bool killAfterLifetime = true;  // Prototype value: the effect removes itself once complete.
    bool isStarted = false;

    // The companions found on creation: the first animation player and sound player at or under
    // the effect's object (inactive ones too); null when it has none.
    Engine::AnimationPlayer* animator() const { return animator_.get(); }
    IContentSound* sound() const { return sound_.get(); }

    void Initialize() override;
    virtual bool IsComplete() const = 0;
    // A game time before which IsComplete cannot hold, when the launch tells one: the routine that
    // kills the effect waits for it rather than asking on every frame before.
    virtual std::optional<double> CompleteNotBefore() const { return std::nullopt; }
    virtual void Launch() = 0;

    // Once per effect; later calls do nothing.
    void Play();
    // Recolours every colour-tinted picture under the effect, inactive ones too.
    void Repaint(Level::ItemColor color);

    // A live copy of the named effect prototype at a scene position (under `parent` when given),
    // not yet played; null, silently, when the name is empty or names no effect.
    static IEffect* Emit(std::string_view name, Engine::Vector3 position,
                         Engine::GameObject* parent = nullptr);

    IEffect() = default;
    // A copy (a prototype's, or a playing effect's) starts unplayed, without companions.
    IEffect(const IEffect& other) : Kit::ILiveContent(other), killAfterLifetime(other.killAfterLifetime) {}

protected:
    void Start() override { Play(); }

private:
    Engine::Routine KillWhenComplete();

    Engine::WeakRef<Engine::AnimationPlayer> animator_;
    Engine::WeakRef<IContentSound> sound_;
};

}  // namespace Kestrov::Field

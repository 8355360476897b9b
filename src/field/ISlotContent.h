#pragma once
// The base of everything that lives in a slot: chips, blocks and cell modifiers.
//
// Contents
//   fields            kind label, birth date (match wave), slot link, last hit, destruction flag
//   gravityLockers    contents whose destruction is in progress; while any is listed no chip falls
//   Setup             places the content in a slot and attaches it by kind
//   Hit               the hit protocol: layers first, then destruction, never twice
//   _Destroying       the destruction sequence around the content's own Destroying() routine
//   Hide, Repaint, Flashing   replacement without destruction, recolouring, move hints

#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Life.h"
#include "engine/Routine.h"
#include "field/HitContext.h"
#include "kit/ILiveContent.h"
#include "level/ItemColor.h"
#include "level/SlotContent.h"

namespace Kestrov::Field {

class Slot;
class ILayered;
class IDestroyable;
class IColored;
class IContentAnimator;
class IContentSound;
class IColorTinted;

class ISlotContent : public Kit::ILiveContent {
public:
    // Which of the three slot roles the content plays (set by the chip, block and modifier bases).
    enum class Kind { Other, Chip, Block, Modifier };
    virtual Kind kind() const { return Kind::Other; }

    std::string shortName;  // Short label of the kind, for the editor.
    // The match counter when the content was created; -1 for contents made outside a session. A
    // content is not hit by the wave it was born in.
    int birthDate = -1;
    Engine::WeakRef<Slot> slot;
    // Prototype name of the effect (an IEffect) emitted at the content when its destruction begins,
    // recoloured with the content's colour; empty for none, and a name that is no effect shows nothing.
    std::string destroyingEffect;
    HitContextPtr context;         // The last hit that reached the content.
    bool _destroying = false;

    // Contents whose destruction is in progress. Entries whose objects are gone are dropped on read.
    static std::vector<Engine::WeakRef<Kit::ILiveContent>>& gravityLockers();
    static bool IsGravityLocked();
    static void AddGravityLocker(Kit::ILiveContent* content);
    static void RemoveGravityLocker(Kit::ILiveContent* content);

    virtual bool destroying() const { return _destroying; }
    bool isActiveContent() const;
    ILayered* layered() { return Capabilities().layered; }
    IDestroyable* destroyable() { return Capabilities().destroyable; }
    IColored* colored() { return Capabilities().colored; }
    const IColored* colored() const { return Capabilities().colored; }
    IContentAnimator* animator() const { return animator_.get(); }
    IContentSound* sound() const { return sound_.get(); }

    // Finds the animation and sound players, then plays "Awake".
    void Initialize() override;
    // Leaves gravityLockers.
    void OnKill() override;
    virtual std::vector<std::string> GetSoundNames() const;
    virtual std::vector<std::string> GetAnimationNames() const;
    virtual void OnPress();
    virtual void OnUnpress();
    virtual void OnStartDestroying() {}
    virtual void OnEndDestroying() {}
    // True for a content that a match beside its cell breaks (a stone, ice, a sandwich): the
    // automatic players count such neighbours of a match as part of what the match reaches.
    virtual bool BreaksBesideMatches() const { return false; }
    // True for a content that spreads over the field between moves in which none of its kind broke
    // (lava, ice): letting it grow first gives more of it to collect.
    virtual bool SpreadsWhenLeftAlone() const { return false; }
    // The score of the hit (see the protocol in the source).
    virtual int Hit(const HitContextPtr& hitContext);
    virtual void OnCreateDestroyingEffect(Engine::GameObject* /*effect*/) {}
    // The content's state in the resume record, and back with its level entry.
    virtual void Serialize(pugi::xml_node element) const = 0;
    virtual void Deserialize(pugi::xml_node element, Level::SlotContent& entry) = 0;

    // Places the content under the slot at its centre with unit scale, links it and attaches it by
    // kind (chip, block, or appended modifier).
    void Setup(Slot* target);
    // Starts the destruction sequence; a content that is not destroyable or already destroying is
    // left alone.
    void StartDestroying();
    // Removes the content at once, without its destruction routine, rewards or events (replacement).
    void Hide();
    // Sets a coloured content's colour and retints every tinted picture under it, inactive ones too.
    static void Repaint(ISlotContent* content, Level::ItemColor color);
    // Move hint: plays "Flashing" until the next accepted swap.
    void Flashing();
    void StopFlashing();

    // Plays a clip and a sound of the same name on whichever players the content has.
    void PlayClip(std::string_view clip);
    void PlaySound(std::string_view sound);

    ISlotContent() = default;
    ISlotContent(const ISlotContent& other);

    // Presentation players attach themselves when they awake under a content.
    void AttachAnimator(IContentAnimator* player);
    void AttachSound(IContentSound* player);

protected:
    Engine::Routine _Destroying();

private:
    // The capability interfaces, looked up once per object (the kind of an object never changes).
    struct CapabilityCache {
        bool known = false;
        ILayered* layered = nullptr;
        IDestroyable* destroyable = nullptr;
        IColored* colored = nullptr;
    };
    const CapabilityCache& Capabilities() const;

    mutable CapabilityCache capabilities_;
    // The tinted pictures under the content, found on the first recolouring.
    std::optional<std::vector<Engine::WeakRef<IColorTinted>>> tinted_;
    Engine::WeakRef<IContentAnimator> animator_;
    Engine::WeakRef<IContentSound> sound_;
    Engine::Connection flashing_;
};

}  // namespace Kestrov::Field

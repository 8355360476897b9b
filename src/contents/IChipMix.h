#pragma once
// A chip mix: the short-lived object two special chips merge into (not a slot content). The rule
// creates it at the second chip, calls Prepare with the two chips and then Activate. Its Process
// holds the gravity lock while the combined blast runs, so nothing falls and generators wait, and
// removes the mix when the blast is over. Mixes are never saved. The rule knows a mix only as a
// Rules::IChipMix (Prepare, Activate); the mix kinds derive from this class.

#include <string>

#include "engine/GameObject.h"
#include "engine/Life.h"
#include "engine/Routine.h"
#include "level/LevelParameter.h"
#include "rules/IChipMix.h"

namespace Kestrov::Field {
class IChip;
class IContentAnimator;
class IContentSound;
}  // namespace Kestrov::Field

namespace Kestrov::Contents {

class IChipMix : public Rules::IChipMix {
public:
    std::string mixEffect;  // Effect prototype played at the mix when it starts; empty for none.

    Field::IContentAnimator* animator() const { return animator_.get(); }
    Field::IContentSound* sound() const { return sound_.get(); }

    // Finds the animation and sound players.
    void Initialize() override;
    virtual void OnCreateDestroyingEffect(Engine::GameObject* /*effect*/) {}
    virtual Engine::Routine Destroying() = 0;

    // Starts Process; it runs at once up to the blast's first wait.
    void Activate() override;
    Engine::Routine Process();
    bool finished() const { return finished_; }

    // Reads the prototype's values.
    virtual void Configure(const std::vector<Level::LevelParameter>& values);

private:
    Engine::WeakRef<Field::IContentAnimator> animator_;
    Engine::WeakRef<Field::IContentSound> sound_;
    bool finished_ = false;
};

}  // namespace Kestrov::Contents

#pragma once
// The base of every booster: an item of the player's inventory that changes the field in the
// player's favour. A booster is a content prototype; each use emits a live copy that the booster
// manager runs (BoosterAssistant::Run) and kills afterwards. Its item (`itemID`) is what a completed
// use spends.
//
// Texts: a `localized` booster takes its title and description from the language tables
// ("booster/item/NAME/title", ".../description"); its help text is always ".../1message".

#include <string>
#include <string_view>
#include <vector>

#include "engine/Life.h"
#include "engine/Routine.h"
#include "kit/ILiveContent.h"
#include "profile/ItemID.h"

#include <functional>

#include "engine/GameObject.h"
#include "level/ItemColor.h"

namespace Kestrov::Field {
class IContentAnimator;
class IContentSound;
}  // namespace Kestrov::Field

namespace Kestrov::Session {
class CollectionFlight;
}

namespace Kestrov::Boosters {

class IBooster : public Kit::ILiveContent {
public:
    static constexpr const char* editLocalizationPattern = "booster/item/{0}/";
    static constexpr const char* titleLocalizationKey = "booster/item/{0}/title";
    static constexpr const char* descriptionLocalizationKey = "booster/item/{0}/description";
    static constexpr const char* firstMessageKeyFormat = "booster/item/{0}/1message";

    bool localized = false;
    Profile::ItemID itemID = Profile::ItemID::coin;
    std::string icon;  // The picture on the booster's button.
    std::string title;
    std::string description;

    // Takes the animator and the sound player on the same object.
    void Initialize() override;
    void OnKill() override {}
    virtual std::vector<std::string> GetSoundNames() const { return {}; }
    virtual std::vector<std::string> GetAnimationNames() const { return {}; }
    // The booster's work, run by the booster manager between showing and hiding its overlay.
    virtual Engine::Routine Logic() = 0;
    // The help text shown when the booster is first used.
    virtual std::string FirstMessage() const = 0;
    virtual std::vector<std::string> RequriedLocalizationKeys() const;

    // A key pattern ("booster/item/{0}/title") with the item's name in place of {0}.
    std::string Key(const char* pattern) const;
    std::string FirstMessageLocalizedKey() const { return Key(firstMessageKeyFormat); }
    // The title and the description as the player reads them.
    std::string Title() const;
    std::string Description() const;
    // The registered booster prototype named `name`, or whose item is named so ("extramoves");
    // null for any other name.
    static IBooster* FindPrototype(std::string_view name);
    // The localized text of a key (the key itself where no language table has it).
    static std::string Localize(const std::string& key);

    // A booster's flight (a move, a paint drop, a firework's rocket or strike) from `from` to `to`
    // under the field's scene folder, drawn as a sparkle in `color` (white for none); `arrive` runs
    // when it lands. `effect` names its prototype (a bare flight when that is not registered).
    static Session::CollectionFlight* Fly(const std::string& effect, Engine::Vector3 from, Engine::GameObject* to,
                                          Level::ItemColor color, std::function<void()> arrive);

    Field::IContentAnimator* animator() const { return animator_; }
    Field::IContentSound* sound() const { return sound_; }

private:
    Field::IContentAnimator* animator_ = nullptr;
    Field::IContentSound* sound_ = nullptr;
};

}  // namespace Kestrov::Boosters

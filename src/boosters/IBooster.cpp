/*
 * Gives boosters their shared services: flights across the field, lookup by name, and texts.
 * Title, Description and the list of required keys all build their keys through Key, so the keys
 * asked for in advance match those read later. The `localized` flag decides whether title and
 * description come from the language tables or from the booster's own fields.
 */
#include "boosters/IBooster.h"

#include "engine/Sprite.h"
#include "field/FieldAssistant.h"
#include "field/IContentAnimator.h"
#include "kit/Content.h"
#include "field/IContentSound.h"
#include "level/ItemColorUtils.h"
#include "rules/RealColors.h"
#include "rules/RulePresentation.h"
#include "session/CollectionFlight.h"

namespace Kestrov::Boosters {

void IBooster::Initialize() {
    animator_ = gameObject()->GetComponent<Field::IContentAnimator>();
    sound_ = gameObject()->GetComponent<Field::IContentSound>();
}

// Returns null when no flight was launched, so callers must test the result before using it.
Session::CollectionFlight* IBooster::Fly(const std::string& effect, Engine::Vector3 from, Engine::GameObject* to,
                                         Level::ItemColor color, std::function<void()> arrive) {
    Field::FieldAssistant* field = Field::FieldAssistant::main();
    Engine::GameObject* root = field ? field->sceneFolder.get() : nullptr;
    Session::CollectionFlight* flight = Session::CollectionFlight::Launch(effect, from, root, to, std::move(arrive));
    if (!flight) return nullptr;
    flight->color = color;
    Engine::GameObject* object = flight->gameObject();
    // An effect that brings its own sprite keeps its look; the sparkle is for flights without one.
    if (!object->GetComponent<Engine::Sprite>()) {
        auto* sparkle = object->AddComponent<Engine::Sprite>();
        sparkle->image = "Sparkle";
        sparkle->size = {0.6f, 0.6f};
        sparkle->order = 8;
        // Other colours have no tint to look up, so the sparkle keeps its default.
        if (Level::ItemColorUtils::IsPhysicalColor(color)) sparkle->tint = Rules::RealColors::Get(color);
    }
    return flight;
}

// A prototype's own name wins over an item name; among boosters sharing an item, the first in the
// content list is returned.
IBooster* IBooster::FindPrototype(std::string_view name) {
    if (auto* named = Kit::Content::GetPrototype<IBooster>(name)) return named;
    for (IBooster* booster : Kit::Content::GetPrototypeList<IBooster>())
        if (Profile::ItemIDName(booster->itemID) == name) return booster;
    return nullptr;
}

// Replaces the first {0} only: "booster/item/{0}/title" becomes "booster/item/extramoves/title"
// for the item named "extramoves". A pattern without {0} comes back unchanged.
std::string IBooster::Key(const char* pattern) const {
    std::string key = pattern;
    const size_t at = key.find("{0}");
    if (at != std::string::npos) key.replace(at, 3, Profile::ItemIDName(itemID));
    return key;
}

std::vector<std::string> IBooster::RequriedLocalizationKeys() const {
    // The help text's key is needed even when the booster is not `localized`.
    std::vector<std::string> keys{FirstMessageLocalizedKey()};
    if (localized) {
        keys.push_back(Key(titleLocalizationKey));
        keys.push_back(Key(descriptionLocalizationKey));
    }
    return keys;
}

std::string IBooster::Localize(const std::string& key) { return Rules::RulePresentation::main().Localize(key); }

std::string IBooster::Title() const { return localized ? Localize(Key(titleLocalizationKey)) : title; }

std::string IBooster::Description() const {
    return localized ? Localize(Key(descriptionLocalizationKey)) : description;
}

}  // namespace Kestrov::Boosters

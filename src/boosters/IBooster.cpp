#include "boosters/IBooster.h"

#include "field/IContentAnimator.h"
#include "field/IContentSound.h"
#include "rules/RulePresentation.h"

namespace Kestrov::Boosters {

void IBooster::Initialize() {
    animator_ = gameObject()->GetComponent<Field::IContentAnimator>();
    sound_ = gameObject()->GetComponent<Field::IContentSound>();
}

std::string IBooster::Key(const char* pattern) const {
    std::string key = pattern;
    const size_t at = key.find("{0}");
    if (at != std::string::npos) key.replace(at, 3, Profile::ItemIDName(itemID));
    return key;
}

std::vector<std::string> IBooster::RequriedLocalizationKeys() const {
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

#include "app/PlayRulePresentation.h"

#include "ui/AudioAssistant.h"
#include "ui/LocalizationAssistant.h"

namespace Kestrov::App {

void PlayRulePresentation::PlaySound(const std::string& name) {
    HeadlessRulePresentation::PlaySound(name);
    UI::AudioAssistant::Shot(name);
}

std::string PlayRulePresentation::Localize(const std::string& key) const {
    return UI::LocalizationAssistant::Text(key);
}

}  // namespace Kestrov::App

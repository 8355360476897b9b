/*
 * Answers a rule's text lookups from the interface's localization; everything else stays
 * inherited.
 */
#include "app/PlayRulePresentation.h"

#include "ui/LocalizationAssistant.h"

namespace Kestrov::App {

std::string PlayRulePresentation::Localize(const std::string& key) const {
    return UI::LocalizationAssistant::Text(key);
}

}  // namespace Kestrov::App

#pragma once
// What the rule shows through its presentation in `kestrov play`: texts come from the player's
// language (the interface's localization); sounds and camera requests are kept as the headless
// presentation keeps them (the field view frames the field).

#include <string>

#include "rules/HeadlessRulePresentation.h"

namespace Kestrov::App {

class PlayRulePresentation : public Rules::HeadlessRulePresentation {
public:
    std::string Localize(const std::string& key) const override;
};

}  // namespace Kestrov::App

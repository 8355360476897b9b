#pragma once
// The rules' presentation in `kestrov play`: the rules' sounds ("SwapBegin", "TargetIsReached",
// "YouWin" ...) go to the audio component, texts come from the current language. The camera keeps
// the headless behaviour (it arrives at once; the field view frames the board itself), and every
// sound asked for is still recorded.

#include "rules/HeadlessRulePresentation.h"

namespace Kestrov::App {

class PlayRulePresentation : public Rules::HeadlessRulePresentation {
public:
    void PlaySound(const std::string& name) override;
    std::string Localize(const std::string& key) const override;
};

}  // namespace Kestrov::App

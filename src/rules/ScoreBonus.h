#pragma once
// One named score bonus of a rule ("Mix", "Megamatch", "Multimatch"): its points, sound and caption.

#include <string>

namespace Kestrov::Rules {

struct ScoreBonus {
    std::string name;
    int score = 1;
    std::string clip;  // Sound name.
    std::string text;  // Caption.
};

}  // namespace Kestrov::Rules

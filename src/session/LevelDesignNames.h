#pragma once
// The one rule for prototype names in a level design that this build cannot make: the rule, the
// completion bonus, the falling strategy, every goal, extension and content must name a registered
// prototype. A design that names one that is not is not played: the simulator reports it as the
// level's error, the game says so and stays on the level list, the checker reports it as an error.

#include <string>

#include "level/LevelDesign.h"

namespace Kestrov::Session {

class LevelDesignNames {
public:
    // Empty when every name is known; else a message naming the first unknown name, where it is
    // used and how many unknown names there are in all.
    static std::string FindUnknown(const Level::LevelDesign& design);
};

}  // namespace Kestrov::Session

#pragma once
// The click rule's line bomb: a line bomb without a colour.

#include <string_view>

#include "contents/LineBomb.h"

namespace Kestrov::Contents {

class CrossGrayBomb : public LineBomb {
    KESTROV_COMPONENT(CrossGrayBomb)
public:
    static bool IsCompatibleWith(std::string_view ruleName) { return ruleName == "MatchClickRule"; }
};

}  // namespace Kestrov::Contents

/*
 * Accepts MatchClickRule and rules derived from it; a null rule gives false.
 */
#include "contents/CrossGrayBomb.h"

#include "rules/MatchClickRule.h"

namespace Kestrov::Contents {

bool CrossGrayBomb::IsCompatibleWith(const Rules::LevelRule* rule) const {
    return dynamic_cast<const Rules::MatchClickRule*>(rule) != nullptr;
}

}  // namespace Kestrov::Contents

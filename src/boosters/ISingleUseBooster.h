#pragma once
// A booster chosen on the pre-level menu; it acts once when play begins (extra moves, paint, pearl,
// surprise).

#include "boosters/IBooster.h"

namespace Kestrov::Boosters {

class ISingleUseBooster : public IBooster {};

}  // namespace Kestrov::Boosters

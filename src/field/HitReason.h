#pragma once
// Why a wave of hits happens. The numbers are fixed.

namespace Kestrov::Field {

enum class HitReason : int { Unknown = 0, Matching = 1, BombExplosion = 2, Reaction = 3 };

}  // namespace Kestrov::Field

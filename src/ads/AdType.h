#pragma once
// The kinds of advertisement, as flags: a regular (full-screen interstitial) ad between pages, and a
// rewarded video the player chooses to watch for a prize.

#include <string>

namespace Kestrov::Ads {

enum class AdType { Regular = 1, Rewarded = 2 };

inline constexpr AdType allAdTypes[] = {AdType::Regular, AdType::Rewarded};

// True when `mask` has the bit of `type`.
inline bool HasAdType(int mask, AdType type) { return (mask & static_cast<int>(type)) != 0; }

inline std::string AdTypeName(AdType type) { return type == AdType::Regular ? "Regular" : "Rewarded"; }

}  // namespace Kestrov::Ads

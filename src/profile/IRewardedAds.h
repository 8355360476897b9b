#pragma once
// The part of the ad dispatcher the rewarded spin uses: how many rewarded ads are ready, and showing
// one that calls `reward` when the player has watched it.

#include <functional>

namespace Kestrov::Profile {

class IRewardedAds {
public:
    virtual ~IRewardedAds() = default;
    virtual int CountOfReadyRewardedAds() = 0;
    virtual void ShowRewardedAd(std::function<void()> reward) = 0;
};

}  // namespace Kestrov::Profile

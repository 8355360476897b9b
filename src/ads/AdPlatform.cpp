/*
 * Stores the platform per World, so setting it in one leaves the others alone.
 */
#include "ads/AdPlatform.h"

#include "engine/World.h"

namespace Kestrov::Ads {

namespace {
struct AdPlatformSlot {
    AdPlatform platform = AdPlatform::Desktop;
};
}  // namespace

AdPlatform& CurrentAdPlatform() { return Engine::World::Current().State<AdPlatformSlot>().platform; }

}  // namespace Kestrov::Ads

#pragma once
// The platform the ad networks' configuration rows are read for. Android and iOS have their own app
// and zone ids; the desktop has none (each network then asks for its ads without ids).

namespace Kestrov::Ads {

enum class AdPlatform { Desktop, Android, iOS };

// The platform of the current World (Desktop unless a test or a port sets another).
AdPlatform& CurrentAdPlatform();

}  // namespace Kestrov::Ads

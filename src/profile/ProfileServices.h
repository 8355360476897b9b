#pragma once
// What the profile needs from parts of the game built on top of it (notifications, analytics, ads,
// texts, the cloud save, named display values) and from the device (its identifier, its clock and
// time zone). One set per World; each part installs its implementation when it is created, and tests
// install recorders and a settable device clock. Anything left unset does nothing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "profile/DateTime.h"
#include "profile/IAnalyticsService.h"
#include "profile/INotificationService.h"
#include "profile/IRewardedAds.h"

namespace Kestrov::Profile {

struct ProfileServices {
    std::shared_ptr<INotificationService> notifications;
    std::shared_ptr<IAnalyticsService> analytics;
    std::shared_ptr<IRewardedAds> rewardedAds;
    // The text for a language key; without a localizer the key itself.
    std::function<std::string(const std::string& key)> localize;
    // Starts a copy of the profile to the cloud backend.
    std::function<void()> cloudSave;
    // The value of a named display reference (0 for a name it does not know).
    std::function<int(const std::string& name)> referenceValue;
    // Makes the button on `object` interactive or not (the item masks that lock buttons).
    std::function<void(Engine::GameObject* object, bool interactable)> setButtonInteractable;
    // The level numbers of the level catalogue (the "Unlock all levels" command).
    std::function<std::vector<int>()> levelNumbers;
    // Redraws the level map after the profile changed under it.
    std::function<void()> refreshLevelMap;
    // Minutes for one life to refill (the project's refill time); 30 when unset.
    std::function<int()> refillingTime;
    // The device's unique identifier; by default the machine id of the system, or "unknown".
    std::function<std::string()> deviceIdentifier;
    // The device clock in universal time, and the device's offset from universal time. By default the
    // system clock and the system's time zone.
    std::function<DateTime()> deviceUtcNow;
    std::function<TimeSpan()> deviceZone;

    // The services of the current World.
    static ProfileServices& Current();

    // Shorthands that tolerate a missing service.
    static std::string Localize(const std::string& key);
    static void SendEvent(const std::string& name);
    static void SendEvent(const std::string& name, float sum, const std::vector<std::string>& keys);
    static int RefillingTime();
    static std::string DeviceIdentifier();
    static DateTime DeviceUtcNow();
    static TimeSpan DeviceZone();
};

}  // namespace Kestrov::Profile

/*
 * Gives the profile code one way to call services that may be absent. Each shorthand looks up the
 * current World's set at the call, uses what is installed there and otherwise falls back: to the
 * key itself, to doing nothing, to 30 minutes, or to what the system reports.
 */
#include "profile/ProfileServices.h"

#include <ctime>
#include <fstream>

#include "engine/World.h"

namespace Kestrov::Profile {

ProfileServices& ProfileServices::Current() { return Engine::World::Current().State<ProfileServices>(); }

std::string ProfileServices::Localize(const std::string& key) {
    auto& services = Current();
    return services.localize ? services.localize(key) : key;
}

void ProfileServices::SendEvent(const std::string& name) {
    if (auto& analytics = Current().analytics) analytics->Event(name);
}

void ProfileServices::SendEvent(const std::string& name, float sum, const std::vector<std::string>& keys) {
    if (auto& analytics = Current().analytics) analytics->Event(name, sum, keys);
}

int ProfileServices::RefillingTime() {
    auto& services = Current();
    return services.refillingTime ? services.refillingTime() : 30;
}

std::string ProfileServices::DeviceIdentifier() {
    auto& services = Current();
    if (services.deviceIdentifier) return services.deviceIdentifier();
    std::ifstream file("/etc/machine-id");
    std::string id;
    // Only the first line is read; a missing file, a failed read or an empty line ends in
    // "unknown".
    if (file && std::getline(file, id) && !id.empty()) return id;
    return "unknown";
}

DateTime ProfileServices::DeviceUtcNow() {
    auto& services = Current();
    return services.deviceUtcNow ? services.deviceUtcNow()
                                 : DateTime::FromUnix(std::chrono::system_clock::now());
}

TimeSpan ProfileServices::DeviceZone() {
    auto& services = Current();
    if (services.deviceZone) return services.deviceZone();
    // The offset of local time from universal time now, as the C library knows it (tm_gmtoff).
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff counts seconds east of universal time, daylight saving included: 7200 becomes a
    // span of two hours, and zones to the west are negative.
    return std::chrono::duration_cast<TimeSpan>(std::chrono::seconds(local.tm_gmtoff));
}

}  // namespace Kestrov::Profile

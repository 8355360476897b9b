#pragma once
// Shows notifications through the desktop's notification service: the freedesktop Notifications
// interface (org.freedesktop.Notifications on /org/freedesktop/Notifications) on the session D-Bus,
// reached at `address` (a D-Bus address such as "unix:path=/run/user/1000/bus") or, when empty, at
// the session bus of the environment (DBUS_SESSION_BUS_ADDRESS).

#include <cstdint>
#include <memory>
#include <string>

#include "meta/INotificationSink.h"

namespace Kestrov::Meta {

class DesktopNotificationSink : public INotificationSink {
public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr const char* kAppName = "Kestrov";
    // A call waits at most this long for the desktop's answer (the game's frame waits with it).
    static constexpr uint64_t kCallTimeoutMicroseconds = 1'000'000;

    // Connects to the bus; the error names the address and what failed.
    static Engine::Result<std::unique_ptr<DesktopNotificationSink>> Connect(const std::string& address = "");
    ~DesktopNotificationSink() override;

    Engine::Result<uint32_t> Show(const std::string& name, const std::string& title,
                                  const std::string& message, uint32_t replaces) override;
    Engine::Result<void> Close(uint32_t id) override;

private:
    struct Bus;
    explicit DesktopNotificationSink(std::unique_ptr<Bus> bus);
    std::unique_ptr<Bus> bus_;
};

}  // namespace Kestrov::Meta

/*
 * Sends desktop notification calls over an sd-bus connection and turns negative sd-bus results
 * into error text. Connect opens the connection and gives it to the sink, which owns it until its
 * destructor runs. Show and Close both go through Call, which builds one message, lets the caller
 * append the arguments, and blocks until the reply, an error or the timeout. Show also reads the
 * new id out of the reply.
 */
#include "meta/DesktopNotificationSink.h"

#include <systemd/sd-bus.h>

#include <cstring>
#include <functional>

namespace Kestrov::Meta {

struct DesktopNotificationSink::Bus {
    sd_bus* bus = nullptr;
    // Flushes queued messages before closing. Connect holds the handle in this owner from the
    // start, so an early error return there releases it too.
    ~Bus() {
        if (bus) sd_bus_flush_close_unref(bus);
    }
};

namespace {
// sd-bus reports failure as a negative errno, so the sign is flipped for strerror: -2 reads as "No
// such file or directory".
std::string Failure(const char* what, int code) { return std::string(what) + ": " + std::strerror(-code); }
}  // namespace

Engine::Result<std::unique_ptr<DesktopNotificationSink>> DesktopNotificationSink::Connect(
    const std::string& address) {
    auto bus = std::make_unique<Bus>();
    int r = 0;
    if (address.empty()) {
        r = sd_bus_open_user(&bus->bus);
        if (r < 0) return Engine::Error{Failure("desktop notifications: no session bus", r)};
    } else {
        if ((r = sd_bus_new(&bus->bus)) < 0) return Engine::Error{Failure("desktop notifications", r)};
        // The address and the bus-client flag must be set before the start. The chain stops at the
        // first failure, so r holds that step's code for the message.
        if ((r = sd_bus_set_address(bus->bus, address.c_str())) < 0 ||
            (r = sd_bus_set_bus_client(bus->bus, 1)) < 0 || (r = sd_bus_start(bus->bus)) < 0)
            return Engine::Error{
                Failure(("desktop notifications: the bus at \"" + address + "\"").c_str(), r)};
    }
    return std::unique_ptr<DesktopNotificationSink>(new DesktopNotificationSink(std::move(bus)));
}

DesktopNotificationSink::DesktopNotificationSink(std::unique_ptr<Bus> bus) : bus_(std::move(bus)) {}
// Defined here because unique_ptr needs the complete Bus to delete it, and the header only
// declares it.
DesktopNotificationSink::~DesktopNotificationSink() = default;

namespace {
// One method call that waits at most the sink's timeout; the reply (when asked for) or the error.
int Call(sd_bus* bus, const char* method, sd_bus_message** reply, std::string& failure,
         const std::function<int(sd_bus_message*)>& append) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // Stays null if creating the message fails; the unref below accepts null.
    sd_bus_message* call = nullptr;
    int r = sd_bus_message_new_method_call(bus, &call, DesktopNotificationSink::kService,
                                           DesktopNotificationSink::kPath, DesktopNotificationSink::kService,
                                           method);
    if (r >= 0) r = append(call);
    if (r >= 0) r = sd_bus_call(bus, call, DesktopNotificationSink::kCallTimeoutMicroseconds, &error, reply);
    sd_bus_message_unref(call);
    // A bus error's own text is preferred, with strerror for local failures. It is copied into
    // failure before the error is freed.
    if (r < 0)
        failure = std::string("desktop notifications: ") + method +
                  " failed: " + (error.message ? error.message : std::strerror(-r));
    sd_bus_error_free(&error);
    return r;
}
}  // namespace

Engine::Result<uint32_t> DesktopNotificationSink::Show(const std::string& name, const std::string& title,
                                                       const std::string& message, uint32_t replaces) {
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout) -> id.
    // The hint "x-kestrov-name" carries the game's name of the notification.
    sd_bus_message* reply = nullptr;
    std::string failure;
    int r = Call(bus_->bus, "Notify", &reply, failure, [&](sd_bus_message* call) {
        // The 0 is the length of the empty actions array and the 1 is the count of hints: one key,
        // its variant type "s" and its value. The final -1 leaves the expiry time to the service.
        return sd_bus_message_append(call, "susssasa{sv}i", kAppName, replaces, "", title.c_str(),
                                     message.c_str(), 0, 1, "x-kestrov-name", "s", name.c_str(), -1);
    });
    if (r < 0) return Engine::Error{failure};
    uint32_t id = 0;
    r = sd_bus_message_read(reply, "u", &id);
    // The id was copied out by the read, so the reply can be released before the result is
    // checked, on both paths.
    sd_bus_message_unref(reply);
    if (r < 0) return Engine::Error{Failure("desktop notifications: Notify gave no id", r)};
    return id;
}

Engine::Result<void> DesktopNotificationSink::Close(uint32_t id) {
    std::string failure;
    // With no reply pointer the answer is dropped, but the call still waits for it, so a refusal
    // by the service is reported.
    const int r = Call(bus_->bus, "CloseNotification", nullptr, failure,
                       [id](sd_bus_message* call) { return sd_bus_message_append(call, "u", id); });
    if (r < 0) return Engine::Error{failure};
    return {};
}

}  // namespace Kestrov::Meta

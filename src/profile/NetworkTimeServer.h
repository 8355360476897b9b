#pragma once
// The address of one network-time server as a player or a setting writes it: "host", "host:port",
// an IPv6 address, or "[IPv6]:port". The port defaults to 123.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace Kestrov::Profile {

class NetworkTimeServer {
public:
    static constexpr uint16_t DefaultPort = 123;

    std::string host;  // A host name or an address, without brackets.
    uint16_t port = DefaultPort;

    // Reads one server; the error names the text and what is wrong with it.
    static Engine::Result<NetworkTimeServer> Parse(std::string_view text);

    // "host:port", with brackets around an IPv6 address.
    std::string ToString() const;

    bool operator==(const NetworkTimeServer&) const = default;
};

}  // namespace Kestrov::Profile

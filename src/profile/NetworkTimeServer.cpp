/*
 * Parses a server written as text into host and port, and writes it back. Parse first splits the
 * text by its brackets or colons, then checks the host's characters and the port's range on the
 * pieces, whichever form they came from. It checks spelling only: whether the host exists or is a
 * well-formed address is left to the lookup.
 */
#include "profile/NetworkTimeServer.h"

#include <charconv>

namespace Kestrov::Profile {

namespace {
bool IsHostCharacter(char c, bool ipv6) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    if (c == '-' || c == '.' || c == '_') return true;
    return ipv6 && c == ':';
}

std::string Quote(std::string_view text) { return "\"" + std::string(text) + "\""; }
}  // namespace

Engine::Result<NetworkTimeServer> NetworkTimeServer::Parse(std::string_view text) {
    const std::string what = "NTP server " + Quote(text);
    if (text.empty()) return Engine::Error{"NTP server name is empty"};

    NetworkTimeServer server;
    std::string_view host = text;
    std::string_view port;
    bool ipv6 = false;
    if (text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string_view::npos) return Engine::Error{what + ": '[' without a closing ']'"};
        host = text.substr(1, close - 1);
        ipv6 = true;
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return Engine::Error{what + ": expected ':port' after ']'"};
            port = rest.substr(1);
            // Caught here because further down an empty port means that none was given and the
            // default stays.
            if (port.empty()) return Engine::Error{what + ": the port after ':' is missing"};
        }
    } else {
        const size_t first = text.find(':');
        const size_t last = text.rfind(':');
        // Exactly one colon separates host and port: "a.b:99" splits into "a.b" and "99".
        if (first != std::string_view::npos && first == last) {
            host = text.substr(0, first);
            port = text.substr(first + 1);
            if (port.empty()) return Engine::Error{what + ": the port after ':' is missing"};
        } else if (first != std::string_view::npos) {
            ipv6 = true;  // Several colons and no brackets: a bare IPv6 address on the default port.
        }
    }
    if (host.empty()) return Engine::Error{what + ": the host name is empty"};
    for (char c : host) {
        if (!IsHostCharacter(c, ipv6)) {
            return Engine::Error{what + ": the host name holds the character " +
                                 Quote(std::string_view(&c, 1)) +
                                 " (letters, digits, '-', '.' and '_' only)"};
        }
    }
    if (!port.empty()) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        // Comparing the end pointer rejects trailing text such as "123x", which from_chars alone
        // would read as 123. A number too large for the type comes back as an error.
        if (error != std::errc{} || end != port.data() + port.size() || value == 0 || value > 65535) {
            return Engine::Error{what + ": the port " + Quote(port) + " is not a number from 1 to 65535"};
        }
        server.port = static_cast<uint16_t>(value);
    }
    server.host = std::string(host);
    return server;
}

std::string NetworkTimeServer::ToString() const {
    // Parse lets a colon into the host only for the IPv6 forms, so a colon is enough to tell them
    // apart. A bare "::1" is written as "[::1]:123", which Parse reads back to the same value.
    const bool ipv6 = host.find(':') != std::string::npos;
    return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

}  // namespace Kestrov::Profile

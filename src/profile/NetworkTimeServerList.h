#pragma once
// The network-time servers the game asks, in order, and the ones that refused us this run.
//
// The list is a setting: two public servers by default, replaced by the environment variable
// KESTROV_NTP_SERVERS (comma-separated, e.g. "127.0.0.1:12323,time.example.org"), and the program's
// --ntp-server flag replaces both. It lives in the current World, so each run (and each test) starts
// from the setting again with nothing refused.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"
#include "profile/NetworkTimeServer.h"

namespace Kestrov::Profile {

class NetworkTimeServerList {
public:
    static constexpr const char* EnvironmentVariable = "KESTROV_NTP_SERVERS";
    static constexpr const char* CommandLineFlag = "--ntp-server";

    // Two public servers; any public network-time servers would do.
    static std::vector<NetworkTimeServer> DefaultServers();

    // Reads a comma-separated list (spaces around entries are ignored). The error names `source`
    // (where the text came from), the entry and what is wrong; an empty list is an error too.
    static Engine::Result<std::vector<NetworkTimeServer>> Parse(std::string_view commaSeparated,
                                                                std::string_view source);

    // The current world's list, set up on first use from KESTROV_NTP_SERVERS, or the default list
    // when that is unset or empty. A malformed variable is logged as a warning naming the problem, and
    // the default list is used.
    static NetworkTimeServerList& Current();

    // What the --ntp-server flag calls with its value (one server or a comma-separated list), with the
    // game's World current. On success the current world's list is replaced (the environment and the
    // defaults no longer count); on error nothing changes and the error names the flag and the bad
    // entry, for the program to print before it stops.
    static Engine::Result<void> Override(std::string_view commaSeparated);

    // Replaces the servers; `source` says where they came from (for messages). Forgets refusals.
    void Set(std::vector<NetworkTimeServer> servers, std::string source);

    const std::vector<NetworkTimeServer>& servers() const { return servers_; }
    const std::string& source() const { return source_; }

    // A server that sent a kiss-o'-death is not asked again for the rest of the run.
    void MarkRefused(const NetworkTimeServer& server);
    bool IsRefused(const NetworkTimeServer& server) const;

private:
    void SetUpFromEnvironment();

    bool setUp_ = false;
    std::vector<NetworkTimeServer> servers_;
    std::vector<NetworkTimeServer> refused_;
    std::string source_;
};

}  // namespace Kestrov::Profile

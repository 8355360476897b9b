/*
 * Turns comma-separated text into NTP servers and keeps one list per World, filled on first use.
 * Current() reads the environment when it finds the list not set up; Override() parses first and
 * then goes through Current() too. Both ways end in Set(), which replaces the servers, their
 * source and the refusals together. Refusals are kept apart from the servers, so marking one
 * leaves the list and its order alone.
 */
#include "profile/NetworkTimeServerList.h"

#include <algorithm>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/World.h"

namespace Kestrov::Profile {

namespace {
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}
}  // namespace

std::vector<NetworkTimeServer> NetworkTimeServerList::DefaultServers() {
    return {NetworkTimeServer{"pool.ntp.org", NetworkTimeServer::DefaultPort},
            NetworkTimeServer{"time.nist.gov", NetworkTimeServer::DefaultPort}};
}

Engine::Result<std::vector<NetworkTimeServer>> NetworkTimeServerList::Parse(std::string_view commaSeparated,
                                                                            std::string_view source) {
    const std::string where(source);
    // Tested on the whole text first, so a blank value is reported as an empty list and not as an
    // empty entry 1.
    if (Trim(commaSeparated).empty()) return Engine::Error{where + ": the list of NTP servers is empty"};
    std::vector<NetworkTimeServer> servers;
    size_t entry = 1;
    for (;;) {
        const size_t comma = commaSeparated.find(',');
        const std::string_view text = Trim(commaSeparated.substr(0, comma));
        // A stray comma is an error and is not skipped: with a valid first entry x, both "x,,y"
        // and "x," stop at entry 2.
        if (text.empty())
            return Engine::Error{where + ": entry " + std::to_string(entry) + " of the list is empty"};
        auto server = NetworkTimeServer::Parse(text);
        if (!server) return Engine::Error{where + ": entry " + std::to_string(entry) + ": " + server.error()};
        servers.push_back(std::move(server.value()));
        if (comma == std::string_view::npos) break;
        commaSeparated.remove_prefix(comma + 1);
        ++entry;
    }
    return servers;
}

NetworkTimeServerList& NetworkTimeServerList::Current() {
    auto& list = Engine::World::Current().State<NetworkTimeServerList>();
    // Override() comes through here as well, so on a list not yet set up the environment is read,
    // and a malformed one warned about, before the flag replaces it.
    if (!list.setUp_) list.SetUpFromEnvironment();
    return list;
}

Engine::Result<void> NetworkTimeServerList::Override(std::string_view commaSeparated) {
    auto servers = Parse(commaSeparated, CommandLineFlag);
    if (!servers) return Engine::Error{servers.error()};
    Current().Set(std::move(servers.value()), CommandLineFlag);
    return Engine::Ok();
}

void NetworkTimeServerList::Set(std::vector<NetworkTimeServer> servers, std::string source) {
    // A flag of its own, so that a list set to no servers is not filled again from the
    // environment.
    setUp_ = true;
    servers_ = std::move(servers);
    source_ = std::move(source);
    refused_.clear();
}

void NetworkTimeServerList::MarkRefused(const NetworkTimeServer& server) {
    if (!IsRefused(server)) refused_.push_back(server);
}

bool NetworkTimeServerList::IsRefused(const NetworkTimeServer& server) const {
    return std::find(refused_.begin(), refused_.end(), server) != refused_.end();
}

void NetworkTimeServerList::SetUpFromEnvironment() {
    const char* value = std::getenv(EnvironmentVariable);
    if (value && !Trim(value).empty()) {
        auto servers = Parse(value, EnvironmentVariable);
        if (servers) {
            Set(std::move(servers.value()), EnvironmentVariable);
            return;
        }
        Engine::LogWarning(servers.error() + "; using the default NTP servers");
    }
    Set(DefaultServers(), "the default NTP servers");
}

}  // namespace Kestrov::Profile

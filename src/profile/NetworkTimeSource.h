#pragma once
// The game's source of trusted time: asks the network-time servers of the current world's list
// (NetworkTimeServerList) in order, one at a time, and answers with the first good time. Start()
// begins a round and Poll() is called once per frame; neither waits on the network (a host name is
// looked up on a worker thread, the socket is non-blocking, see NetworkTimeClient).
//
// Each server that gives no time is logged as a warning with its reason and the next one is asked;
// a server that refuses us (stratum 0) is marked in the list and not asked again this run. When none
// answers, "All NTP servers are not avaliable" is logged and the round fails; the trusted clock starts
// another round later (every 20 seconds). The warnings are not errors: a device without network is an
// expected state, not a fault of the game.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "profile/ITimeSource.h"
#include "profile/NetworkTime.h"
#include "profile/NetworkTimeClient.h"
#include "profile/NetworkTimeServer.h"

namespace Kestrov::Profile {

class NetworkTimeSource : public ITimeSource {
public:
    static constexpr const char* AllUnavailableMessage = "All NTP servers are not avaliable";

    explicit NetworkTimeSource(NetworkTimeClient::Options options = {});

    // Begins a round over the servers listed now, abandoning a round in flight. Needs the World
    // current (the list and its refusals live there).
    void Start() override;
    // Pending before the first Start and while a server is being asked. Answered with universal time
    // now: the server's time when its answer arrived, advanced by the steady clock since. Failed when
    // every server of the round failed, refused, or had refused before.
    TimeSourcePoll Poll() override;

    // The answer of the last round that succeeded and the server that gave it.
    const std::optional<NetworkTime>& answer() const { return answer_; }
    const std::optional<NetworkTimeServer>& answeredBy() const { return answeredBy_; }
    // Why each server of the current round gave no time, in the order asked (the logged warnings).
    const std::vector<std::string>& failures() const { return failures_; }

private:
    enum class Stage { Idle, Asking, Answered, Failed };

    // Starts the client on the next server of the round not refused; false when none is left.
    bool AskNextServer();
    TimeSourcePoll Answered() const;

    NetworkTimeClient client_;
    Stage stage_ = Stage::Idle;
    std::vector<NetworkTimeServer> round_;  // The list as it stood at Start.
    size_t next_ = 0;                       // Index in `round_` of the server after the one asked.
    std::optional<NetworkTime> answer_;
    std::optional<NetworkTimeServer> answeredBy_;
    std::vector<std::string> failures_;
};

}  // namespace Kestrov::Profile

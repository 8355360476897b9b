#pragma once
// The values a network time query hands back: the server's time, and the state of a query polled
// once per frame.

#include <chrono>
#include <optional>
#include <string>

namespace Kestrov::Profile {

// One answer of a network-time server.
struct NetworkTime {
    // Universal time at the moment the answer arrived: the server's transmit time plus half the
    // network round trip (the round trip less the time the server held the request).
    std::chrono::system_clock::time_point utc;
    // The local steady-clock moment the answer arrived, so the caller can advance `utc` by the frames
    // that passed since without trusting the device's wall clock.
    std::chrono::steady_clock::time_point receivedAt;
    // Request sent to answer received, as measured here.
    std::chrono::nanoseconds roundTrip{0};
    // The server's transmit time as it stands in the answer, without the round-trip correction.
    std::chrono::system_clock::time_point serverTransmit;
    int stratum = 0;
};

enum class NetworkTimeStatus {
    Idle,      // Nothing started.
    Pending,   // Waiting for the name, or for the answer; poll again next frame.
    Answered,  // `time` holds the answer.
    Failed,    // No time from this server (name, socket, refusal of the port, time-out); `reason` says why.
    Refused,   // The server sent a kiss-o'-death (stratum 0): do not ask it again this run.
};

struct NetworkTimePoll {
    NetworkTimeStatus status = NetworkTimeStatus::Idle;
    std::optional<NetworkTime> time;  // Set when Answered.
    std::string reason;               // Set when Failed or Refused; names the server and the problem.

    bool IsPending() const { return status == NetworkTimeStatus::Pending; }
};

}  // namespace Kestrov::Profile

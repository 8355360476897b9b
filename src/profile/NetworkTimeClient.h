#pragma once
// One network time query (the simple network time protocol, client mode, over UDP) that never holds
// the frame loop: `Start(server)` begins it, `Poll()` is called once per frame and answers pending,
// answered (with the time), failed or refused.
//
// A host name is looked up on a short-lived worker thread (the lookup may take seconds); an address
// is used at once. The datagram socket is non-blocking and connected to the server's address, so the
// system drops datagrams from any other address or port; each datagram read is checked again against
// the address asked and against the request (see NetworkTimePacket). A datagram that does not echo
// our request (wrong size, mode, version or origin) is ignored and the query keeps waiting for the
// real answer until the receive time-out. The real answer is final: a good one is the time; one
// without a usable time (unsynchronised, zero transmit time) fails the query at once; a kiss-o'-death
// (stratum 0) ends it as Refused so the caller stops asking that server.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "profile/NetworkTime.h"
#include "profile/NetworkTimeServer.h"

namespace Kestrov::Profile {

class NetworkTimeClient {
public:
    struct Options {
        // How long to wait for the answer once the request is sent (steady clock), milliseconds.
        std::chrono::milliseconds receiveTimeout{3000};
        // How long a host-name lookup may take before the query gives up on it, milliseconds.
        std::chrono::milliseconds lookupTimeout{10000};
    };

    NetworkTimeClient();
    explicit NetworkTimeClient(Options options);
    ~NetworkTimeClient();
    NetworkTimeClient(const NetworkTimeClient&) = delete;
    NetworkTimeClient& operator=(const NetworkTimeClient&) = delete;

    // Begins a query of `server`, abandoning any query in flight.
    void Start(const NetworkTimeServer& server);
    // Advances the query without waiting: reads what has arrived, checks the time-outs. Once the query
    // has ended, every further call gives the same result until the next Start.
    NetworkTimePoll Poll();
    // Abandons the query in flight (closes the socket; a lookup still running is left to finish alone).
    void Cancel();

    const Options& options() const { return options_; }
    // The server of the current or last query.
    const NetworkTimeServer& server() const { return server_; }

private:
    struct Lookup;
    enum class Stage { Idle, Resolving, Waiting, Finished };

    // Runs on the worker thread: looks up `host` and stores the first address.
    static void RunLookup(std::shared_ptr<Lookup> lookup, std::string host, uint16_t port);
    NetworkTimePoll Finish(NetworkTimeStatus status, std::string reason);
    NetworkTimePoll Answer(const NetworkTime& time);
    NetworkTimePoll PollLookup();
    NetworkTimePoll SendRequest();
    NetworkTimePoll PollAnswer();
    void CloseSocket();
    uint64_t NextCookie();
    std::string Describe() const;

    Options options_;
    Stage stage_ = Stage::Idle;
    NetworkTimeServer server_;
    std::shared_ptr<Lookup> lookup_;
    std::chrono::steady_clock::time_point lookupStartedAt_{};
    std::chrono::steady_clock::time_point sentAt_{};
    int socket_ = -1;
    uint64_t cookie_ = 0;
    int ignoredDatagrams_ = 0;
    std::string lastIgnoredReason_;
    NetworkTimePoll result_;
};

}  // namespace Kestrov::Profile

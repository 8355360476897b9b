#include "profile/NetworkTimeClient.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>
#include <span>
#include <system_error>
#include <thread>

#include "profile/NetworkTimePacket.h"

namespace Kestrov::Profile {

using std::chrono::steady_clock;

// The name lookup, shared with its worker thread. The thread owns a reference, so a client that is
// destroyed or restarted mid-lookup never waits for it; the answer is then simply dropped.
struct NetworkTimeClient::Lookup {
    std::mutex mutex;
    bool done = false;
    std::string error;  // Empty when the lookup found an address.
    sockaddr_storage address{};
    socklen_t addressLength = 0;
};

namespace {

std::string SystemError(const char* what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

// An address written as digits needs no lookup.
bool ParseNumericAddress(const std::string& host, uint16_t port, sockaddr_storage& address,
                         socklen_t& length) {
    address = {};
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        length = sizeof(sockaddr_in);
        return true;
    }
    address = {};
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        length = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

// Whether a datagram came from the address and port we asked (the connected socket already drops
// others; this guards against a socket that is not what we think it is).
bool SameEndpoint(const sockaddr_storage& a, const sockaddr_storage& b) {
    if (a.ss_family != b.ss_family) return false;
    if (a.ss_family == AF_INET) {
        const auto& x = reinterpret_cast<const sockaddr_in&>(a);
        const auto& y = reinterpret_cast<const sockaddr_in&>(b);
        return x.sin_port == y.sin_port && x.sin_addr.s_addr == y.sin_addr.s_addr;
    }
    if (a.ss_family == AF_INET6) {
        const auto& x = reinterpret_cast<const sockaddr_in6&>(a);
        const auto& y = reinterpret_cast<const sockaddr_in6&>(b);
        return x.sin6_port == y.sin6_port && std::memcmp(&x.sin6_addr, &y.sin6_addr, sizeof(in6_addr)) == 0;
    }
    return false;
}

}  // namespace

NetworkTimeClient::NetworkTimeClient() : NetworkTimeClient(Options{}) {}

NetworkTimeClient::NetworkTimeClient(Options options) : options_(options) {}

NetworkTimeClient::~NetworkTimeClient() { CloseSocket(); }

void NetworkTimeClient::Start(const NetworkTimeServer& server) {
    Cancel();
    server_ = server;
    result_ = {NetworkTimeStatus::Pending, std::nullopt, {}};
    ignoredDatagrams_ = 0;
    lastIgnoredReason_.clear();
    lookup_ = std::make_shared<Lookup>();
    lookupStartedAt_ = steady_clock::now();
    stage_ = Stage::Resolving;
    if (ParseNumericAddress(server.host, server.port, lookup_->address, lookup_->addressLength)) {
        lookup_->done = true;
        return;
    }
    try {
        std::thread(RunLookup, lookup_, server.host, server.port).detach();
    } catch (const std::system_error& error) {
        result_ = {NetworkTimeStatus::Failed, std::nullopt,
                   Describe() + ": could not start the name lookup: " + error.what()};
        stage_ = Stage::Finished;
        lookup_.reset();
    }
}

void NetworkTimeClient::Cancel() {
    CloseSocket();
    lookup_.reset();
    if (stage_ != Stage::Finished) {
        stage_ = Stage::Idle;
        result_ = {};
    }
}

NetworkTimePoll NetworkTimeClient::Poll() {
    switch (stage_) {
        case Stage::Idle:
            return {};
        case Stage::Resolving:
            return PollLookup();
        case Stage::Waiting:
            return PollAnswer();
        case Stage::Finished:
            return result_;
    }
    return result_;
}

NetworkTimePoll NetworkTimeClient::PollLookup() {
    // The outcome is copied out under the lock and acted on after it: finishing drops the lookup,
    // which must not happen while its mutex is held. Once `done` is seen, the worker writes nothing
    // more, so the address is read without the lock.
    bool done = false;
    std::string error;
    {
        std::lock_guard lock(lookup_->mutex);
        done = lookup_->done;
        error = lookup_->error;
    }
    if (done) {
        if (!error.empty()) return Finish(NetworkTimeStatus::Failed, error);
        return SendRequest();
    }
    const auto waited = steady_clock::now() - lookupStartedAt_;
    if (waited >= options_.lookupTimeout) {
        return Finish(NetworkTimeStatus::Failed, "the name lookup took longer than " +
                                                     std::to_string(options_.lookupTimeout.count()) + " ms");
    }
    return result_;
}

NetworkTimePoll NetworkTimeClient::SendRequest() {
    const auto& address = lookup_->address;
    socket_ = ::socket(address.ss_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
        return Finish(NetworkTimeStatus::Failed, SystemError("could not open a datagram socket", errno));
    if (::connect(socket_, reinterpret_cast<const sockaddr*>(&address), lookup_->addressLength) != 0) {
        return Finish(NetworkTimeStatus::Failed, SystemError("could not address the server", errno));
    }
    cookie_ = NextCookie();
    const auto request = NetworkTimePacket::MakeRequest(cookie_);
    const ssize_t sent = ::send(socket_, request.data(), request.size(), 0);
    if (sent < 0) return Finish(NetworkTimeStatus::Failed, SystemError("could not send the request", errno));
    if (static_cast<size_t>(sent) != request.size()) {
        return Finish(NetworkTimeStatus::Failed, "sent only " + std::to_string(sent) + " of 48 bytes");
    }
    sentAt_ = steady_clock::now();
    stage_ = Stage::Waiting;
    return PollAnswer();
}

NetworkTimePoll NetworkTimeClient::PollAnswer() {
    // One byte more than a packet, so a longer datagram is seen as longer rather than cut to size.
    std::array<uint8_t, NetworkTimePacket::Size + 1> buffer{};
    for (;;) {
        sockaddr_storage from{};
        socklen_t fromLength = sizeof(from);
        const ssize_t received = ::recvfrom(socket_, buffer.data(), buffer.size(), MSG_TRUNC,
                                            reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (received < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            if (errno == EINTR) continue;
            if (errno == ECONNREFUSED) {
                return Finish(NetworkTimeStatus::Failed, "nothing listens on the port (connection refused)");
            }
            return Finish(NetworkTimeStatus::Failed, SystemError("could not receive the answer", errno));
        }
        const auto arrivedAt = steady_clock::now();
        if (!SameEndpoint(from, lookup_->address)) {
            ++ignoredDatagrams_;
            lastIgnoredReason_ = "a datagram from another address or port";
            continue;
        }
        // MSG_TRUNC gives the datagram's real length even when it did not fit the buffer.
        const size_t length = static_cast<size_t>(received);
        if (length > buffer.size()) {
            ++ignoredDatagrams_;
            lastIgnoredReason_ =
                std::string(NetworkTimePacket::VerdictName(NetworkTimePacket::Verdict::WrongSize)) + " (" +
                std::to_string(length) + " bytes)";
            continue;
        }
        const auto check = NetworkTimePacket::CheckAnswer(std::span(buffer.data(), length), cookie_);
        using Verdict = NetworkTimePacket::Verdict;
        if (check.verdict == Verdict::KissOfDeath) {
            return Finish(NetworkTimeStatus::Refused,
                          std::string("refused us with a kiss-o'-death (stratum 0") +
                              (check.kissCode.empty() ? "" : ", code " + check.kissCode) + ")");
        }
        if (check.verdict != Verdict::Accepted && NetworkTimePacket::EchoesRequest(check.verdict)) {
            // The server's own answer to this request says it has no time to give.
            return Finish(NetworkTimeStatus::Failed, std::string("answered without a usable time: ") +
                                                         NetworkTimePacket::VerdictName(check.verdict));
        }
        if (check.verdict != Verdict::Accepted) {
            ++ignoredDatagrams_;
            lastIgnoredReason_ = NetworkTimePacket::VerdictName(check.verdict);
            if (check.verdict == Verdict::WrongSize)
                lastIgnoredReason_ += " (" + std::to_string(length) + " bytes)";
            continue;
        }
        NetworkTime time;
        time.receivedAt = arrivedAt;
        time.roundTrip = arrivedAt - sentAt_;
        time.serverTransmit = check.transmitTime;
        time.stratum = check.stratum;
        // The network part of the round trip is what we measured less the time the server held the
        // request; half of it is taken as the way back. A hold time that makes no sense is ignored.
        auto network = std::chrono::duration_cast<std::chrono::nanoseconds>(time.roundTrip);
        if (check.hasReceiveTime) {
            const auto held =
                std::chrono::duration_cast<std::chrono::nanoseconds>(check.transmitTime - check.receiveTime);
            if (held.count() >= 0 && held <= network) network -= held;
        }
        time.utc =
            check.transmitTime + std::chrono::duration_cast<std::chrono::system_clock::duration>(network / 2);
        return Answer(time);
    }
    const auto waited = steady_clock::now() - sentAt_;
    if (waited >= options_.receiveTimeout) {
        std::string reason = "no answer within " + std::to_string(options_.receiveTimeout.count()) + " ms";
        if (ignoredDatagrams_ > 0) {
            reason += " (ignored " + std::to_string(ignoredDatagrams_) + " datagram" +
                      (ignoredDatagrams_ == 1 ? "" : "s") + ", the last: " + lastIgnoredReason_ + ")";
        }
        return Finish(NetworkTimeStatus::Failed, reason);
    }
    return result_;
}

NetworkTimePoll NetworkTimeClient::Finish(NetworkTimeStatus status, std::string reason) {
    CloseSocket();
    lookup_.reset();
    stage_ = Stage::Finished;
    result_ = {status, std::nullopt, Describe() + ": " + reason};
    return result_;
}

NetworkTimePoll NetworkTimeClient::Answer(const NetworkTime& time) {
    CloseSocket();
    lookup_.reset();
    stage_ = Stage::Finished;
    result_ = {NetworkTimeStatus::Answered, time, {}};
    return result_;
}

void NetworkTimeClient::CloseSocket() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
}

uint64_t NetworkTimeClient::NextCookie() {
    // Drawn from the operating system, never from the game's seeded generator: a cookie an attacker
    // can predict is no check at all. Zero is what a careless server leaves in the originate field,
    // so it never serves as a cookie.
    std::random_device device;
    for (;;) {
        const uint64_t cookie = (static_cast<uint64_t>(device()) << 32) ^ device();
        if (cookie != 0) return cookie;
    }
}

std::string NetworkTimeClient::Describe() const { return "NTP server \"" + server_.ToString() + "\""; }

void NetworkTimeClient::RunLookup(std::shared_ptr<Lookup> lookup, std::string host, uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int status = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    std::lock_guard lock(lookup->mutex);
    if (status != 0) {
        lookup->error = "could not look up the name: " + std::string(::gai_strerror(status));
    } else if (!found || found->ai_addrlen > sizeof(sockaddr_storage)) {
        lookup->error = "the name lookup gave no usable address";
    } else {
        // The first address, as the resolver ordered them.
        std::memcpy(&lookup->address, found->ai_addr, found->ai_addrlen);
        lookup->addressLength = static_cast<socklen_t>(found->ai_addrlen);
    }
    if (found) ::freeaddrinfo(found);
    lookup->done = true;
}

}  // namespace Kestrov::Profile

#pragma once
// A network-time server on the loopback interface for the tests: a non-blocking datagram socket served from
// the test's own frame loop (Serve() once per frame), answering each request with whatever the test's answer
// function makes of it. Nothing leaves the loopback interface.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "profile/NetworkTimePacket.h"

namespace Kestrov::Profile::Testing {

// A socket bound to the loopback address of `family` (127.0.0.1 or ::1) on a free port chosen by the
// system.
inline int BindLoopback(uint16_t& port, int family = AF_INET) {
    const int fd = ::socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_storage address{};
    socklen_t length = 0;
    if (family == AF_INET6) {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
        v6.sin6_family = AF_INET6;
        v6.sin6_addr = in6addr_loopback;
        length = sizeof(v6);
    } else {
        auto& v4 = reinterpret_cast<sockaddr_in&>(address);
        v4.sin_family = AF_INET;
        v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof(v4);
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                                    : reinterpret_cast<sockaddr_in&>(address).sin_port);
    return fd;
}

// A port on 127.0.0.1 where nothing listens (it was free a moment ago).
inline uint16_t ClosedLoopbackPort() {
    uint16_t port = 0;
    const int fd = BindLoopback(port);
    if (fd >= 0) ::close(fd);
    return port;
}

// The answer a well-behaved server at stratum 2 gives to `request` at `now`.
inline std::vector<uint8_t> GoodAnswer(
    std::span<const uint8_t> request,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now()) {
    std::vector<uint8_t> answer(NetworkTimePacket::Size, 0);
    const int version = (request[0] >> 3) & 7;
    answer[0] = static_cast<uint8_t>((0 << 6) | (version << 3) | NetworkTimePacket::ServerMode);
    answer[1] = 2;  // Stratum.
    const uint64_t stamp = NetworkTimePacket::FromUniversalTime(now);
    NetworkTimePacket::WriteTimestamp(answer, 16, stamp);  // Reference.
    NetworkTimePacket::WriteTimestamp(answer, 24, NetworkTimePacket::ReadTimestamp(request, 40));  // Origin.
    NetworkTimePacket::WriteTimestamp(answer, 32, stamp);                                          // Receive.
    NetworkTimePacket::WriteTimestamp(answer, 40, stamp);  // Transmit.
    return answer;
}

class FakeTimeServer {
public:
    // The datagrams to send back to one request, in order; none for a server that stays silent.
    using Datagrams = std::vector<std::vector<uint8_t>>;
    using Answer = std::function<Datagrams(std::span<const uint8_t> request)>;
    enum class ReplyFrom { ServerPort, AnotherPort };

    explicit FakeTimeServer(Answer answer, ReplyFrom from = ReplyFrom::ServerPort, int family = AF_INET)
        : answer_(std::move(answer)) {
        socket_ = BindLoopback(port_, family);
        if (from == ReplyFrom::AnotherPort) {
            uint16_t otherPort = 0;
            replySocket_ = BindLoopback(otherPort, family);
        } else {
            replySocket_ = socket_;
        }
    }
    ~FakeTimeServer() {
        if (replySocket_ >= 0 && replySocket_ != socket_) ::close(replySocket_);
        if (socket_ >= 0) ::close(socket_);
    }
    FakeTimeServer(const FakeTimeServer&) = delete;
    FakeTimeServer& operator=(const FakeTimeServer&) = delete;

    bool ok() const { return socket_ >= 0 && replySocket_ >= 0; }
    uint16_t port() const { return port_; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    int requests() const { return requests_; }
    int answers() const { return answers_; }  // Datagrams sent back.

    // Answers every request waiting on the socket; never blocks.
    void Serve() {
        for (;;) {
            std::array<uint8_t, 512> buffer{};
            sockaddr_storage from{};
            socklen_t fromLength = sizeof(from);
            const ssize_t received = ::recvfrom(socket_, buffer.data(), buffer.size(), 0,
                                                reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (received < 0) return;
            ++requests_;
            for (const auto& reply :
                 answer_(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(received)))) {
                if (::sendto(replySocket_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from),
                             fromLength) == static_cast<ssize_t>(reply.size())) {
                    ++answers_;
                }
            }
        }
    }

private:
    Answer answer_;
    int socket_ = -1;
    int replySocket_ = -1;
    uint16_t port_ = 0;
    int requests_ = 0;
    int answers_ = 0;
};

}  // namespace Kestrov::Profile::Testing

#pragma once
// The 48-byte packet of the simple network time protocol (client and server modes): building the
// request and checking an answer the way a careful client does.
//
// Layout (all fields big-endian):
//   byte 0       leap indicator (2 bits), version (3 bits), mode (3 bits)
//   byte 1       stratum (0 = kiss-o'-death, 1..15 = synchronised, 16+ = unsynchronised)
//   bytes 12-15  reference id (the four-letter kiss code when the stratum is 0)
//   bytes 16-23  reference timestamp
//   bytes 24-31  originate timestamp (the server's copy of our transmit field)
//   bytes 32-39  receive timestamp (server clock when the request arrived)
//   bytes 40-47  transmit timestamp (server clock when the answer left)

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace Kestrov::Profile {

class NetworkTimePacket {
public:
    static constexpr size_t Size = 48;
    // Version 3 in the request (first byte 0x1B, as the game has always sent); a server answers with
    // the version it was asked, and an answer with any other version is not ours.
    static constexpr int Version = 3;
    static constexpr int ClientMode = 3;
    static constexpr int ServerMode = 4;
    static constexpr int LeapUnsynchronised = 3;
    static constexpr int HighestStratum = 15;
    // Seconds from 1900-01-01 (the protocol's epoch) to 1970-01-01 (the system clock's).
    static constexpr int64_t SecondsFrom1900To1970 = 2208988800;

    using Bytes = std::array<uint8_t, Size>;

    // A request in client mode with version 3. The transmit field carries `cookie`, a random number
    // rather than our clock: the server copies it into the originate field of its answer, so an answer
    // that does not carry it back is not an answer to this request, and our clock is never revealed.
    static Bytes MakeRequest(uint64_t cookie);

    // What a received datagram is, checked against the request that carried `cookie`.
    enum class Verdict {
        Accepted,
        WrongSize,       // Not exactly 48 bytes.
        WrongMode,       // Not a server answer (mode 4).
        WrongVersion,    // Not the version we asked with.
        WrongOrigin,     // Does not echo our cookie: stale, duplicated or forged.
        KissOfDeath,     // Stratum 0: the server refuses us (rate limit, denied access...).
        Unsynchronised,  // Leap indicator 3 or stratum above 15: the server has no good time.
        ZeroTransmit,    // The transmit timestamp is zero: no time in it.
    };
    static const char* VerdictName(Verdict verdict);

    struct Check {
        Verdict verdict = Verdict::WrongSize;
        int stratum = 0;
        int leapIndicator = 0;
        std::string kissCode;  // The reference id as four letters, for a kiss-o'-death.
        std::chrono::system_clock::time_point receiveTime;   // Server clock when the request arrived.
        std::chrono::system_clock::time_point transmitTime;  // Server clock when the answer left.
        bool hasReceiveTime = false;                         // The receive timestamp is non-zero.
    };
    // Checks in order: size, mode, version, origin (so nothing unverified can refuse or time us), then
    // stratum 0, leap indicator and stratum, and the transmit timestamp.
    static Check CheckAnswer(std::span<const uint8_t> datagram, uint64_t cookie);
    // Whether a datagram with this verdict passed the origin check, so it is the server's real answer
    // to our request and its verdict is final. One that failed before it may be a stray, late or
    // forged datagram, and the client keeps waiting for the real answer.
    static bool EchoesRequest(Verdict verdict);

    // A 64-bit protocol timestamp (32 bits of seconds since 1900, 32 bits of fraction) as universal
    // time. The seconds wrap in February 2036; as the protocol prescribes, a value with the top bit
    // clear is read as counted from the wrap (2036-02-07 06:28:16), so times until 2104 read right.
    static std::chrono::system_clock::time_point ToUniversalTime(uint64_t timestamp);
    // The reverse, for servers written in tests; times from 1968 to 2104.
    static uint64_t FromUniversalTime(std::chrono::system_clock::time_point time);

    static uint64_t ReadTimestamp(std::span<const uint8_t> datagram, size_t offset);
    static void WriteTimestamp(std::span<uint8_t> datagram, size_t offset, uint64_t timestamp);
};

}  // namespace Kestrov::Profile

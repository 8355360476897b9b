/*
 * Builds the 48-byte request and judges the datagrams that come back. The cookie written into the
 * request's transmit field is the link between the two: an answer must return it in the originate
 * field before its stratum, leap indicator or times are believed. Accepted timestamps are then
 * turned from the protocol's 1900-based fixed-point form into system clock time. Nothing here
 * keeps state, so the caller holds the cookie between sending and checking.
 */
#include "profile/NetworkTimePacket.h"

namespace Kestrov::Profile {

namespace {
constexpr size_t ReferenceIdOffset = 12;
constexpr size_t OriginateOffset = 24;
constexpr size_t ReceiveOffset = 32;
constexpr size_t TransmitOffset = 40;
// 2^32 seconds: the length of one era of the protocol's seconds counter.
constexpr int64_t EraSeconds = int64_t{1} << 32;
}  // namespace

NetworkTimePacket::Bytes NetworkTimePacket::MakeRequest(uint64_t cookie) {
    Bytes request{};
    request[0] = static_cast<uint8_t>((0 << 6) | (Version << 3) | ClientMode);
    WriteTimestamp(request, TransmitOffset, cookie);
    return request;
}

const char* NetworkTimePacket::VerdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::Accepted:
            return "accepted";
        case Verdict::WrongSize:
            return "not 48 bytes long";
        case Verdict::WrongMode:
            return "not a server answer (mode is not 4)";
        case Verdict::WrongVersion:
            return "not the protocol version asked (3)";
        case Verdict::WrongOrigin:
            return "origin timestamp does not match the request";
        case Verdict::KissOfDeath:
            return "kiss-o'-death (stratum 0)";
        case Verdict::Unsynchronised:
            return "server not synchronised (leap indicator 3 or stratum above 15)";
        case Verdict::ZeroTransmit:
            return "transmit timestamp is zero";
    }
    return "unknown";
}

// Splits the verdicts at the origin check in CheckAnswer: those returned before it give false,
// those after it true. A new verdict must be placed on the side that matches where CheckAnswer
// returns it, because the client ends its query on true and goes on listening on false.
bool NetworkTimePacket::EchoesRequest(Verdict verdict) {
    switch (verdict) {
        case Verdict::WrongSize:
        case Verdict::WrongMode:
        case Verdict::WrongVersion:
        case Verdict::WrongOrigin:
            return false;
        case Verdict::Accepted:
        case Verdict::KissOfDeath:
        case Verdict::Unsynchronised:
        case Verdict::ZeroTransmit:
            return true;
    }
    return false;
}

NetworkTimePacket::Check NetworkTimePacket::CheckAnswer(std::span<const uint8_t> datagram, uint64_t cookie) {
    Check check;
    // Must come first: the reads below index fixed offsets up to byte 47 without a bounds check of
    // their own.
    if (datagram.size() != Size) {
        check.verdict = Verdict::WrongSize;
        return check;
    }
    check.leapIndicator = datagram[0] >> 6;
    const int version = (datagram[0] >> 3) & 7;
    const int mode = datagram[0] & 7;
    check.stratum = datagram[1];
    if (mode != ServerMode) {
        check.verdict = Verdict::WrongMode;
        return check;
    }
    if (version != Version) {
        check.verdict = Verdict::WrongVersion;
        return check;
    }
    if (ReadTimestamp(datagram, OriginateOffset) != cookie) {
        check.verdict = Verdict::WrongOrigin;
        return check;
    }
    if (check.stratum == 0) {
        check.verdict = Verdict::KissOfDeath;
        for (size_t i = 0; i < 4; ++i) {
            const char letter = static_cast<char>(datagram[ReferenceIdOffset + i]);
            // Keeps printable ASCII only, since this text ends up in the reason given to the
            // caller. Other bytes, zeros included, are dropped, so the code may be shorter than
            // four letters or empty.
            if (letter >= 0x20 && letter < 0x7f) check.kissCode += letter;
        }
        return check;
    }
    // Stratum 0 has already returned above, so what passes here is 1 to 15.
    if (check.leapIndicator == LeapUnsynchronised || check.stratum > HighestStratum) {
        check.verdict = Verdict::Unsynchronised;
        return check;
    }
    const uint64_t transmit = ReadTimestamp(datagram, TransmitOffset);
    if (transmit == 0) {
        check.verdict = Verdict::ZeroTransmit;
        return check;
    }
    const uint64_t receive = ReadTimestamp(datagram, ReceiveOffset);
    check.transmitTime = ToUniversalTime(transmit);
    // A zero receive timestamp does not reject the answer; the flag tells the client that it
    // cannot subtract the server's hold time from the round trip.
    check.hasReceiveTime = receive != 0;
    if (check.hasReceiveTime) check.receiveTime = ToUniversalTime(receive);
    check.verdict = Verdict::Accepted;
    return check;
}

std::chrono::system_clock::time_point NetworkTimePacket::ToUniversalTime(uint64_t timestamp) {
    const auto seconds = static_cast<int64_t>(timestamp >> 32);
    const uint64_t fraction = timestamp & 0xffffffffu;
    // Top bit set: 1968..2036, counted from 1900. Clear: 2036..2104, counted from the wrap.
    const int64_t since1900 = (seconds & 0x80000000) ? seconds : seconds + EraSeconds;
    // Seconds of 0 became 4294967296 above, which gives 2085978496 here, the moment of the 2036
    // wrap.
    const int64_t unixSeconds = since1900 - SecondsFrom1900To1970;
    // The fraction counts units of 1/2^32 second: 0x80000000 gives 500000000 ns. The product stays
    // below 2^62, so it cannot overflow 64 bits.
    const auto nanoseconds = static_cast<int64_t>((fraction * 1000000000ull) >> 32);
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(unixSeconds) + std::chrono::nanoseconds(nanoseconds)));
}

uint64_t NetworkTimePacket::FromUniversalTime(std::chrono::system_clock::time_point time) {
    const auto sinceUnix =
        std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    int64_t unixSeconds = sinceUnix / 1000000000;
    int64_t nanoseconds = sinceUnix % 1000000000;
    // Division rounds toward zero, so a time before 1970 leaves a negative remainder, which the
    // unsigned fraction cannot hold. One nanosecond before 1970 becomes -1 s plus 999999999 ns.
    if (nanoseconds < 0) {
        nanoseconds += 1000000000;
        unixSeconds -= 1;
    }
    const int64_t since1900 = unixSeconds + SecondsFrom1900To1970;
    // The remainder drops the era, so the wrap in 2036 is stored as 0; ToUniversalTime recovers
    // the era from the top bit.
    const auto seconds = static_cast<uint64_t>(since1900 % EraSeconds);
    // Rounds down, as the way back does, so a round trip can lose a nanosecond: 1 ns becomes a
    // fraction of 4, which reads back as 0 ns.
    const uint64_t fraction = (static_cast<uint64_t>(nanoseconds) << 32) / 1000000000ull;
    return (seconds << 32) | fraction;
}

uint64_t NetworkTimePacket::ReadTimestamp(std::span<const uint8_t> datagram, size_t offset) {
    uint64_t value = 0;
    // Big-endian: each step pushes the earlier bytes up, so the first ends in the top 8 bits. The
    // caller must leave eight bytes from the offset.
    for (size_t i = 0; i < 8; ++i) value = (value << 8) | datagram[offset + i];
    return value;
}

void NetworkTimePacket::WriteTimestamp(std::span<uint8_t> datagram, size_t offset, uint64_t timestamp) {
    for (size_t i = 0; i < 8; ++i) datagram[offset + i] = static_cast<uint8_t>(timestamp >> (56 - 8 * i));
}

}  // namespace Kestrov::Profile

// The protocol's timestamps and the checks on an answer, without a network.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "profile/DateTime.h"
#include "profile/NetworkTimeFakeServer.h"
#include "profile/NetworkTimePacket.h"

using namespace Kestrov::Profile;
using namespace std::chrono_literals;
using Verdict = NetworkTimePacket::Verdict;

namespace {

// Checks the 64-bit network-time timestamps and the verdicts on received packets in memory, with
// no socket opened. The expected times are built from calendar dates through DateTime, not with
// the conversion under test. For the packet checks, a request made from a known cookie goes
// through GoodAnswer, which copies that cookie into the origin field. The tests then spoil bytes
// of the answer and hand it to CheckAnswer together with the same cookie.
std::chrono::system_clock::time_point At(int year, int month, int day, int hour = 0, int minute = 0,
                                         int second = 0) {
    return DateTime::FromDate(year, month, day, hour, minute, second).ToUnix();
}

TEST(NetworkTimePacket, TimestampsReadAsUniversalTimeAcrossThe2036Wrap) {
    struct Case {
        const char* what;
        uint64_t timestamp;
        std::chrono::system_clock::time_point expected;
    };
    // The upper 32 bits count seconds from 1900 and the lower 32 bits are a fraction, so
    // 0x80000000 is half a second. From 1900 to 1970 there are 2208988800 seconds. The count wraps
    // after 4294967296 seconds, so 2040 is stored as 4417977600 - 4294967296 = 123010304 and must
    // not be read as a date in 1903.
    const std::vector<Case> cases = {
        {"the Unix epoch", uint64_t{2208988800} << 32, At(1970, 1, 1)},
        {"half a second after it", (uint64_t{2208988800} << 32) | 0x80000000u, At(1970, 1, 1) + 500ms},
        {"2026-12-23 18:00:00", uint64_t{2208988800 + 1798048800} << 32, At(2026, 12, 23, 18)},
        {"the last second before the wrap", uint64_t{0xFFFFFFFF} << 32, At(2036, 2, 7, 6, 28, 15)},
        {"the wrap itself", 0, At(2036, 2, 7, 6, 28, 16)},
        {"2040, counted from the wrap", uint64_t{2208988800 + 2208988800 - 4294967296} << 32, At(2040, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NetworkTimePacket::ToUniversalTime(c.timestamp), c.expected);
    }
}

TEST(NetworkTimePacket, TimestampsWrittenForAServerReadBackToTheNanosecond) {
    // The times lie on both sides of the 2036 wrap and two of them carry nanoseconds, so a lost
    // wrap or a lost fraction would show.
    for (const auto time : {At(1970, 1, 1), At(2026, 12, 23, 18, 4, 42) + 123456789ns,
                            At(2036, 2, 7, 6, 28, 16), At(2100, 6, 1, 12) + 999999999ns}) {
        const auto back = NetworkTimePacket::ToUniversalTime(NetworkTimePacket::FromUniversalTime(time));
        // The fraction holds 2^-32 s (0.23 ns); rounding down may lose one nanosecond.
        EXPECT_LE(std::chrono::abs(back - time), 1ns) << DateTime::FromUnix(time).ToString();
    }
}

TEST(NetworkTimePacket, AnAnswerIsCheckedForWhatItIsBeforeWhatItSays) {
    const uint64_t cookie = 0x0123456789ABCDEFull;
    const auto request = NetworkTimePacket::MakeRequest(cookie);
    const auto good = Testing::GoodAnswer(request, At(2026, 12, 23, 18));
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
        Verdict verdict;
    };
    // Byte 0 packs the leap indicator (2 bits), version (3 bits) and mode (3 bits). The request
    // uses version 3, so the good answer starts with 0x1C; version 4 turns that into 0x24. Byte 1
    // is the stratum, accepted from 1 to 15.
    const std::vector<Case> cases = {
        {"a good answer", [](auto&) {}, Verdict::Accepted},
        {"stratum 1", [](auto& a) { a[1] = 1; }, Verdict::Accepted},
        {"stratum 15", [](auto& a) { a[1] = 15; }, Verdict::Accepted},
        {"leap indicator 1 (a leap second today)", [](auto& a) { a[0] |= 0x40; }, Verdict::Accepted},
        {"stratum 16", [](auto& a) { a[1] = 16; }, Verdict::Unsynchronised},
        {"stratum 255", [](auto& a) { a[1] = 255; }, Verdict::Unsynchronised},
        {"leap indicator 3", [](auto& a) { a[0] |= 0xC0; }, Verdict::Unsynchronised},
        {"stratum 0", [](auto& a) { a[1] = 0; }, Verdict::KissOfDeath},
        {"zero transmit time", [](auto& a) { std::fill(a.begin() + 40, a.end(), 0); }, Verdict::ZeroTransmit},
        {"another cookie", [](auto& a) { a[24] ^= 0x80; }, Verdict::WrongOrigin},
        // A refusal or a "no time" that does not echo our cookie may be forged: it must not make us
        // drop a server.
        {"stratum 0 with another cookie",
         [](auto& a) {
             a[1] = 0;
             // Byte 25 lies inside the origin field, bytes 24 to 31, which must echo the cookie.
             a[25] ^= 1;
         },
         Verdict::WrongOrigin},
        {"stratum 16 with another cookie",
         [](auto& a) {
             a[1] = 16;
             a[25] ^= 1;
         },
         Verdict::WrongOrigin},
        {"mode 3", [](auto& a) { a[0] = (a[0] & ~7) | 3; }, Verdict::WrongMode},
        {"mode 5 (broadcast)", [](auto& a) { a[0] = (a[0] & ~7) | 5; }, Verdict::WrongMode},
        {"version 4", [](auto& a) { a[0] = (a[0] & ~0x38) | (4 << 3); }, Verdict::WrongVersion},
        {"47 bytes", [](auto& a) { a.resize(47); }, Verdict::WrongSize},
        {"no bytes", [](auto& a) { a.clear(); }, Verdict::WrongSize},
        {"68 bytes", [](auto& a) { a.resize(68); }, Verdict::WrongSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Spoil a copy, so that one case's damage does not carry over into the next.
        auto answer = good;
        c.spoil(answer);
        const auto check = NetworkTimePacket::CheckAnswer(answer, cookie);
        EXPECT_EQ(check.verdict, c.verdict) << NetworkTimePacket::VerdictName(check.verdict);
        if (c.verdict == Verdict::Accepted) {
            // The good answer was stamped with a whole second, so no rounding gets in the way of
            // an exact comparison.
            EXPECT_EQ(check.transmitTime, At(2026, 12, 23, 18));
        }
    }
}

TEST(NetworkTimePacket, AKissOfDeathNamesItsCode) {
    const uint64_t cookie = 42;
    auto answer = Testing::GoodAnswer(NetworkTimePacket::MakeRequest(cookie));
    answer[1] = 0;
    // In a stratum 0 answer bytes 12 to 15 hold the code as four letters; the string's terminating
    // zero is not copied.
    std::copy_n("DENY", 4, answer.begin() + 12);
    const auto check = NetworkTimePacket::CheckAnswer(answer, cookie);
    EXPECT_EQ(check.verdict, Verdict::KissOfDeath);
    EXPECT_EQ(check.kissCode, "DENY");
}

}  // namespace

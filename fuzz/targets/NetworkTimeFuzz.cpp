// A datagram answering a network-time request: the first eight bytes are the request's cookie, the rest
// is the answer. Whatever its verdict, an accepted answer echoes the request.
#include <cstring>
#include <span>

#include "FuzzTarget.h"
#include "profile/NetworkTimePacket.h"
#include "profile/NetworkTimeServerList.h"

using namespace Kestrov;

KESTROV_FUZZ_TARGET(NetworkTime) {
    uint64_t cookie = 0;
    const size_t cookieSize = size < sizeof cookie ? size : sizeof cookie;
    std::memcpy(&cookie, data, cookieSize);
    std::span<const uint8_t> datagram(data + cookieSize, size - cookieSize);
    auto check = Profile::NetworkTimePacket::CheckAnswer(datagram, cookie);
    (void)Profile::NetworkTimePacket::VerdictName(check.verdict);
    (void)Profile::NetworkTimeServerList::Parse(Fuzz::AsText(data, size), "fuzz");
}

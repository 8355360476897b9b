// The time source against fake servers on the loopback interface: which answers it takes, how it
// walks the server list, and that polling never holds the frame loop.

#include <gtest/gtest.h>
#include <netdb.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/World.h"
#include "profile/NetworkTimeFakeServer.h"
#include "profile/NetworkTimeServerList.h"
#include "profile/NetworkTimeSource.h"

using namespace Kestrov::Profile;
using namespace Kestrov::Profile::Testing;
using Kestrov::Engine::World;
using namespace std::chrono_literals;
using Status = TimeSourcePoll::Status;
using Datagrams = FakeTimeServer::Datagrams;

namespace {

// Runs NetworkTimeSource against FakeTimeServer objects on real loopback sockets, all in one
// thread. A test names its servers through UseServers, calls Start() on the source, and lets
// PollUntilDone step the world, serve the fakes and poll until the round is answered or failed. It
// then compares the resulting time, the recorded failures and the fakes' request counts. The
// server list and its refusals live in the fixture's World, so they last for one test, while
// time-outs pass in real time.
std::chrono::milliseconds Abs(std::chrono::system_clock::duration d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d < d.zero() ? -d : d);
}

// How far a trusted time lies from `expected`.
std::chrono::milliseconds Distance(const DateTime& time, std::chrono::system_clock::time_point expected) {
    // The expected time is usually taken just after the poll, so the tests allow a second of
    // difference instead of asking for equality.
    return Abs(time.ToUnix() - expected);
}

// Changes the receive time-out and leaves the other options at their defaults.
NetworkTimeClient::Options WithReceiveTimeout(std::chrono::milliseconds timeout) {
    NetworkTimeClient::Options options;
    options.receiveTimeout = timeout;
    return options;
}

class NetworkTimeSourceTest : public ::testing::Test {
protected:
    // Replaces the whole list, so a test can call it again for each new server. It returns void
    // because ASSERT_TRUE needs that, and a failed assertion leaves this helper, not the calling
    // test.
    void UseServers(const std::string& list) {
        const auto set = NetworkTimeServerList::Override(list);
        ASSERT_TRUE(set) << set.error();
    }

    // Runs frames (the fixed clock steps 1/60 s each) and serves the fake servers between them until
    // the source stops pending, pacing frames by 1 ms of real time so time-outs can pass; gives up
    // after `limit` of real time.
    TimeSourcePoll PollUntilDone(NetworkTimeSource& source, const std::vector<FakeTimeServer*>& servers,
                                 std::chrono::milliseconds limit = 5000ms) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        TimeSourcePoll poll;
        do {
            // The fakes are served between the frame and the poll, so a reply to a request already
            // sent can be picked up in the same pass. Without Serve() here the fakes would stay
            // silent, as they have no thread of their own.
            world.Frame();
            for (FakeTimeServer* server : servers) server->Serve();
            poll = source.Poll();
            if (poll.status != Status::Pending) break;
            std::this_thread::sleep_for(1ms);
        } while (std::chrono::steady_clock::now() < deadline);
        // When the limit runs out this is still Pending, so the caller's check of the status fails
        // instead of the test hanging.
        return poll;
    }

    static std::string Joined(const std::vector<std::string>& lines) {
        std::string all;
        for (const auto& line : lines) all += line + "\n";
        return all;
    }

    // As a fixture member it is made before the test body and outlives the sources and servers
    // declared there. Each test gets a new one, so overrides and refused servers do not carry
    // over.
    World world{1};
};

// The ways an answer can be wrong. Each starts from a good answer to the request and spoils it.
struct BadAnswer {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
    // With AnotherPort the reply leaves from a second socket, so its content is good but its
    // sender is not the server that was asked.
    FakeTimeServer::ReplyFrom from;
    const char* reason;  // A piece of the logged reason.
};

const std::vector<BadAnswer>& BadAnswers() {
    using From = FakeTimeServer::ReplyFrom;
    // Origin is bytes 24 to 31 and transmit bytes 40 to 47. The good first byte is 0x1C (version
    // 3, mode 4), so 0xC0 makes it 0xDC with leap indicator 3, and mode 3 makes it 0x1B. The last
    // case spoils nothing: its reply is not taken as an answer, so the reason is the time-out.
    static const std::vector<BadAnswer> cases = {
        {"origin time is not our cookie", [](auto& a) { a[31] ^= 1; }, From::ServerPort,
         "origin timestamp does not match"},
        {"origin time left at zero", [](auto& a) { std::fill(a.begin() + 24, a.begin() + 32, 0); },
         From::ServerPort, "origin timestamp does not match"},
        {"stratum 0 (kiss-o'-death)", [](auto& a) { a[1] = 0; }, From::ServerPort, "kiss-o'-death"},
        {"stratum 16 (unsynchronised)", [](auto& a) { a[1] = 16; }, From::ServerPort, "not synchronised"},
        {"leap indicator 3 (clock not synchronised)", [](auto& a) { a[0] |= 0xC0; }, From::ServerPort,
         "not synchronised"},
        {"mode 3 (a client request, not an answer)", [](auto& a) { a[0] = (a[0] & ~7) | 3; },
         From::ServerPort, "mode is not 4"},
        {"version 4 when we asked with 3", [](auto& a) { a[0] = (a[0] & ~0x38) | (4 << 3); },
         From::ServerPort, "protocol version"},
        {"47 bytes", [](auto& a) { a.resize(47); }, From::ServerPort, "not 48 bytes long (47 bytes)"},
        {"49 bytes", [](auto& a) { a.resize(49, 0); }, From::ServerPort, "not 48 bytes long (49 bytes)"},
        {"68 bytes (with an authenticator)", [](auto& a) { a.resize(68, 0xAB); }, From::ServerPort,
         "not 48 bytes long (68 bytes)"},
        {"zero transmit time", [](auto& a) { std::fill(a.begin() + 40, a.end(), 0); }, From::ServerPort,
         "transmit timestamp is zero"},
        {"a good answer from another port", [](auto&) {}, From::AnotherPort, "no answer within 300 ms"},
    };
    return cases;
}

TEST_F(NetworkTimeSourceTest, NoBadAnswerIsEverAcceptedAndEachLeavesTheTimeUnknown) {
    for (const BadAnswer& bad : BadAnswers()) {
        SCOPED_TRACE(bad.what);
        FakeTimeServer server(
            [&](std::span<const uint8_t> request) {
                auto answer = GoodAnswer(request);
                bad.spoil(answer);
                return Datagrams{answer};
            },
            bad.from);
        ASSERT_TRUE(server.ok());
        UseServers(server.Address());
        // The 300 ms must agree with the reason text of the case that answers from another port.
        NetworkTimeSource source(WithReceiveTimeout(300ms));
        source.Start();
        const TimeSourcePoll poll = PollUntilDone(source, {&server});

        EXPECT_EQ(poll.status, Status::Failed);
        EXPECT_FALSE(poll.utc.has_value());
        EXPECT_FALSE(source.answer().has_value());
        // One request in the round: a server that gave a bad answer is not asked a second time.
        EXPECT_EQ(server.requests(), 1);
        EXPECT_EQ(server.answers(), 1) << "the bad answer was never sent, so the case proves nothing";
        ASSERT_EQ(source.failures().size(), 1u);
        EXPECT_NE(source.failures()[0].find(bad.reason), std::string::npos) << source.failures()[0];
    }
}

TEST_F(NetworkTimeSourceTest, AGoodAnswerGivesTheServersTimeNotTheDevicesClock) {
    // The server runs an hour ahead of this machine, so a time taken from the local clock would show.
    const auto ahead = 1h;
    // A time taken from the local clock would be off by 3600 s, far outside the one second allowed
    // below.
    FakeTimeServer server([&](std::span<const uint8_t> request) {
        return Datagrams{GoodAnswer(request, std::chrono::system_clock::now() + ahead)};
    });
    ASSERT_TRUE(server.ok());
    UseServers(server.Address());
    NetworkTimeSource source;
    source.Start();
    const TimeSourcePoll poll = PollUntilDone(source, {&server});

    ASSERT_EQ(poll.status, Status::Answered) << Joined(source.failures());
    ASSERT_TRUE(poll.utc.has_value());
    EXPECT_LT(Distance(*poll.utc, std::chrono::system_clock::now() + ahead), 1000ms);
    ASSERT_TRUE(source.answer().has_value());
    EXPECT_EQ(source.answer()->stratum, 2);
    EXPECT_EQ(source.answeredBy()->port, server.port());

    // Later polls answer the time then, not the time the answer arrived.
    std::this_thread::sleep_for(200ms);
    // No Start() and no frame come before this poll, so the source has to carry the received time
    // forward by itself. The sleep lasts at least 200 ms, and asking for 150 ms leaves some slack.
    const TimeSourcePoll later = source.Poll();
    ASSERT_EQ(later.status, Status::Answered);
    EXPECT_GE(*later.utc - *poll.utc, TimeSpan(150ms));
}

TEST_F(NetworkTimeSourceTest, ForgedDatagramsBeforeTheRealAnswerDoNotStopIt) {
    FakeTimeServer server([](std::span<const uint8_t> request) {
        // A day in the past, so that accepting this datagram would miss the one-second limit below
        // by far.
        auto forged = GoodAnswer(request, std::chrono::system_clock::now() - 24h);
        forged[31] ^= 1;  // Does not echo the cookie.
        auto truncated = GoodAnswer(request);
        // Forty bytes end just before the transmit timestamp, so there is no time left to read in
        // it.
        truncated.resize(40);
        // Sent in this order, so the two bad datagrams arrive ahead of the good one and the source
        // has to go on waiting after each.
        return Datagrams{forged, truncated, GoodAnswer(request)};
    });
    ASSERT_TRUE(server.ok());
    UseServers(server.Address());
    NetworkTimeSource source;
    source.Start();
    const TimeSourcePoll poll = PollUntilDone(source, {&server});

    ASSERT_EQ(poll.status, Status::Answered) << Joined(source.failures());
    EXPECT_LT(Distance(*poll.utc, std::chrono::system_clock::now()), 1000ms);
}

TEST_F(NetworkTimeSourceTest, EachRequestCarriesAFreshRandomCookieAndNoClock) {
    std::vector<uint64_t> cookies;
    // The checks inside are EXPECT and not ASSERT because the function returns a value, and ASSERT
    // works only in functions returning void.
    FakeTimeServer server([&](std::span<const uint8_t> request) {
        EXPECT_EQ(request.size(), NetworkTimePacket::Size);
        EXPECT_EQ(request[0], 0x1B);  // Version 3, client mode.
        // Bytes 16 to 39 are the reference, origin and receive times; zeros there show that no
        // local time is sent. The cookie travels in the transmit field, bytes 40 to 47, where a
        // client could put its own clock.
        for (size_t i = 1; i < 40; ++i) EXPECT_EQ(request[i], 0) << "byte " << i;
        cookies.push_back(NetworkTimePacket::ReadTimestamp(request, 40));
        return Datagrams{GoodAnswer(request)};
    });
    ASSERT_TRUE(server.ok());
    UseServers(server.Address());
    NetworkTimeSource source;
    // The same source is started again after each finished round, and each round must draw a new
    // cookie.
    for (int round = 0; round < 3; ++round) {
        source.Start();
        ASSERT_EQ(PollUntilDone(source, {&server}).status, Status::Answered);
    }
    // One cookie per round; a request sent twice would make this more than three.
    ASSERT_EQ(cookies.size(), 3u);
    EXPECT_NE(cookies[0], 0u);
    EXPECT_NE(cookies[0], cookies[1]);
    EXPECT_NE(cookies[1], cookies[2]);
}

TEST_F(NetworkTimeSourceTest, PollingASilentServerNeverHoldsTheFrameLoop) {
    // An empty list of datagrams makes the server count the request and send nothing.
    FakeTimeServer silent([](std::span<const uint8_t>) { return Datagrams{}; });
    ASSERT_TRUE(silent.ok());
    UseServers(silent.Address());
    // A receive time-out far longer than the frames below take: had any Poll waited for the
    // answer, the loop would last the whole 10 s.
    NetworkTimeSource source(WithReceiveTimeout(10000ms));
    source.Start();
    const auto began = std::chrono::steady_clock::now();
    const int frames = 600;  // 10 s of game time on the fixed 1/60 s clock.
    for (int frame = 0; frame < frames; ++frame) {
        world.Frame();
        silent.Serve();
        // Unlike PollUntilDone this loop does not sleep, so the time measured is that of the
        // frames, serving and polling alone.
        ASSERT_EQ(source.Poll().status, Status::Pending) << "frame " << frame;
    }
    const auto took = std::chrono::steady_clock::now() - began;
    // Six hundred polls, one request: polling does not send it again.
    EXPECT_EQ(silent.requests(), 1);
    EXPECT_LT(took, 5000ms) << "600 frames took "
                            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

TEST_F(NetworkTimeSourceTest, ASilentServerTimesOutAndTheRoundFailsWithTheMessage) {
    FakeTimeServer silent([](std::span<const uint8_t>) { return Datagrams{}; });
    ASSERT_TRUE(silent.ok());
    UseServers(silent.Address());
    std::vector<std::string> warnings;
    // The log type is ignored, so a further line of another kind delivered during the round would
    // also break the count of two below.
    auto connection = world.log().Subscribe(
        [&](Kestrov::Engine::LogType, const std::string& text) { warnings.push_back(text); });
    NetworkTimeSource source(WithReceiveTimeout(200ms));
    source.Start();
    const TimeSourcePoll poll = PollUntilDone(source, {&silent});
    connection.Disconnect();

    EXPECT_EQ(poll.status, Status::Failed);
    // One line for the server that failed and one for the round as a whole.
    ASSERT_EQ(warnings.size(), 2u) << Joined(warnings);
    EXPECT_NE(warnings[0].find("no answer within 200 ms"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(silent.Address()), std::string::npos) << warnings[0];
    // Compared whole, letter by letter, while the first warning is only searched for pieces.
    EXPECT_EQ(warnings[1], "All NTP servers are not avaliable");
}

TEST_F(NetworkTimeSourceTest, WalksTheListUntilAServerAnswersAndNeverAsksARefusingServerAgain) {
    // Nothing is bound to this port, so the system reports the datagram as refused and the source
    // need not wait for its time-out.
    const uint16_t closedPort = ClosedLoopbackPort();
    FakeTimeServer refusing([](std::span<const uint8_t> request) {
        auto answer = GoodAnswer(request);
        answer[1] = 0;
        std::copy_n("RATE", 4, answer.begin() + 12);
        return Datagrams{answer};
    });
    FakeTimeServer silent([](std::span<const uint8_t>) { return Datagrams{}; });
    FakeTimeServer good([](std::span<const uint8_t> request) { return Datagrams{GoodAnswer(request)}; });
    ASSERT_TRUE(refusing.ok() && silent.ok() && good.ok());
    // The order matters: the failures below are expected in list order, with the good server last
    // so that the three others are tried first.
    UseServers("127.0.0.1:" + std::to_string(closedPort) + "," + refusing.Address() + "," + silent.Address() +
               "," + good.Address());
    NetworkTimeSource source(WithReceiveTimeout(200ms));
    const std::vector<FakeTimeServer*> all = {&refusing, &silent, &good};

    source.Start();
    ASSERT_EQ(PollUntilDone(source, all).status, Status::Answered) << Joined(source.failures());
    EXPECT_EQ(source.answeredBy()->port, good.port());
    ASSERT_EQ(source.failures().size(), 3u) << Joined(source.failures());
    EXPECT_NE(source.failures()[0].find("connection refused"), std::string::npos) << source.failures()[0];
    EXPECT_NE(source.failures()[1].find("kiss-o'-death (stratum 0, code RATE)"), std::string::npos);
    EXPECT_NE(source.failures()[2].find("no answer within 200 ms"), std::string::npos);

    // The next round skips the server that refused us; the others are asked again.
    source.Start();
    ASSERT_EQ(PollUntilDone(source, all).status, Status::Answered);
    // The refusing server stays at one request, while the silent one reaches two: the second round
    // starts again from the top of the list, not from the server that answered last.
    EXPECT_EQ(refusing.requests(), 1);
    EXPECT_EQ(silent.requests(), 2);
    EXPECT_EQ(good.requests(), 2);
    // The server is built afresh here, so refusals are looked up by host and port, not by object.
    EXPECT_TRUE(NetworkTimeServerList::Current().IsRefused(NetworkTimeServer{"127.0.0.1", refusing.port()}));
}

TEST_F(NetworkTimeSourceTest, WhenEveryServerHasRefusedARoundFailsAtOnceWithoutTraffic) {
    FakeTimeServer refusing([](std::span<const uint8_t> request) {
        auto answer = GoodAnswer(request);
        answer[1] = 0;
        return Datagrams{answer};
    });
    ASSERT_TRUE(refusing.ok());
    UseServers(refusing.Address());
    NetworkTimeSource source;
    source.Start();
    ASSERT_EQ(PollUntilDone(source, {&refusing}).status, Status::Failed);

    source.Start();
    // No frame runs between Start() and this poll, so the failure has to be there already.
    EXPECT_EQ(source.Poll().status, Status::Failed);
    // Picks up anything the second round might have sent; a datagram waiting here would raise the
    // count to 2.
    refusing.Serve();
    EXPECT_EQ(refusing.requests(), 1);
}

TEST_F(NetworkTimeSourceTest, AHostNameIsLookedUpAndAnswered) {
    // The fake listens where "localhost" leads first, IPv4 or IPv6 (the hosts file decides).
    addrinfo hints{};
    // The family stays zero, which allows both IPv4 and IPv6 results.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    ASSERT_EQ(::getaddrinfo("localhost", "123", &hints, &found), 0) << "localhost does not resolve here";
    // Copied out first, because the list is freed on the next line.
    const int family = found->ai_family;
    ::freeaddrinfo(found);
    FakeTimeServer server([](std::span<const uint8_t> request) { return Datagrams{GoodAnswer(request)}; },
                          FakeTimeServer::ReplyFrom::ServerPort, family);
    ASSERT_TRUE(server.ok());
    UseServers("localhost:" + std::to_string(server.port()));
    NetworkTimeSource source;
    source.Start();
    const TimeSourcePoll poll = PollUntilDone(source, {&server});
    ASSERT_EQ(poll.status, Status::Answered) << Joined(source.failures());
    // The source reports the name from the list, not the address it was resolved to.
    EXPECT_EQ(source.answeredBy()->host, "localhost");
}

}  // namespace

// Reading network-time server names, and where the list comes from: the defaults, the environment
// variable, the command-line flag.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/World.h"
#include "profile/NetworkTimeServer.h"
#include "profile/NetworkTimeServerList.h"

using namespace Kestrov::Profile;
using Kestrov::Engine::World;

namespace {

// Covers how text becomes a network-time server, how a comma-separated list is read, and which
// list is in force. Parsing returns either a value or an error text, and the tests look for pieces
// of that text. The list in force belongs to the running World: the first Current() reads the
// environment variable or falls back to the defaults, and Override() replaces the result. The
// tests of that part therefore set the variable first, then create a World, then ask for the list.
TEST(NetworkTimeServer, ReadsHostsPortsAndAddresses) {
    struct Case {
        const char* text;
        const char* host;
        uint16_t port;
    };
    // A missing port becomes 123. Several colons without brackets are read as one bare IPv6
    // address, so "::1" is all host; a port after such an address needs the bracketed form, and
    // the brackets are not kept in the host.
    for (const Case& c : std::vector<Case>{
             {"time.example.org", "time.example.org", 123},
             {"time.example.org:4123", "time.example.org", 4123},
             {"127.0.0.1:65535", "127.0.0.1", 65535},
             {"::1", "::1", 123},
             {"[::1]:1234", "::1", 1234},
             {"[2001:db8::7]", "2001:db8::7", 123},
         }) {
        SCOPED_TRACE(c.text);
        const auto server = NetworkTimeServer::Parse(c.text);
        ASSERT_TRUE(server) << server.error();
        EXPECT_EQ(server.value().host, c.host);
        EXPECT_EQ(server.value().port, c.port);
        // The text form reads back as the same server.
        const auto again = NetworkTimeServer::Parse(server.value().ToString());
        ASSERT_TRUE(again) << again.error();
        // For "[::1]:1234" this holds only if the text form keeps the brackets, because "::1:1234"
        // is itself a valid IPv6 address.
        EXPECT_EQ(again.value(), server.value());
    }
}

TEST(NetworkTimeServer, RefusesMalformedNamesSayingWhatIsWrong) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // The port must be digits to its end and from 1 to 65535. The value 65536 is the first that
    // does not fit in 16 bits and would become 0 if it were narrowed before the range check.
    for (const Case& c : std::vector<Case>{
             {"", "empty"},
             {":123", "host name is empty"},
             {"host:", "port after ':' is missing"},
             {"host:0", "not a number from 1 to 65535"},
             {"host:65536", "not a number from 1 to 65535"},
             {"host:12a", "not a number from 1 to 65535"},
             {"host:-5", "not a number from 1 to 65535"},
             {"[::1", "without a closing ']'"},
             {"[::1]123", "expected ':port'"},
             {"time example.org", "holds the character \" \""},
             {"host;reboot", "holds the character \";\""},
             {"host/../x", "holds the character \"/\""},
         }) {
        SCOPED_TRACE(c.text);
        const auto server = NetworkTimeServer::Parse(c.text);
        ASSERT_FALSE(server);
        EXPECT_NE(server.error().find(c.problem), std::string::npos) << server.error();
    }
}

TEST(NetworkTimeServerList, ReadsACommaSeparatedListAndNamesTheBadEntry) {
    // Spaces around an entry are dropped. The second argument names where the list came from and
    // is put in front of error messages.
    const auto list = NetworkTimeServerList::Parse(" a.example , b.example:5,127.0.0.1 ", "test");
    ASSERT_TRUE(list) << list.error();
    ASSERT_EQ(list.value().size(), 3u);
    EXPECT_EQ(list.value()[0], (NetworkTimeServer{"a.example", 123}));
    EXPECT_EQ(list.value()[1], (NetworkTimeServer{"b.example", 5}));
    EXPECT_EQ(list.value()[2], (NetworkTimeServer{"127.0.0.1", 123}));

    // Entries are counted from 1, and a comma at the end starts another, empty entry: "a.example,"
    // fails at entry 2. One bad entry refuses the whole list.
    for (const auto& [text, problem] : std::vector<std::pair<const char*, const char*>>{
             {"", "test: the list of NTP servers is empty"},
             {"a.example,,b.example", "test: entry 2 of the list is empty"},
             {"a.example,", "test: entry 2 of the list is empty"},
             {"a.example,b.example:99999", "test: entry 2: NTP server \"b.example:99999\""},
         }) {
        SCOPED_TRACE(text);
        const auto bad = NetworkTimeServerList::Parse(text, "test");
        ASSERT_FALSE(bad);
        EXPECT_NE(bad.error().find(problem), std::string::npos) << bad.error();
    }
}

// Each case sets the environment variable (or clears it) before a fresh world reads it, and puts
// back what was there before.
class NetworkTimeServerListSetting : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied into a string before unsetenv, since the pointer from getenv may not
        // outlive a change to the environment.
        if (const char* value = std::getenv(NetworkTimeServerList::EnvironmentVariable)) saved_ = value;
        ::unsetenv(NetworkTimeServerList::EnvironmentVariable);
    }
    void TearDown() override {
        if (saved_) {
            ::setenv(NetworkTimeServerList::EnvironmentVariable, saved_->c_str(), 1);
        } else {
            ::unsetenv(NetworkTimeServerList::EnvironmentVariable);
        }
    }
    // Call this before the test's first Current(), which is when the variable is read.
    static void SetEnvironment(const char* value) {
        ::setenv(NetworkTimeServerList::EnvironmentVariable, value, 1);
    }

    // Empty when the variable was not set, which differs from a variable set to an empty string;
    // TearDown restores either state.
    std::optional<std::string> saved_;
};

TEST_F(NetworkTimeServerListSetting, WithoutTheVariableTheDefaultsAreTwoPublicServersOnPort123) {
    World world(1);
    const auto& servers = NetworkTimeServerList::Current().servers();
    EXPECT_EQ(servers, NetworkTimeServerList::DefaultServers());
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_NE(servers[0].host, servers[1].host);
    for (const auto& server : servers) EXPECT_EQ(server.port, 123);
}

TEST_F(NetworkTimeServerListSetting, TheVariableReplacesTheDefaults) {
    SetEnvironment("127.0.0.1:12323, time.example.org");
    World world(1);
    const auto& list = NetworkTimeServerList::Current();
    EXPECT_EQ(list.servers(),
              (std::vector<NetworkTimeServer>{{"127.0.0.1", 12323}, {"time.example.org", 123}}));
    // The name is spelled out here, so renaming the constant used by the fixture would fail this
    // test.
    EXPECT_EQ(list.source(), "KESTROV_NTP_SERVERS");
}

TEST_F(NetworkTimeServerListSetting, AMalformedVariableIsReportedAndTheDefaultsServe) {
    SetEnvironment("127.0.0.1:notaport");
    World world(1);
    std::vector<std::string> warnings;
    // Subscribing after the World is made is early enough, because the variable is read, and the
    // warning logged, by the first Current() below.
    auto connection = world.log().Subscribe([&](auto, const std::string& text) { warnings.push_back(text); });
    EXPECT_EQ(NetworkTimeServerList::Current().servers(), NetworkTimeServerList::DefaultServers());
    // The callback writes to the local vector, so it is detached before that vector goes away.
    connection.Disconnect();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("KESTROV_NTP_SERVERS: entry 1"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("notaport"), std::string::npos) << warnings[0];
}

TEST_F(NetworkTimeServerListSetting, TheCommandLineFlagReplacesTheVariableAndABadValueChangesNothing) {
    SetEnvironment("127.0.0.1:12323");
    World world(1);
    ASSERT_TRUE(NetworkTimeServerList::Override("127.0.0.1:4000,127.0.0.1:4001"));
    EXPECT_EQ(NetworkTimeServerList::Current().servers(),
              (std::vector<NetworkTimeServer>{{"127.0.0.1", 4000}, {"127.0.0.1", 4001}}));
    EXPECT_EQ(NetworkTimeServerList::Current().source(), "--ntp-server");

    // The trailing comma makes an empty second entry, so the whole value is refused even though
    // its first entry is well formed.
    const auto bad = NetworkTimeServerList::Override("127.0.0.1:4000,");
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().find("--ntp-server: entry 2 of the list is empty"), std::string::npos)
        << bad.error();
    // Still the two servers from the successful Override.
    EXPECT_EQ(NetworkTimeServerList::Current().servers().size(), 2u);
}

TEST_F(NetworkTimeServerListSetting, RefusalsLastForTheRunOfOneWorldOnly) {
    const NetworkTimeServer server{"127.0.0.1", 4000};
    {
        // The inner scope ends this World, and with it the refusal, before the next World is made.
        World world(1);
        ASSERT_TRUE(NetworkTimeServerList::Override("127.0.0.1:4000"));
        NetworkTimeServerList::Current().MarkRefused(server);
        EXPECT_TRUE(NetworkTimeServerList::Current().IsRefused(server));
    }
    World next(1);
    EXPECT_FALSE(NetworkTimeServerList::Current().IsRefused(server));
}

}  // namespace

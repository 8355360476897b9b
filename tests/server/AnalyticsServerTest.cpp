// The analytics ingest route, and the game's server service feeding it from its queue on disk while the
// server goes away and comes back.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <thread>

#include "analytics/ServerAnalytics.h"
#include "analytics/ZelvoAnalytics.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "kit/JSONUtility.h"
#include "server/AnalyticsServer.h"
#include "server/ServerClient.h"
#include "server/SqlDatabase.h"

namespace Kestrov::Server::Testing {
namespace {

namespace fs = std::filesystem;
using Kit::JSONUtility;
using Kit::JSONValue;

// The ingest route over a SQLite file, served on a loopback port that survives a restart.
class IngestServer {
public:
    // EXPECT rather than ASSERT is used because gtest's ASSERT macros return from the function,
    // which a constructor does not allow. `database_` is declared before `analytics_`, so it is
    // destroyed after it and outlives the service opened on it.
    explicit IngestServer(const fs::path& file) {
        auto opened = OpenSqlDatabase(file.string());
        EXPECT_TRUE(opened.ok());
        database_ = std::move(opened).value();
        auto analytics = AnalyticsServer::Open(*database_);
        EXPECT_TRUE(analytics.ok()) << (analytics.ok() ? "" : analytics.error());
        analytics_ = std::move(analytics).value();
    }
    // The listener has to be joined before the members go: destroying a std::thread that is still
    // joinable ends the process.
    ~IngestServer() { Stop(); }
    // Port 0 lets the system pick a free port; any other value binds exactly that port, and -1
    // comes back if it is taken. Binding happens before the thread starts, so the returned port is
    // final when a client is made for it. Only the HTTP server is rebuilt on a restart; the
    // database and the analytics service stay open.
    int Start(int port = 0) {
        http_ = std::make_unique<httplib::Server>();
        analytics_->Route(*http_);
        port_ = port == 0 ? http_->bind_to_any_port("127.0.0.1") : (http_->bind_to_port("127.0.0.1", port) ? port : -1);
        listener_ = std::thread([this] { http_->listen_after_bind(); });
        return port_;
    }
    // Stopping makes the listening call return, the join waits for that, and only then is the
    // server the thread was using destroyed. A second call finds no server and does nothing, so
    // the destructor may follow an explicit stop.
    void Stop() {
        if (!http_) return;
        http_->stop();
        listener_.join();
        http_.reset();
    }
    // Each id stored and how many times.
    std::map<std::string, int> Stored() {
        // Reads the table directly instead of over HTTP, so it works whether or not the server is
        // running. A count starts at zero, so an id with two rows shows as 2.
        std::map<std::string, int> ids;
        auto session = database_->Open();
        auto rows = session.value()->Query("SELECT id FROM analytics_events");
        EXPECT_TRUE(rows.ok());
        if (rows.ok())
            for (const auto& row : rows.value()) ++ids[*row[0]];
        return ids;
    }
    int port() const { return port_; }

private:
    std::unique_ptr<SqlDatabase> database_;
    std::unique_ptr<AnalyticsServer> analytics_;
    std::unique_ptr<httplib::Server> http_;
    std::thread listener_;
    int port_ = 0;
};

class AnalyticsIngestTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("kestrov-ingest-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

JSONValue Event(const std::string& id, const std::string& name) {
    return JSONValue::Map{{"id", id}, {"time", 1798227311434}, {"name", name},
                          {"segmentation", JSONValue::Map{{"Page Name", "Store"}}}};
}

TEST_F(AnalyticsIngestTest, ABatchIsStoredOnceWhateverTimesItIsSent) {
    IngestServer server(dir / "server.sqlite");
    ASSERT_GT(server.Start(), 0);
    ServerClient client(server.port());
    // Serialized once and posted twice, so both requests carry the same bytes and the same ids.
    const std::string batch = JSONUtility::Serialize(
        JSONValue::Map{{"events", JSONValue::List{Event("e1", "Show Page"), Event("e2", "Show Page")}}});
    const Answer first = client.Post("/analytics/events", "", batch);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.json.Get("stored").AsInt(), 2);
    const Answer again = client.Post("/analytics/events", "", batch);
    EXPECT_EQ(again.json.Get("stored").AsInt(), 0);
    EXPECT_EQ(again.json.Get("duplicates").AsInt(), 2);

    // A malformed event refuses its whole batch, naming the event.
    const std::vector<std::pair<JSONValue, std::string>> bad{
        {JSONValue::Map{{"id", "e3"}, {"time", "noon"}, {"name", "X"}}, "e3: \\\"time\\\""},
        {JSONValue::Map{{"time", 1}, {"name", "X"}}, "\\\"id\\\""},
        {JSONValue::Map{{"id", "e4"}, {"time", 1}, {"name", "X"}, {"segmentation", JSONValue::Map{{"n", 5}}}},
         "segmentation \\\"n\\\""},
    };
    // The valid e5 stands before each bad event, so a server that stored events as it read them
    // would leave e5 behind for the last check to find.
    for (const auto& [event, message] : bad) {
        SCOPED_TRACE(message);
        const Answer refused = client.Post(
            "/analytics/events", "",
            JSONUtility::Serialize(JSONValue::Map{{"events", JSONValue::List{Event("e5", "Fine"), event}}}));
        EXPECT_EQ(refused.status, 400);
        // The raw body is searched, where JSON escapes the quotes; that is why the expected texts
        // contain a backslash before each quote.
        EXPECT_NE(refused.body.find(message), std::string::npos) << refused.body;
    }
    EXPECT_EQ(server.Stored(), (std::map<std::string, int>{{"e1", 1}, {"e2", 1}})) << "nothing of a refused batch";
}

TEST_F(AnalyticsIngestTest, EventsRaisedWhileTheServerIsAwayArriveOnceItIsBack) {
    IngestServer server(dir / "server.sqlite");
    const int port = server.Start();
    ASSERT_GT(port, 0);
    // Declared outside the block so that the ids outlive the world, which must be gone before the
    // table is compared.
    std::vector<std::string> raised;
    {
        Engine::World world{4};
        Engine::WorldScope scope{world};
        auto* object = Engine::GameObject::Create("Analytics");
        // The object stays inactive until its parameters are set, so activation finds the server
        // address and the queue file in place.
        object->SetActive(false);
        auto* analytics = object->AddComponent<Analytics::ZelvoAnalytics>();
        analytics->parameters =
            Analytics::ZelvoAnalytics::ReadParameters(
                R"([{"typeName": "Kestrov.Analytics.ServerAnalytics", "json": {"server": "http://127.0.0.1:)" +
                std::to_string(port) + R"(", "queue": ")" + (dir / "queue.sqlite").string() +
                R"(", "batch": 3, "flushMs": 20, "retryMs": 20, "retryMaxMs": 80}}])")
                .value();
        object->SetActive(true);
        // The cast gives null if the second integration is of another type, which the assertion
        // turns into a plain failure.
        auto* service = dynamic_cast<Analytics::ServerAnalytics*>(Analytics::ZelvoAnalytics::integrations()[1].get());
        ASSERT_NE(service, nullptr);
        // The id is read straight after its event, before the next one is raised. Page names start
        // again at P0 on every call, so only the ids tell events apart.
        auto raise = [&](int count) {
            for (int i = 0; i < count; ++i) {
                Analytics::ZelvoAnalytics::Event("Show Page", std::vector<std::string>{"Page Name:P" + std::to_string(i)});
                raised.push_back(Analytics::ZelvoAnalytics::stamp().id);
            }
        };
        // Polls every 10 ms for at most 10 seconds. The condition is evaluated once more at the
        // end, so one that comes true right at the deadline still counts.
        auto waitFor = [](const std::function<bool()>& done) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!done() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return done();
        };
        raise(5);
        // The queue must be empty before the server stops; otherwise leftovers of the first five
        // would add to the seven expected below.
        ASSERT_TRUE(waitFor([&] { return service->Queued() == 0; }));
        server.Stop();
        raise(7);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // Several tries fail meanwhile.
        EXPECT_EQ(service->Queued(), 7) << "kept on disk while the server is away";
        // The service was configured with this port, so the server has to come back on the same
        // one.
        ASSERT_EQ(server.Start(port), port);
        ASSERT_TRUE(waitFor([&] { return service->Queued() == 0; }));
        raise(2);  // Offered once more as the game stops.
    }
    std::map<std::string, int> expected;
    // 5 + 7 + 2 = 14 ids, each expected once. Comparing whole maps catches a lost event, a doubled
    // one and one that was never raised.
    for (const auto& id : raised) expected[id] = 1;
    EXPECT_EQ(server.Stored(), expected);
}

}  // namespace
}  // namespace Kestrov::Server::Testing

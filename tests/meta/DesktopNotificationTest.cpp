// Notifications reach a real D-Bus session bus: the test starts its own bus daemon on a unix socket
// in a temporary folder, with a small notification server on it (the freedesktop Notifications
// interface) that records what it gets; the game's scheduler shows, replaces and closes through it.
// Skipped when dbus-daemon is not installed (bash scripts/install-deps.sh --with-test-tools).

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "app/PlayScene.h"
#include "engine/World.h"
#include "meta/DesktopNotificationSink.h"
#include "meta/NotificationScheduler.h"
#include "meta/Notifications.h"
#include "meta/RecordingNotificationSink.h"
#include "profile/ProfileTestWorld.h"

// POSIX leaves it to the program to declare this; it is handed to posix_spawnp so that the bus
// daemon inherits the test's environment.
extern char** environ;

namespace Kestrov::Meta {
namespace {

namespace fs = std::filesystem;

// What the notification server received.
struct Received {
    std::string method;  // "Notify" or "CloseNotification".
    // The name is not one of the call's fixed arguments: it comes from the x-kestrov-name hint and
    // stays empty when the hint is absent.
    std::string app, summary, body, name;
    uint32_t replaces = 0;
    uint32_t id = 0;  // The id it answered (Notify) or was asked to close.
};

// Serves the notification interface from its own thread. The two handlers append to received_
// under the mutex while the test reads copies of it, so the test never touches the connection once
// the thread runs.
class NotificationServer {
public:
    // A failure at any step returns early with ready_ still false and no thread started, so a test
    // must check ready() before it relies on the server.
    explicit NotificationServer(const std::string& address) {
        if (sd_bus_new(&bus_) < 0 || sd_bus_set_address(bus_, address.c_str()) < 0 ||
            sd_bus_set_bus_client(bus_, 1) < 0 || sd_bus_start(bus_) < 0)
            return;
        // sd-bus keeps a pointer to this table instead of copying it, so it has to outlive the
        // connection, hence static. The input signature reads: app, replaced id, icon, summary,
        // body, actions, hints, timeout; the answer is the notification's id.
        static const sd_bus_vtable vtable[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", &NotificationServer::Notify,
                          SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("CloseNotification", "u", "", &NotificationServer::Close,
                          SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_VTABLE_END};
        // The object is registered before the name is requested, so a client that can find the
        // name also finds the methods. Passing this makes it the self argument of the handlers, so
        // the server must stay at one address.
        if (sd_bus_add_object_vtable(bus_, nullptr, DesktopNotificationSink::kPath,
                                     DesktopNotificationSink::kService, vtable, this) < 0)
            return;
        if (sd_bus_request_name(bus_, DesktopNotificationSink::kService, 0) < 0) return;
        ready_ = true;
        // Started last, because an sd-bus connection must not be used by two threads at once. From
        // here until the join in the destructor it belongs to this thread.
        thread_ = std::thread([this] {
            while (!stop_) {
                const int r = sd_bus_process(bus_, nullptr);
                // A positive result means a message was handled and more may be queued, so the
                // loop processes again before it waits; zero means idle and a negative result ends
                // the thread.
                if (r > 0) continue;
                if (r < 0) break;
                // The limit is in microseconds: an idle server wakes every 50 ms to look at stop_,
                // which bounds how long the destructor waits.
                sd_bus_wait(bus_, 50'000);
            }
        });
    }
    ~NotificationServer() {
        // Stop, join, then close: closing first would pull the connection from under the running
        // thread. After a failed constructor there is no thread to join, and bus_ may be null.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (bus_) sd_bus_flush_close_unref(bus_);
    }
    bool ready() const { return ready_; }
    std::vector<Received> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    static int Notify(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* server = static_cast<NotificationServer*>(self);
        const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        uint32_t replaces = 0;
        // The strings point into the message and are valid only as long as it is, so they are
        // copied into Received right away. A negative return from the handler makes sd-bus answer
        // the caller with an error.
        int r = sd_bus_message_read(m, "susss", &app, &replaces, &icon, &summary, &body);
        if (r < 0) return r;
        Received got{"Notify", app, summary, body, "", replaces, 0};
        if ((r = sd_bus_message_skip(m, "as")) < 0) return r;
        if ((r = sd_bus_message_enter_container(m, 'a', "{sv}")) < 0) return r;
        // Walks the hints one dictionary entry at a time. The call gives 0 at the end of the array
        // and a negative value on error, which is why r is tested once more after the loop.
        while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
            const char* key = nullptr;
            if ((r = sd_bus_message_read(m, "s", &key)) < 0) return r;
            if (std::string(key) == "x-kestrov-name") {
                const char* value = nullptr;
                if ((r = sd_bus_message_read(m, "v", "s", &value)) < 0) return r;
                got.name = value;
            } else if ((r = sd_bus_message_skip(m, "v")) < 0) {
                return r;
            }
            if ((r = sd_bus_message_exit_container(m)) < 0) return r;
        }
        if (r < 0 || (r = sd_bus_message_exit_container(m)) < 0) return r;
        int32_t timeout = 0;
        if ((r = sd_bus_message_read(m, "i", &timeout)) < 0) return r;
        std::lock_guard lock(server->mutex_);
        // A replacement keeps the id it replaces, and a new notification takes the next one: the
        // first gets 101, and replacing 101 answers 101 again.
        got.id = replaces ? replaces : ++server->lastId_;
        // Recorded before the reply is sent, so a caller that waits for its answer finds the entry
        // in received() straight afterwards.
        server->received_.push_back(got);
        return sd_bus_reply_method_return(m, "u", got.id);
    }
    static int Close(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* server = static_cast<NotificationServer*>(self);
        uint32_t id = 0;
        const int r = sd_bus_message_read(m, "u", &id);
        if (r < 0) return r;
        std::lock_guard lock(server->mutex_);
        server->received_.push_back({"CloseNotification", "", "", "", "", 0, id});
        return sd_bus_reply_method_return(m, "");
    }

    sd_bus* bus_ = nullptr;
    bool ready_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Received> received_;
    uint32_t lastId_ = 100;
};

// Gives each test a bus daemon of its own. SetUp returns only when a client has been answered, so
// the tests can connect at once without retrying.
class DesktopNotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v dbus-daemon >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "dbus-daemon is not installed (bash scripts/install-deps.sh --with-test-tools)";
        dir = fs::temp_directory_path() / ("kestrov-dbus-" + std::to_string(::getpid()));
        // The process id keeps simultaneous runs apart, but ids are reused, so a folder left by an
        // earlier run is removed first; an old socket file would end the wait below too early.
        fs::remove_all(dir);
        fs::create_directories(dir);
        address = "unix:path=" + (dir / "bus").string();
        // A session bus of the test's own, listening only on its socket.
        const std::string addressArgument = "--address=" + address;
        std::vector<std::string> arguments = {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                              addressArgument};
        std::vector<char*> argv;
        // argv holds pointers into the strings of arguments, so that vector must not change before
        // the spawn. The list ends with a null pointer.
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        // With --nofork the spawned process is the daemon itself, so this pid is the one TearDown
        // has to stop and reap.
        ASSERT_EQ(posix_spawnp(&daemon, "dbus-daemon", nullptr, nullptr, argv.data(), environ), 0);
        for (int i = 0; i < 200 && !fs::exists(dir / "bus"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(fs::exists(dir / "bus")) << "the test's bus did not start";
        // The socket appears when the daemon binds it, a moment before it listens and answers: wait
        // until a client gets through.
        bool answered = false;
        // Up to 200 tries 10 ms apart, about two seconds. Each try opens a new connection, because
        // a failed one cannot be started again, and asking for the unique name needs a reply from
        // the daemon.
        for (int i = 0; i < 200 && !answered; ++i) {
            sd_bus* probe = nullptr;
            const char* name = nullptr;
            answered = sd_bus_new(&probe) >= 0 && sd_bus_set_address(probe, address.c_str()) >= 0 &&
                       sd_bus_set_bus_client(probe, 1) >= 0 && sd_bus_start(probe) >= 0 &&
                       sd_bus_get_unique_name(probe, &name) >= 0;
            if (probe) sd_bus_flush_close_unref(probe);
            if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(answered) << "the test's bus on " << address << " took no client";
    }
    void TearDown() override {
        // TearDown also runs after a skipped or failed SetUp. The pid is then still 0, and kill
        // with 0 would signal the test's own process group. Waiting for the daemon's end comes
        // before its folder is deleted.
        if (daemon > 0) {
            ::kill(daemon, SIGTERM);
            int status = 0;
            ::waitpid(daemon, &status, 0);
        }
        if (!dir.empty()) fs::remove_all(dir);
    }

    Engine::World world{1};  // For the log of failures.
    // Members are destroyed in reverse order, so the scope ends before the world it refers to;
    // keep it declared after world.
    Engine::WorldScope scope{world};
    fs::path dir;
    std::string address;
    pid_t daemon = 0;
};

TEST_F(DesktopNotificationTest, ANotificationIsShownAtItsTimeReplacedByNameAndClosedWhenCancelled) {
    NotificationServer server(address);
    ASSERT_TRUE(server.ready()) << "the notification server did not start on " << address;
    auto sink = DesktopNotificationSink::Connect(address);
    ASSERT_TRUE(sink) << sink.error();
    // Ownership moves into the scheduler, so sink must not be used after this line. The server was
    // declared earlier and therefore outlives the client connection.
    NotificationScheduler scheduler(std::shared_ptr<INotificationSink>(std::move(sink).value()));

    // The time is passed to Deliver as an argument, so the test moves from minute to minute
    // without waiting.
    const Profile::DateTime t0 = Profile::DateTime::FromDate(2026, 12, 24, 18, 0, 0);
    const auto minute = std::chrono::duration_cast<Profile::TimeSpan>(std::chrono::minutes(1));
    scheduler.ScheduleNotificationUTC("LifesRefilled", t0 + minute, "Lives are full",
                                      "Come back & play \"now\"");
    scheduler.ScheduleNotificationUTC("DailyBonus", t0 + minute * 2, "Daily spin", "A free spin waits");
    EXPECT_EQ(scheduler.Deliver(t0), 0) << "nothing is due yet";
    EXPECT_TRUE(server.received().empty());

    // A notification is due at its exact time, not only after it. The daily one, a minute later,
    // must stay back.
    EXPECT_EQ(scheduler.Deliver(t0 + minute), 1);
    auto got = server.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "Notify");
    EXPECT_EQ(got[0].app, "Kestrov");
    EXPECT_EQ(got[0].name, "LifesRefilled");
    EXPECT_EQ(got[0].summary, "Lives are full");
    EXPECT_EQ(got[0].body, "Come back & play \"now\"") << "texts arrive as they are";
    EXPECT_EQ(got[0].replaces, 0u);
    const uint32_t first = got[0].id;
    EXPECT_EQ(scheduler.Deliver(t0 + minute), 0) << "shown once";

    // The same name again: the desktop replaces the one it shows.
    scheduler.ScheduleNotificationUTC("LifesRefilled", t0 + minute * 3 / 2, "Lives again", "Still full");
    // The daily one is cancelled before its time: never shown.
    scheduler.CancelNotification("DailyBonus");
    // At three minutes both the new entry (1.5 minutes) and the daily one (2 minutes) would be
    // due, so a count of 1 shows that the cancelled one is gone.
    EXPECT_EQ(scheduler.Deliver(t0 + minute * 3), 1);
    got = server.received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].summary, "Lives again");
    EXPECT_EQ(got[1].replaces, first);
    EXPECT_EQ(got[1].id, first);

    // Cancelling a shown one closes it on the desktop.
    scheduler.CancelNotification("LifesRefilled");
    got = server.received();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].method, "CloseNotification");
    EXPECT_EQ(got[2].id, first);
    EXPECT_EQ(scheduler.Find("LifesRefilled"), nullptr);
}

TEST_F(DesktopNotificationTest, WithoutANotificationServiceAFailureIsLoggedAndTriedAgain) {
    // The bus runs but nobody serves notifications on it.
    auto sink = DesktopNotificationSink::Connect(address);
    ASSERT_TRUE(sink) << sink.error();
    // Connecting needs only the bus, so it succeeded; the missing service first shows up when
    // something is sent.
    auto shown = sink.value()->Show("x", "t", "m", 0);
    ASSERT_FALSE(shown);
    EXPECT_NE(shown.error().find("Notify failed"), std::string::npos) << shown.error();
    NotificationScheduler scheduler(std::shared_ptr<INotificationSink>(std::move(sink).value()));
    const Profile::DateTime t0 = Profile::DateTime::FromDate(2026, 12, 24, 18, 0, 0);
    scheduler.ScheduleNotificationUTC("n", t0, "t", "m");
    // Deliver counts what was really shown. A failed attempt adds nothing and leaves the entry
    // unshown, so it is still pending for a later call.
    EXPECT_EQ(scheduler.Deliver(t0), 0);
    EXPECT_FALSE(scheduler.Find("n")->shown) << "kept for the next try";
    // A bus address where nothing listens is an error naming it.
    auto nowhere = DesktopNotificationSink::Connect("unix:path=" + (dir / "nothing").string());
    ASSERT_FALSE(nowhere);
    EXPECT_NE(nowhere.error().find("nothing"), std::string::npos) << nowhere.error();
}

TEST(NotificationSchedulerTest, TheRecorderSeesReplacingAndCancellingByName) {
    Engine::World world{1};
    Engine::WorldScope scope(world);
    auto sink = std::make_shared<RecordingNotificationSink>();
    NotificationScheduler scheduler(sink);
    const Profile::DateTime t0 = Profile::DateTime::FromDate(2026, 1, 1, 0, 0, 0);
    const auto second = std::chrono::duration_cast<Profile::TimeSpan>(std::chrono::seconds(1));
    scheduler.ScheduleNotificationUTC("a", t0 + second, "A", "first");
    scheduler.ScheduleNotificationUTC("a", t0 + second * 5, "A", "second");  // Replaces before it was shown.
    scheduler.ScheduleNotificationUTC("b", t0 + second * 2, "B", "b");
    EXPECT_EQ(scheduler.entries().size(), 2u);
    // Had the first "a", due after one second, survived being scheduled again, this call would
    // show two. The remaining "a" is due at five seconds.
    EXPECT_EQ(scheduler.Deliver(t0 + second * 2), 1);
    ASSERT_EQ(sink->shown.size(), 1u);
    EXPECT_EQ(sink->shown[0].name, "b");
    EXPECT_EQ(scheduler.Deliver(t0 + second * 5), 1);
    ASSERT_EQ(sink->shown.size(), 2u);
    EXPECT_EQ(sink->shown[1].message, "second") << "only the latest of a name";
    scheduler.CancelNotification("b");
    // Only "b" is closed, under the id it was shown with. The shown "a" is left alone.
    EXPECT_EQ(sink->closed, (std::vector<uint32_t>{sink->shown[0].id}));
    scheduler.CancelNotification("unknown");  // Nothing to cancel: nothing happens.
    EXPECT_EQ(sink->closed.size(), 1u);
}

}  // namespace
}  // namespace Kestrov::Meta

namespace Kestrov::Meta {
namespace {

TEST(PlayNotificationsTest, TheProfilesRemindersGoThroughTheGamesScheduler) {
    Engine::World world{3};
    {
        Engine::WorldScope scope(world);
        // Set before the scene is built, so that code asking for the time during the build already
        // gets the fake source.
        Profile::TrueTime::SetTimeSource(std::make_shared<Profile::Testing::FakeTimeSource>());
    }
    auto scene = App::PlayScene::Build(world);
    ASSERT_TRUE(scene) << scene.error();
    world.RunFrames(5);
    Engine::WorldScope scope(world);
    // The cast gives null when the profile services hold another kind of notifier, so the check
    // below proves that profile and game share this scheduler.
    auto scheduler =
        std::dynamic_pointer_cast<NotificationScheduler>(Profile::ProfileServices::Current().notifications);
    ASSERT_NE(scheduler, nullptr);
    // The "I miss you" reminders are due days from now: kept, not shown yet.
    const NotificationScheduler::Entry* reminder = scheduler->Find("IMissYou1");
    ASSERT_NE(reminder, nullptr);
    EXPECT_FALSE(reminder->shown);
    EXPECT_GT(reminder->whenUtc, Notifications::NowUtc());
    auto* recorder = dynamic_cast<RecordingNotificationSink*>(scheduler->sink());
    ASSERT_NE(recorder, nullptr) << "a test's run records, never reaches the desktop";
    // One due now is shown on the next frame.
    Notifications::ScheduleNotification("Now", Profile::TimeSpan(0), "Title", "Message");
    world.RunFrames(1);
    // Exactly one entry also shows that none of the profile's reminders was sent early.
    ASSERT_EQ(recorder->shown.size(), 1u);
    EXPECT_EQ(recorder->shown[0].name, "Now");
}

}  // namespace
}  // namespace Kestrov::Meta

// A profile saved while the process is killed at random moments: the store must always hold a
// profile that matches its checksum and is not older than the last save that returned.
//
// A child process (fork) saves the profile in a loop into a SQLite-backed store and reports each save
// that returned through a pipe; the test SIGKILLs it after a random wait, then opens the store the way
// the next start of the game does and checks what it finds. 1,000 kills in all.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>

#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "profile/CurrentUser.h"
#include "profile/ProfileServices.h"
#include "profile/UserUtils.h"

namespace Kestrov::Profile {
namespace {

constexpr int killCount = 1000;

// The child: reports 0 once its store is open, then saves profiles numbered first, first + 1, ... (the
// number is the coin count) and writes each number to `report` once its save has returned. Never
// returns; it is killed.
[[noreturn]] void SaveForever(const std::filesystem::path& file, int64_t first, int report) {
    Engine::World world{7};
    Engine::WorldScope scope{world};
    ProfileServices::Current().deviceIdentifier = [] { return std::string("kill-test"); };
    auto backend = Engine::SqlitePreferenceBackend::Open(file);
    if (!backend) _exit(2);
    auto store = Engine::PreferenceStore::Open(std::move(backend.value()));
    if (!store) _exit(3);
    world.SetPreferences(std::move(store.value()));
    const int64_t ready = 0;
    if (write(report, &ready, sizeof ready) != sizeof ready) _exit(5);
    auto user = CurrentUser::Create();
    // A profile of a player far into the game, so each save writes some kilobytes.
    for (int level = 1; level <= 300; ++level) user->sessions[level] = {1000 + level, 5, 3, 1, 1};
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int64_t number = first; std::chrono::steady_clock::now() < giveUp; ++number) {
        user->inventory[ItemID::coin] = static_cast<int>(number);
        user->name = "save " + std::to_string(number);
        if (!UserUtils::WriteProfileOnDevice(*user)) _exit(4);
        if (write(report, &number, sizeof number) != sizeof number) _exit(5);
    }
    _exit(6);
}

TEST(ProfileKillTest, AKilledSaveLeavesTheOldOrTheNewProfileNeverADamagedOrOlderOne) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kestrov-kill-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    const std::filesystem::path file = folder / "preferences.sqlite";

    std::mt19937 random(20261223);
    // Microseconds between the child's store being open and its kill: from before its first save to
    // a few saves in. One kill in ten comes at a random moment of the start instead (opening a store
    // that a killed writer left behind).
    std::uniform_int_distribution<int> wait(0, 20000);
    std::uniform_int_distribution<int> startWait(0, 3000);
    std::uniform_int_distribution<int> tenth(0, 9);
    int64_t lastReturned = 0;  // The newest save any child reported as returned.
    int64_t newestStored = 0;  // The newest profile found in the store.
    int killsAfterASave = 0, killsBeforeAnySave = 0;
    int64_t savesReported = 0;

    for (int kill = 0; kill < killCount; ++kill) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const int64_t first = std::max(lastReturned, newestStored) + 1;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            SaveForever(file, first, pipeEnds[1]);
        }
        close(pipeEnds[1]);
        int64_t number = -1;
        if (tenth(random) == 0) {
            usleep(static_cast<useconds_t>(startWait(random)));
        } else {
            // Blocks until the child's store is open (or it died, which the status check reports).
            (void)!read(pipeEnds[0], &number, sizeof number);
            usleep(static_cast<useconds_t>(wait(random)));
        }
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the saver stopped by itself with code " << WEXITSTATUS(status) << " at kill " << kill;
        int64_t reportedThisLife = 0;
        while (read(pipeEnds[0], &number, sizeof number) == sizeof number) {
            if (number == 0) continue;  // The ready signal.
            lastReturned = std::max(lastReturned, number);
            ++reportedThisLife;
        }
        close(pipeEnds[0]);
        savesReported += reportedThisLife;
        (reportedThisLife > 0 ? killsAfterASave : killsBeforeAnySave) += 1;

        // What the next start of the game finds.
        Engine::World world{1};
        Engine::WorldScope scope{world};
        auto backend = Engine::SqlitePreferenceBackend::Open(file);
        ASSERT_TRUE(backend) << backend.error();
        auto store = Engine::PreferenceStore::Open(std::move(backend.value()));
        ASSERT_TRUE(store) << store.error() << " after kill " << kill;
        auto stored = UserUtils::InspectStoredProfile(*store.value());
        if (stored.status == UserUtils::StoredProfile::Status::Missing) {
            ASSERT_EQ(lastReturned, 0) << "a returned save is missing after kill " << kill;
            continue;
        }
        ASSERT_EQ(stored.status, UserUtils::StoredProfile::Status::Loaded)
            << stored.problem << " after kill " << kill;
        const int64_t found = stored.user->inventory.at(ItemID::coin);
        ASSERT_GE(found, lastReturned)
            << "the store holds an older profile than the last returned save, kill " << kill;
        ASSERT_EQ(stored.user->name, "save " + std::to_string(found));
        ASSERT_EQ(stored.user->sessions.size(), 300u);
        newestStored = found;
    }
    std::filesystem::remove_all(folder);
    std::cout << "[ kill test ] " << killCount << " kills: " << killsAfterASave
              << " after at least one save, " << killsBeforeAnySave << " before any; " << savesReported
              << " saves reported returned, newest " << newestStored << "\n";
    // The kills must land among saves, not only during start-up. About 70% do in a plain build and a
    // third under the sanitizers (slower saves); a tenth is the floor that still proves the point.
    EXPECT_GT(killsAfterASave, killCount / 10);
}

}  // namespace
}  // namespace Kestrov::Profile

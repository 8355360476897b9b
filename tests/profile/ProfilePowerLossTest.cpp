// A profile saved while the power goes off: every save runs through a SQLite VFS that, at a chosen
// operation, stops the disk and then drops every write that no sync made durable. The next start
// must find the last profile whose save returned or the one being saved, never a torn, older or
// missing one. Unlike a killed process (whose writes the file cache keeps), this notices a store
// that skips its syncs or its journal.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <vector>

#include "engine/PowerLossVfs.h"
#include "engine/PreferenceStore.h"
#include "engine/TempFolder.h"
#include "engine/World.h"
#include "profile/CurrentUser.h"
#include "profile/ProfileServices.h"
#include "profile/UserUtils.h"

namespace Kestrov::Profile {
namespace {

using Engine::Testing::PowerLossVfs;
using Engine::Testing::TempFolder;

struct Scenario {
    const char* name;
    int levels;  // Statistics in the profile: 2 fit a page, 300 spill over several.
    int saves;   // Saves in all, with the store closed and opened again halfway.
};

// Saves profiles 1, 2, ... (the number is the coin count) until one fails; returns the number of the
// last save that returned.
int SaveUntilTheLightsGoOut(const std::filesystem::path& file, const Scenario& scenario) {
    int returned = 0;
    Engine::World world{5};
    Engine::WorldScope scope{world};
    ProfileServices::Current().deviceIdentifier = [] { return std::string("power-loss"); };
    auto user = CurrentUser::Create();
    for (int level = 1; level <= scenario.levels; ++level) user->sessions[level] = {1000 + level, 5, 3, 1, 1};
    for (int half = 0; half < 2; ++half) {
        auto backend = Engine::SqlitePreferenceBackend::Open(file, PowerLossVfs::name);
        if (!backend) return returned;
        auto store = Engine::PreferenceStore::Open(std::move(backend.value()));
        if (!store) return returned;
        for (int i = 0; i < scenario.saves / 2; ++i) {
            const int number = returned + 1;
            user->inventory[ItemID::coin] = number;
            user->name = "save " + std::to_string(number);
            if (!UserUtils::WriteProfileOnDevice(*user, *store.value())) return returned;
            returned = number;
        }
    }
    return returned;
}

TEST(ProfilePowerLoss, EveryCutLeavesTheLastReturnedSaveOrTheOneInProgress) {
    PowerLossVfs& vfs = PowerLossVfs::Get();
    // Short runs of many profile sizes (a cut costs the saves before it): from one page to a dozen.
    std::vector<Scenario> scenarios;
    for (int levels : {1, 2, 4, 8, 12, 16, 24, 32, 48, 64, 80, 96, 128, 160, 200, 240, 300, 360, 420, 500})
        scenarios.push_back({"profile", levels, 12});
    int cuts = 0, lost = 0, torn = 0, older = 0, newer = 0, exact = 0, beforeAnySave = 0;
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(std::to_string(scenario.levels) + " levels");
        // A run without a cut counts the operations; then one run per cut point.
        int64_t total = 0;
        {
            TempFolder folder(TempFolder::MemoryBase());
            vfs.Disarm();
            vfs.Arm(-1);
            ASSERT_EQ(SaveUntilTheLightsGoOut(folder / "preferences.sqlite", scenario), scenario.saves);
            total = vfs.operations();
            vfs.Forget();
        }
        ASSERT_GT(total, scenario.saves);
        for (int64_t cutAt = 1; cutAt <= total; ++cutAt) {
            TempFolder folder(TempFolder::MemoryBase());
            const auto file = folder / "preferences.sqlite";
            vfs.Arm(cutAt);
            const int returned = SaveUntilTheLightsGoOut(file, scenario);
            ASSERT_TRUE(vfs.cut()) << "cut " << cutAt;
            vfs.Disarm();
            vfs.DropUnsyncedWrites();
            std::error_code ec;
            std::filesystem::remove(folder / "preferences.sqlite-shm", ec);  // Shared memory is gone too.
            ++cuts;

            // The next start, on the ordinary disk.
            Engine::World world{6};
            Engine::WorldScope scope{world};
            auto backend = Engine::SqlitePreferenceBackend::Open(file);
            ASSERT_TRUE(backend) << backend.error();
            if (!backend.value()->setAsideMessage().empty()) {
                // Only a store cut while it was first made may be unusable, and then nothing was saved.
                ASSERT_EQ(returned, 0) << "cut " << cutAt << ": " << backend.value()->setAsideMessage();
            }
            auto store = Engine::PreferenceStore::Open(std::move(backend.value()));
            ASSERT_TRUE(store);
            auto stored = UserUtils::InspectStoredProfile(*store.value());
            if (stored.status == UserUtils::StoredProfile::Status::Missing) {
                if (returned > 0)
                    ++lost;
                else
                    ++beforeAnySave;
                EXPECT_EQ(returned, 0) << "cut " << cutAt << " lost the profile of save " << returned;
                continue;
            }
            if (stored.status != UserUtils::StoredProfile::Status::Loaded) {
                ++torn;
                ADD_FAILURE() << "cut " << cutAt << " left a damaged profile: " << stored.problem;
                continue;
            }
            const int found = stored.user->inventory.at(ItemID::coin);
            EXPECT_EQ(stored.user->name, "save " + std::to_string(found));
            EXPECT_EQ(static_cast<int>(stored.user->sessions.size()), scenario.levels);
            if (found == returned) {
                ++exact;
            } else if (found == returned + 1) {
                ++newer;
            } else {
                ++older;
                ADD_FAILURE() << "cut " << cutAt << " found save " << found << " after save " << returned
                              << " returned";
            }
        }
    }
    std::cout << "[ power loss ] " << cuts << " cut points: " << exact << " kept the last returned save, "
              << newer << " the save in progress, " << beforeAnySave << " came before any save; " << lost
              << " lost, " << torn << " torn, " << older << " older\n";
    EXPECT_GE(cuts, 1000);
    EXPECT_EQ(lost + torn + older, 0);
}

}  // namespace
}  // namespace Kestrov::Profile

// Damaged profile stores: single bits of a small saved store flipped, one at a time, then the game's
// start-up run over the file. Every start must succeed and either read the profile unchanged or keep
// the damaged file aside byte for byte with a warning; a new profile without either is a silent loss.
//
// Every bit of the header page's first 100 bytes and of every byte that is not zero is flipped (the
// zero bytes are mostly free space, whose flips change nothing), plus a seeded sample of the rest.
// Under the sanitizers, which make each start several times slower, a seeded quarter of those bits.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <vector>

#include "engine/PreferenceStore.h"
#include "engine/TempFolder.h"
#include "engine/World.h"
#include "profile/CurrentUser.h"
#include "profile/ProfileServices.h"
#include "profile/UserUtils.h"

namespace Kestrov::Profile {
namespace {

using Engine::Testing::TempFolder;

std::shared_ptr<CurrentUser> SampleProfile() {
    auto user = CurrentUser::Create();
    user->name = "Sweeper";
    user->inventory[ItemID::coin] = 1234;
    for (int level = 1; level <= 6; ++level) user->sessions[level] = {100 * level, 3, 2, 1, 0};
    return user;
}

struct Outcome {
    bool started = false;
    bool unchanged = false;  // The profile read is the one saved.
    bool keptAside = false;  // A file beside it holds the damaged bytes, and a warning said so.
    std::string detail;
};

Outcome StartGame(const std::filesystem::path& folder, const std::string& damaged,
                  const std::string& savedText) {
    Outcome outcome;
    Engine::World world{3};
    Engine::WorldScope scope{world};
    ProfileServices::Current().deviceIdentifier = [] { return std::string("sweep"); };
    std::vector<std::string> warnings;
    auto listening = world.log().Subscribe([&](Engine::LogType type, const std::string& text) {
        if (type != Engine::LogType::Message) warnings.push_back(text);
    });
    const auto file = folder / "preferences.sqlite";
    auto backend = Engine::SqlitePreferenceBackend::Open(file);
    if (!backend) {
        outcome.detail = backend.error();
        return outcome;
    }
    auto store = Engine::PreferenceStore::Open(std::move(backend.value()));
    if (!store) {
        outcome.detail = store.error();
        return outcome;
    }
    auto read = UserUtils::ReadProfileFromDevice(*store.value());
    outcome.started = read.user != nullptr;
    outcome.unchanged = read.status == UserUtils::StoredProfile::Status::Loaded &&
                        UserUtils::ProfileText(*read.user) == savedText;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".damaged-") == std::string::npos || name.find("-wal") != std::string::npos) continue;
        if (TempFolder::Read(entry.path()) == damaged && !warnings.empty() &&
            warnings.back().find(name) != std::string::npos)
            outcome.keptAside = true;
    }
    // The game goes on: its next save lands and reads back.
    if (outcome.started && !UserUtils::WriteProfileOnDevice(*read.user, *store.value()))
        outcome.started = false;
    outcome.detail = read.problem;
    return outcome;
}

TEST(ProfileStoreSweep, EveryFlippedBitReadsUnchangedOrIsKeptAsideWithAMessage) {
    TempFolder folder(TempFolder::MemoryBase());
    const auto file = folder / "preferences.sqlite";
    std::string savedText;
    {
        Engine::World world{3};
        Engine::WorldScope scope{world};
        ProfileServices::Current().deviceIdentifier = [] { return std::string("sweep"); };
        auto backend = Engine::SqlitePreferenceBackend::Open(file);
        ASSERT_TRUE(backend);
        auto store = Engine::PreferenceStore::Open(std::move(backend.value()));
        ASSERT_TRUE(store);
        auto user = SampleProfile();
        savedText = UserUtils::ProfileText(*user);
        ASSERT_TRUE(UserUtils::WriteProfileOnDevice(*user, *store.value()));
        store.value()->SetFloat("volume", 0.5f);
        ASSERT_TRUE(store.value()->Flush());
    }
    ASSERT_FALSE(std::filesystem::exists(folder / "preferences.sqlite-wal"))
        << "the log is folded in on close";
    const std::string original = TempFolder::Read(file);
    ASSERT_GE(original.size(), 4096u);

    std::vector<size_t> bits;
    std::mt19937 random(15);
    std::bernoulli_distribution sampleZero(0.02);
#if defined(__SANITIZE_ADDRESS__)
    std::bernoulli_distribution keep(0.25);
#else
    std::bernoulli_distribution keep(1.0);
#endif
    for (size_t byte = 0; byte < original.size(); ++byte) {
        if (byte >= 100 && original[byte] == 0 && !sampleZero(random)) continue;
        for (int bit = 0; bit < 8; ++bit)
            if (byte < 100 || keep(random)) bits.push_back(byte * 8 + bit);
    }

    int unchanged = 0, keptAside = 0;
    for (size_t bit : bits) {
        std::string damaged = original;
        damaged[bit / 8] = static_cast<char>(damaged[bit / 8] ^ (1 << (bit % 8)));
        const std::filesystem::path round = folder / ("bit-" + std::to_string(bit));
        std::filesystem::create_directories(round);
        std::ofstream(round / "preferences.sqlite", std::ios::binary) << damaged;
        const Outcome outcome = StartGame(round, damaged, savedText);
        ASSERT_TRUE(outcome.started) << "the game did not start with bit " << bit
                                     << " flipped: " << outcome.detail;
        ASSERT_TRUE(outcome.unchanged || outcome.keptAside)
            << "bit " << bit << " (byte " << bit / 8 << ") lost the profile silently: " << outcome.detail;
        (outcome.unchanged ? unchanged : keptAside) += 1;
        std::filesystem::remove_all(round);
    }
    std::cout << "[ sweep ] " << bits.size() << " bits of a " << original.size()
              << "-byte store flipped: " << unchanged << " read the profile unchanged, " << keptAside
              << " kept the damaged file aside with a message, 0 silent losses\n";
    EXPECT_GT(keptAside, 0);
}

}  // namespace
}  // namespace Kestrov::Profile

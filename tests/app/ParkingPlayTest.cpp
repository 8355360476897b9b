// Resting chips park and are woken by what can move them. Shipped levels of every rule and of the
// contents that move chips or change gravity (teleports, rivers, flood, locks), played
// with parking on and off, must go through exactly the same frames: every chip's position, the game
// time and the score, frame by frame. A wake left out shows here as a chip that starts falling a
// frame late.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "BuildPaths.h"
#include "app/SimGame.h"
#include "app/SimLevelList.h"
#include "app/SimRunner.h"
#include "engine/World.h"
#include "field/IChip.h"
#include "session/SessionInfo.h"

using namespace Kestrov;
using namespace Kestrov::App;

namespace {

const std::vector<SimLevel>& ParkShipped() {
    static const std::vector<SimLevel> levels = [] {
        auto gathered = SimLevelList::Gather({}, std::filesystem::path(KESTROV_CONTENT_DIR) / "levels");
        return gathered ? gathered.value() : std::vector<SimLevel>{};
    }();
    return levels;
}

// Notes, once a frame before the routines run, a digest of the clock, the score and every chip's
// place (its exact bits): one value per frame.
class ParkFrameRecorder : public Engine::Component {
    KESTROV_COMPONENT(ParkFrameRecorder)
public:
    std::vector<uint64_t>* frames = nullptr;
    size_t* chipsSeen = nullptr;

protected:
    void Update() override {
        uint64_t digest = 1469598103934665603ull;
        auto mix = [&digest](uint64_t value) { digest = (digest ^ value) * 1099511628211ull; };
        mix(std::bit_cast<uint64_t>(Engine::World::Current().clock().time()));
        if (Session::SessionInfo* session = Session::SessionInfo::current())
            mix(static_cast<uint64_t>(session->score));
        for (Field::IChip* chip : Kit::ILiveContent::GetAll<Field::IChip>()) {
            const Engine::Vector3 p = chip->gameObject()->position();
            mix(std::bit_cast<uint32_t>(p.x));
            mix(std::bit_cast<uint32_t>(p.y));
            mix(std::bit_cast<uint32_t>(chip->impuls.x));
            mix(chip->falling ? 1 : 0);
            ++*chipsSeen;
        }
        frames->push_back(digest);
    }
};

struct ParkPlay {
    SimRunResult result;
    std::vector<uint64_t> frames;
    size_t chipsSeen = 0;
};

ParkPlay PlayRecorded(const SimLevel& level, bool parking) {
    Engine::Scheduler::SetParkingEnabled(parking);
    SimRunner::Settings settings;
    settings.seed = 7;
    const SimRunSetup setup = SimRunner::SetupFor(settings, level, 0);
    ParkPlay play;
    {
        Engine::World world(setup.platformSeed);
        Engine::WorldScope scope(world);
        auto* recorder = Engine::GameObject::Create("ParkFrameRecorder")->AddComponent<ParkFrameRecorder>();
        recorder->frames = &play.frames;
        recorder->chipsSeen = &play.chipsSeen;
        play.result = SimGame::Play(setup);
    }
    Engine::Scheduler::SetParkingEnabled(true);
    return play;
}

}  // namespace

TEST(ParkingPlay, RestingChipsParkedPlayExactlyAsCheckedEveryFrame) {
    // Swap, click and chain rules; locks, flood, rivers, teleports, locks under the chain rule.
    for (const int number : {4, 46, 62, 33, 40, 54, 58, 60, 65}) {
        ASSERT_GE(ParkShipped().size(), static_cast<size_t>(number));
        const SimLevel& level = ParkShipped()[static_cast<size_t>(number - 1)];
        const ParkPlay checked = PlayRecorded(level, false);
        // Every write that the resting chips' park guard reads must bump its version: verified, the
        // guard is read after every resumed routine anyway and a change without a bump is counted.
        Engine::Scheduler::SetParkGuardVerified(true);
        const size_t unversionedBefore = Engine::Scheduler::UnversionedGuardChanges();
        const ParkPlay parked = PlayRecorded(level, true);
        Engine::Scheduler::SetParkGuardVerified(false);
        EXPECT_EQ(Engine::Scheduler::UnversionedGuardChanges(), unversionedBefore) << "level " << number;
        ASSERT_NE(checked.result.outcome, SimOutcome::Error) << checked.result.error;
        ASSERT_GT(checked.chipsSeen, 0u) << "level " << number;
        EXPECT_EQ(parked.result.outcome, checked.result.outcome) << "level " << number;
        EXPECT_EQ(parked.result.score, checked.result.score) << "level " << number;
        EXPECT_EQ(parked.result.gameSeconds, checked.result.gameSeconds) << "level " << number;
        ASSERT_EQ(parked.frames.size(), checked.frames.size()) << "level " << number;
        for (size_t i = 0; i < parked.frames.size(); ++i)
            ASSERT_EQ(parked.frames[i], checked.frames[i])
                << "level " << number << ", first different frame " << i;
    }
}

// Boosters in the simulator: single-use boosters chosen for a run act where the level suits them
// and are named in the result and the report; the automatic player's firework under
// --use-boosters; both kept in a run's record and replayed to the same end; unknown names refused.

#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>
#include <sstream>

#include "app/SimCommand.h"
#include "app/SimGame.h"
#include "app/SimLevelList.h"
#include "app/SimRecording.h"
#include "app/SimReport.h"
#include "app/SimRunner.h"
#include "app/SimStatistics.h"
#include "engine/World.h"

using namespace Kestrov;
using namespace Kestrov::App;

namespace SimBoosterTests {

// Gathers the levels once, on the first call, and keeps them for the whole program, so the
// returned reference stays valid. A failed gathering or an unknown number gives a default level
// instead of an error, which is why the first test checks that the document is not empty.
const SimLevel& ShippedLevel(int number) {
    static const std::vector<SimLevel> levels = [] {
        auto gathered = SimLevelList::Gather({}, std::filesystem::path(KESTROV_CONTENT_DIR) / "levels");
        return gathered ? gathered.value() : std::vector<SimLevel>{};
    }();
    static const SimLevel none;
    auto found = std::find_if(levels.begin(), levels.end(), [number](const SimLevel& l) { return l.number == number; });
    return found == levels.end() ? none : *found;
}

// Gives each run a world of its own, seeded from the setup, so that nothing left by an earlier run
// can change the next; the replay comparison depends on this. The scope has to be open before Play
// and closes before the world is destroyed.
SimRunResult PlayFresh(const SimRunSetup& setup) {
    Engine::World world(setup.platformSeed);
    Engine::WorldScope scope(world);
    return SimGame::Play(setup);
}

// The seed is fixed, so two setups for the same level and run differ only in their boosters and
// their results can be compared. The picture is kept because the replay test compares it.
SimRunSetup RunSetup(int level, int run, std::vector<std::string> boosters = {}, bool useBoosters = false) {
    SimRunner::Settings settings;
    settings.seed = 7;
    settings.base.keepPicture = true;
    settings.base.boosters = std::move(boosters);
    settings.base.useBoosters = useBoosters;
    return SimRunner::SetupFor(settings, ShippedLevel(level), run);
}

// Level 43 (swap rule) is hard for the automatic player; level 46 plays the click rule.
constexpr int kHardSwapLevel = 43;
constexpr int kClickLevel = 46;

TEST(SimBoosters, ChosenBoostersActWhereTheLevelSuitsThemAndAreNamed) {
    ASSERT_FALSE(ShippedLevel(kHardSwapLevel).document.empty());
    const SimRunResult plain = PlayFresh(RunSetup(kHardSwapLevel, 0));
    // Chosen by short names, while the result gives full ones: "extramoves" comes back as
    // "ExtraMovesBooster". An unsuitable booster is left out and the run still goes on.
    const SimRunResult extra = PlayFresh(RunSetup(kHardSwapLevel, 0, {"extramoves", "paint"}));
    ASSERT_NE(extra.outcome, SimOutcome::Error) << extra.error;
    EXPECT_TRUE(plain.boosters.empty());
    EXPECT_EQ(extra.boosters, (std::vector<std::string>{"ExtraMovesBooster"})) << "paint does not suit the swap rule";

    // Both spellings are accepted, the full "PaintBooster" and the short "pearl".
    const SimRunResult click = PlayFresh(RunSetup(kClickLevel, 0, {"PaintBooster", "pearl"}));
    ASSERT_NE(click.outcome, SimOutcome::Error) << click.error;
    EXPECT_EQ(click.boosters, (std::vector<std::string>{"PaintBooster", "PearlBooster"}));

    // Unlike an unsuitable booster, an unknown name ends the run as an error that quotes the name.
    const SimRunResult unknown = PlayFresh(RunSetup(kHardSwapLevel, 0, {"glove"}));
    EXPECT_EQ(unknown.outcome, SimOutcome::Error);
    EXPECT_NE(unknown.error.find("\"glove\""), std::string::npos) << unknown.error;
}

TEST(SimBoosters, ExtraMovesWinMoreRunsOfAHardLevelWhateverTheThreads) {
    SimRunner::Settings settings;
    settings.seed = 7;
    settings.runs = 24;
    // Changes the shared settings, but sets both the boosters and the threads on each call, so
    // nothing carries over from the call before.
    auto winsWith = [&](std::vector<std::string> boosters, int threads) {
        settings.base.boosters = std::move(boosters);
        settings.threads = threads;
        const auto results = SimRunner().Run({ShippedLevel(kHardSwapLevel)}, settings, SimGame::Play, {});
        // Only one level is run, so its results are at index 0.
        const SimLevelStatistics s = SimStatistics::ForLevel(kHardSwapLevel, "043.xml", results.runs.at(0));
        EXPECT_EQ(s.runs, settings.runs) << s.error;
        return std::make_pair(s.wins, s.boostersUsed);
    };
    const auto without = winsWith({}, 1);
    // Same seed and number of runs as before, so the boosters are the only difference between the
    // two counts of wins.
    const auto with = winsWith({"extramoves"}, 1);
    EXPECT_GT(with.first, without.first);
    EXPECT_EQ(with.second.at("ExtraMovesBooster"), settings.runs);
    // Compares the wins and the booster counts together: sharing the runs among three threads must
    // change neither.
    EXPECT_EQ(winsWith({"extramoves"}, 3), with) << "the same report on other threads";
}

TEST(SimBoosters, TheAutomaticPlayersFireworkAndTheChosenBoostersReplayFromTheRecord) {
    // The first of a few runs in which the player took the firework.
    for (int run = 0; run < 6; ++run) {
        const SimRunSetup setup = RunSetup(kHardSwapLevel, run, {"extramoves"}, true);
        const SimRunResult played = PlayFresh(setup);
        ASSERT_NE(played.outcome, SimOutcome::Error) << played.error;
        // A move that names a booster is one where the player used it during play; the boosters
        // chosen beforehand are not moves.
        const auto use = std::find_if(played.moves.begin(), played.moves.end(),
                                      [](const SimMove& m) { return !m.booster.empty(); });
        if (use == played.moves.end()) continue;
        EXPECT_EQ(use->booster, "FireworkBooster");
        EXPECT_EQ(std::count(played.boosters.begin(), played.boosters.end(), "FireworkBooster"), 1);
        const std::string text = SimRecording::From(setup, played).ToText();
        // The record keeps the two kinds apart: a "booster" line holds the chosen name as it was
        // typed, and a "use" line holds the full name of one used during play.
        EXPECT_NE(text.find("booster extramoves\n"), std::string::npos);
        EXPECT_NE(text.find("use FireworkBooster "), std::string::npos);
        auto record = SimRecording::Parse(text);
        ASSERT_TRUE(record) << record.error();
        EXPECT_EQ(record->ToText(), text) << "the record reads back as written";
        // The level's document is passed in again for the replay; the choices come from the parsed
        // text, so a booster lost in writing or reading would show up as a different end.
        const SimRunResult replayed = PlayFresh(record->ReplaySetup(setup.document));
        EXPECT_EQ(replayed.outcome, played.outcome);
        EXPECT_EQ(replayed.score, played.score);
        EXPECT_EQ(replayed.picture, played.picture);
        EXPECT_EQ(replayed.boosters, played.boosters);
        return;
    }
    // Without a firework in any of the six runs nothing was replayed, so the test must fail here
    // and not pass empty.
    FAIL() << "no run took the firework";
}

// A bad choice has to end the command with status 2 and a message on the error stream that repeats
// the option as the user gave it.
TEST(SimBoosters, TheCommandRefusesABoosterItCannotChooseBeforeALevel) {
    SimCommand command;
    command.inputs = {"1"};
    command.runs = 1;
    command.boosters = {"tornado"};
    std::ostringstream out, err;
    EXPECT_EQ(command.Run(out, err), 2);
    EXPECT_NE(err.str().find("--booster tornado"), std::string::npos) << err.str();
}

TEST(SimBoosters, ShardsKeepTheBoostersTheirRunsUsedAndMergeOnlyWithTheSameChoice) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    const auto folder = std::filesystem::temp_directory_path() / ("kestrov-sim-boosters-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // An empty shard plays all the runs and writes no file; "0/2" writes shard-0.json. The name
    // uses only the first character, which is enough for the shards 0 and 1.
    auto run = [&](const std::string& shard, std::vector<std::string> boosters) {
        SimCommand command;
        command.inputs = {std::to_string(kHardSwapLevel)};
        command.runs = 6;
        command.boosters = std::move(boosters);
        command.shard = shard;
        if (!shard.empty()) command.json = (folder / ("shard-" + shard.substr(0, 1) + ".json")).string();
        std::ostringstream out, err;
        EXPECT_EQ(command.Run(out, err), 0) << err.str();
        return out.str();
    };
    // Cuts the output off at "total:", so only the part before it is compared.
    auto table = [](const std::string& text) { return text.substr(0, text.find("total:")); };
    const std::string whole = run("", {"extramoves"});
    EXPECT_NE(whole.find("boosters: ExtraMovesBooster in 6 runs"), std::string::npos) << whole;
    run("0/2", {"extramoves"});
    run("1/2", {"extramoves"});
    SimCommand merge;
    merge.merge = true;
    merge.shardReports = {(folder / "shard-0.json").string(), (folder / "shard-1.json").string()};
    std::ostringstream out, err;
    EXPECT_EQ(merge.Run(out, err), 0) << err.str();
    // Two shards of the same six runs, once merged, have to give the same table as the runs played
    // in one go, boosters included.
    EXPECT_EQ(table(out.str()), table(whole));
    // Overwrites shard-1.json with runs that had no booster, while shard-0.json still has
    // extramoves, so the same merge command now has to refuse the pair.
    run("1/2", {});
    std::ostringstream out2, err2;
    EXPECT_EQ(merge.Run(out2, err2), 2);
    EXPECT_NE(err2.str().find("another --booster"), std::string::npos) << err2.str();
    std::filesystem::remove_all(folder);
}

}  // namespace SimBoosterTests

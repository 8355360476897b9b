#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "app/SimCommand.h"
#include "engine/TempFolder.h"
#include "engine/WallClock.h"
#include "kit/JSONUtility.h"

using namespace Kestrov;
using namespace Kestrov::App;
using Engine::Testing::TempFolder;

namespace {

// The report of `command` as JSON without the fields that measure the machine.
std::string ReportWithoutWallFields(SimCommand command, const TempFolder& folder, const std::string& name) {
    command.json = (folder / name).string();
    std::ostringstream out, err;
    EXPECT_EQ(command.Run(out, err), 0) << err.str();
    auto json = Kit::JSONUtility::Read(TempFolder::Read(folder / name));
    EXPECT_TRUE(json.ok()) << json.error();
    if (!json.ok()) return {};
    for (const char* field : {"wall_seconds", "runs_per_second", "game_seconds_per_wall_second"}) {
        EXPECT_TRUE(json.value().Get(field).IsNumber()) << field;
        json.value().MutableMap().Remove(field);
    }
    return Kit::JSONUtility::Serialize(json.value());
}

}  // namespace

// Levels of every kind the simulator plays (swap levels with and without bombs and blockers, a deep
// level, a timed level, click levels), played on one thread at full speed and then on many more
// threads than the machine has cores while every read of the machine's clock jumps a fifth of a
// second: the reports are the same to the last digit.
TEST(SimExactness, TheReportIsTheSameOnOneThreadAndOnManyThreadsOfASlowMachine) {
    TempFolder folder;
    SimCommand command;
    command.inputs = {"1", "9", "24", "33", "38", "44", "47"};
    command.runs = 4;
    command.seed = 11;
    command.threads = 1;
    const std::string quiet = ReportWithoutWallFields(command, folder, "quiet.json");

    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    command.threads = static_cast<int>(8 * cores);
    std::string loaded;
    {
        Engine::ScopedWallClockSlowdown slow(0.2);
        loaded = ReportWithoutWallFields(command, folder, "loaded.json");
    }
    ASSERT_FALSE(quiet.empty());
    EXPECT_EQ(quiet, loaded);
    // The report is about these levels: every one played its runs.
    auto json = Kit::JSONUtility::Read(quiet);
    ASSERT_TRUE(json.ok());
    const auto& levels = json.value().Get("levels").AsList();
    ASSERT_EQ(levels.size(), command.inputs.size());
    for (const auto& level : levels) EXPECT_EQ(level.Get("runs").AsInt(), 4);
}

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "BuildPaths.h"
#include "app/SimCommand.h"
#include "engine/TempFolder.h"
#include "kit/JSONUtility.h"

using namespace Kestrov;
using namespace Kestrov::App;
using Engine::Testing::TempFolder;

namespace {

const std::filesystem::path& SteadyReportFolder() {
    static const std::filesystem::path folder = std::filesystem::path(KESTROV_FIXTURES_DIR) / "sim";
    return folder;
}

// A shard report without what measures the machine (wall time, rates, threads) or names the
// checkout's paths, serialised the one way, so two reports compare as texts.
std::string SteadyPart(Kit::JSONValue report) {
    for (const char* field : {"wall_seconds", "runs_per_second", "game_seconds_per_wall_second", "threads"})
        report.MutableMap().Remove(field);
    for (auto& level : report.MutableMap().Find("levels")->MutableList()) {
        level.MutableMap().Remove("file");
        level.MutableMap().Remove("name");
    }
    return Kit::JSONUtility::Serialize(report);
}

}  // namespace

// The engine's speed work (parked chips, skipped quiet frames, the move search) must not change a
// single result: ten levels of every rule, three runs each, against the report they gave before
// that work, run by run (score, moves, stars, outcome and the game seconds to the last bit).
// A change to what the game does (a rule, a content) changes this report on purpose: the message
// names the file to copy over the expected one once the new results are checked.
TEST(SimSteadyReport, TenLevelsPlayExactlyAsTheExpectedReportRecords) {
    TempFolder folder;
    SimCommand command;
    command.inputs = {(SteadyReportFolder() / "levels").string()};
    command.runs = 3;
    command.seed = 7;
    command.threads = 2;
    command.shard = "0/1";  // A shard report carries one record per run.
    command.json = (folder / "report.json").string();
    std::ostringstream out, err;
    ASSERT_EQ(command.Run(out, err), 0) << err.str();

    auto actual = Kit::JSONUtility::Read(TempFolder::Read(folder / "report.json"));
    ASSERT_TRUE(actual.ok()) << actual.error();
    auto expected = Kit::JSONUtility::Read(TempFolder::Read(SteadyReportFolder() / "expected_report.json"));
    ASSERT_TRUE(expected.ok()) << expected.error();
    ASSERT_EQ(actual.value().Get("records").AsList().size(), 30u);

    const std::string actualText = SteadyPart(actual.value());
    const std::string expectedText = SteadyPart(expected.value());
    if (actualText != expectedText) {
        const auto kept = std::filesystem::temp_directory_path() / "kestrov-steady-report.json";
        std::filesystem::copy_file(folder / "report.json", kept,
                                   std::filesystem::copy_options::overwrite_existing);
        ADD_FAILURE()
            << "the report differs from tests/fixtures/sim/expected_report.json; this run's report: "
            << kept.string();
    }
    EXPECT_EQ(actualText, expectedText);
}

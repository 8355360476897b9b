// `kestrov play --headless` with the best automatic player on the flood level (54) and the
// ingredients level (56): both goals are reached in the real program, the life buoys raising the
// flood and the ingredients collected on their holders.

#include "CommandRun.h"
#include "BuildPaths.h"
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace Kestrov::ExtraGoalsPlay {
namespace {

namespace fs = std::filesystem;

using PlayRun = Kestrov::Testing::CommandRun;

PlayRun PlayLevel(int level, int seed) {
    const fs::path dir = fs::temp_directory_path() /
                         ("kestrov-extra-goals-" + std::to_string(::getpid()) + "-" + std::to_string(level));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "input.txt") << "wait-until page YouWin 12000\nreport score\nquit\n";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY KESTROV_NTP_SERVERS=127.0.0.1:9 HOME='" +
                                dir.string() + "' XDG_DATA_HOME='" + dir.string() + "' KESTROV_CONTENT='" +
                                KESTROV_CONTENT_DIR + "' '" + KESTROV_BINARY + "' play --headless --ai best --seed " +
                                std::to_string(seed) + " --level " + std::to_string(level) + " --input-script '" +
                                (dir / "input.txt").string() + "' 2>&1";
    const PlayRun run = Kestrov::Testing::RunCommandLine(command);
    fs::remove_all(dir);
    return run;
}

TEST(ExtraGoalsPlay, TheBestPlayerRaisesTheFloodAndBringsTheIngredientsDown) {
    for (auto [level, seed] : {std::pair{54, 1}, std::pair{56, 4}}) {
        const PlayRun run = PlayLevel(level, seed);
        EXPECT_EQ(run.code, 0) << "level " << level << "\n" << run.output;
        EXPECT_NE(run.output.find("page TargetIsReached"), std::string::npos) << "level " << level << "\n"
                                                                               << run.output;
        EXPECT_NE(run.output.find("page YouWin"), std::string::npos) << "level " << level;
    }
}

}  // namespace
}  // namespace Kestrov::ExtraGoalsPlay

// The scripted input of `kestrov play`: the commands that time the game (wait-until, trace, clock)
// against a stand-in for the game's reports, a frame at a time as the play loop calls them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PlayScript.h"
#include "engine/World.h"

using namespace Kestrov;

namespace {

// Runs a script a frame at a time; `mode` is what `report mode` gives and `onFrame` changes it.
struct ScriptRun {
    Engine::World world{3};
    int frame = 0;
    std::string mode = "3";
    std::vector<std::string> printed;
    std::string failure;

    // Advances until the script ends, fails or `frames` frames have passed; `modeAt(frame)` sets the mode.
    template <class ModeAt>
    void Run(const std::string& text, int frames, ModeAt modeAt) {
        auto parsed = App::PlayScript::Parse(text, "pace.txt");
        ASSERT_TRUE(parsed) << parsed.error();
        App::PlayScript script = std::move(parsed).value();
        script.query = [this](const std::string& name) -> std::string {
            if (name == "mode") return mode;
            if (name == "clock") return "frame " + std::to_string(frame);
            return "";
        };
        Engine::WorldScope scope(world);
        for (; frame < frames && !script.finished(); ++frame) {
            mode = modeAt(frame);
            auto step = script.Advance("Field");
            printed.insert(printed.end(), step.reports.begin(), step.reports.end());
            if (!step.failure.empty()) {
                failure = step.failure;
                return;
            }
            world.Frame();
        }
    }
};

TEST(PlayScript, WaitUntilHoldsTheScriptUntilTheReportedValueArrives) {
    ScriptRun run;
    // The mode becomes 1 on frame 10; the report after the wait sees it then, not before.
    run.Run("wait-until mode 1 50\nreport clock\n", 100, [](int f) { return f >= 10 ? "1" : "3"; });
    EXPECT_EQ(run.failure, "");
    ASSERT_EQ(run.printed.size(), 1u);
    EXPECT_EQ(run.printed[0], "clock frame 10");
}

TEST(PlayScript, WaitUntilFailsOnceItsFramesAreUsedNamingTheValueItSaw) {
    struct Case {
        std::string script;
        int lastFrame;  // The frame on which the failure is reported.
    };
    for (const Case& c : {Case{"wait-until mode 1 5\n", 5}, Case{"wait-until mode 1 0\n", 0},
                          Case{"wait 2\nwait-until mode 1 3\n", 5}}) {
        ScriptRun run;
        run.Run(c.script, 100, [](int) { return "3"; });
        EXPECT_EQ(run.frame, c.lastFrame) << c.script;
        EXPECT_NE(run.failure.find("\"mode\""), std::string::npos) << run.failure;
        EXPECT_NE(run.failure.find("\"3\""), std::string::npos) << "the value it had: " << run.failure;
    }
}

TEST(PlayScript, TracePrintsEachChangeOfAValueWithTheFrameItWasSeen) {
    ScriptRun run;
    const char* modes[] = {"1", "1", "2", "2", "3", "2", "1", "1"};
    run.Run("trace mode\nwait 8\n", 8, [&](int f) { return modes[f]; });
    const std::vector<std::string> expected = {"mode 1 frame 0", "mode 2 frame 2", "mode 3 frame 4",
                                               "mode 2 frame 5", "mode 1 frame 6"};
    EXPECT_EQ(run.printed, expected);
}

TEST(PlayScript, ClockSwitchesTheGameClockBetweenRealTimeAndTheFixedStep) {
    ScriptRun run;
    run.Run("clock real\nwait 2\n", 3, [](int) { return "1"; });
    EXPECT_EQ(run.world.clock().mode(), Engine::Clock::Mode::Real);
    ScriptRun back;
    back.world.clock().UseRealTime();
    back.Run("clock fixed\nwait 2\n", 3, [](int) { return "1"; });
    EXPECT_EQ(back.world.clock().mode(), Engine::Clock::Mode::Fixed);
    EXPECT_DOUBLE_EQ(back.world.clock().fixedStep(), App::PlayScript::kFixedFrameSeconds);
}

TEST(PlayScript, TimingCommandsWithMissingOrBadArgumentsAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c :
         {Case{"wait 1\nwait-until mode 1\n", "pace.txt:2: wait-until needs NAME VALUE and a frame count"},
          Case{"wait-until mode 1 -4\n", "pace.txt:1: wait-until needs NAME VALUE and a frame count"},
          Case{"clock slow\n", "pace.txt:1: clock needs real or fixed"},
          Case{"trace\n", "pace.txt:1: trace needs a name"},
          Case{"key zz\n",
               "pace.txt:1: key needs one character (a letter, a digit, a sign) or enter, backspace, space"},
          Case{"key\n",
               "pace.txt:1: key needs one character (a letter, a digit, a sign) or enter, backspace, "
               "space"}}) {
        auto parsed = App::PlayScript::Parse(c.text, "pace.txt");
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_EQ(parsed.error(), c.error);
    }
}

// Keys without a character of their own are named: enter, backspace and space type '\n', '\b', ' '.
TEST(PlayScript, NamedKeysTypeTheirCharacters) {
    auto parsed = App::PlayScript::Parse("key enter\nkey backspace\nkey space\nkey z\n", "keys.txt");
    ASSERT_TRUE(parsed) << parsed.error();
    std::string typed;
    for (const auto& command : parsed.value().commands()) typed += command.name;
    EXPECT_EQ(typed, "\n\b z");
}

}  // namespace

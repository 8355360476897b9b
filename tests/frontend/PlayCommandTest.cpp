// `kestrov play` where no window can open: it says why and exits with 2, without crashing; with
// --headless and a script it runs the interface without drawing.

#include "CommandRun.h"
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Outcome = Kestrov::Testing::CommandRun;

// The environment text lands among the arguments of env, ahead of the program's path, so it can
// hold NAME=value pairs or be empty. The arguments are pasted in unquoted for the shell to split,
// so a caller must quote a path itself. Standard error is merged into the output, which lets the
// tests search for messages on either stream.
Outcome RunProgram(const std::string& arguments, const std::string& environment) {
    // Trusted time is asked of a loopback port where nothing answers, never of the network.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY KESTROV_NTP_SERVERS=127.0.0.1:9 " + environment +
                                " '" + KESTROV_BINARY +
                                "' " + arguments + " 2>&1";
    return Kestrov::Testing::RunCommandLine(command);
}

TEST(PlayCommand, WithoutADisplayThePlayerIsToldWhy) {
    const Outcome outcome = RunProgram("play", "");
    EXPECT_EQ(outcome.code, 2) << outcome.output;
#ifdef KESTROV_PROGRAM_HAS_WINDOW
    // Only the expected explanation depends on how the program was built; exit code 2 is required
    // either way.
    EXPECT_NE(outcome.output.find("no display"), std::string::npos) << outcome.output;
#else
    EXPECT_NE(outcome.output.find("no window front end"), std::string::npos) << outcome.output;
#endif
}

TEST(PlayCommand, HeadlessWithoutAScriptHasNothingToShow) {
    const Outcome outcome = RunProgram("play --headless", "");
    EXPECT_EQ(outcome.code, 2);
    EXPECT_NE(outcome.output.find("nothing to show"), std::string::npos) << outcome.output;
}

TEST(PlayCommand, HeadlessRunsTheScriptThroughThePages) {
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's script.
    const auto script =
        std::filesystem::temp_directory_path() / ("kestrov-headless-" + std::to_string(::getpid()) + ".txt");
    // The temporary stream is destroyed at the end of this statement, so the script is flushed and
    // closed before the program reads it.
    std::ofstream(script) << "wait 40\nclick 270 528\nwait 40\nexpect-page LevelList\nquit\n";
    const Outcome outcome = RunProgram("play --headless --input-script '" + script.string() + "'", "");
    std::filesystem::remove(script);
    EXPECT_EQ(outcome.code, 0) << outcome.output;
    // Both lines are searched as one string, so a line printed between the two pages would fail
    // the check.
    EXPECT_NE(outcome.output.find("page LaunchMenu\npage LevelList\n"), std::string::npos) << outcome.output;
}

TEST(PlayCommand, ABadSizeOrScriptIsRefused) {
    // A frame count is given so that the missing script, which alone also ends in code 2, is not
    // what gets refused here.
    EXPECT_EQ(RunProgram("play --headless --frames 1 --size 12", "").code, 2);
    const Outcome missing = RunProgram("play --headless --input-script /nonexistent/script.txt", "");
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.output.find("Cannot read the input script /nonexistent/script.txt"), std::string::npos)
        << missing.output;
}

}  // namespace

/*
 * Takes one EditorSimulation through two complete runs and a stopped one on level 1, each time
 * calling Start, waiting for running() to turn false, then calling Collect before reading the
 * figures.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "BuildPaths.h"
#include "editor/EditorSimulation.h"
#include "engine/Resources.h"

using Kestrov::Editor::EditorSimulation;

namespace {
// Polls every 5 ms for at most 60 seconds. The result comes from a last look at running(), so a
// run that ends right at the deadline still counts as ended.
bool WaitForEnd(const EditorSimulation& simulation) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (simulation.running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !simulation.running();
}
}  // namespace

// A finished run's figures become current and the earlier ones previous; a stopped run ends soon
// and leaves the figures as they were.
TEST(EditorSimulation, KeepsThePreviousFiguresAndStops) {
    const std::string level =
        Kestrov::Engine::Resources::ReadFile(std::string(KESTROV_CONTENT_DIR) + "/levels/001.xml").value();
    EditorSimulation simulation;
    // The count holds for each player: best and random both report 3 below.
    simulation.runs = 3;
    simulation.threads = 2;
    simulation.seed = 5;
    ASSERT_TRUE(simulation.Start(level, "001.xml"));
    EXPECT_FALSE(simulation.Start(level, "001.xml"));  // One at a time.
    ASSERT_TRUE(WaitForEnd(simulation));
    simulation.Collect();
    ASSERT_TRUE(simulation.current());
    EXPECT_EQ(simulation.current()->best.runs, 3);
    EXPECT_EQ(simulation.current()->random.runs, 3);
    EXPECT_FALSE(simulation.previous());
    EXPECT_DOUBLE_EQ(simulation.progress(), 1.0);

    // Only the seed changes, which tells the two results apart: 5 moves to previous, 6 becomes
    // current.
    simulation.seed = 6;
    ASSERT_TRUE(simulation.Start(level, "001.xml"));
    ASSERT_TRUE(WaitForEnd(simulation));
    simulation.Collect();
    ASSERT_TRUE(simulation.previous());
    EXPECT_EQ(simulation.previous()->seed, 5u);
    EXPECT_EQ(simulation.current()->seed, 6u);

    // Large enough that the run is still going when Stop comes; a short one could reach progress
    // 1.0 first.
    simulation.runs = 100000;
    ASSERT_TRUE(simulation.Start(level, "001.xml"));
    simulation.Stop();
    ASSERT_TRUE(WaitForEnd(simulation));
    simulation.Collect();
    EXPECT_TRUE(simulation.stopped());
    EXPECT_EQ(simulation.current()->seed, 6u);
    EXPECT_LT(simulation.progress(), 1.0);
}

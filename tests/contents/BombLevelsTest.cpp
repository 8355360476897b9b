// The shipped bomb levels: each builds with its bombs in place, every bomb set off at once blasts
// its part of the field, and the field refills and settles afterwards.

#include "BuildPaths.h"
#include <gtest/gtest.h>

#include "BombTestWorld.h"

namespace Kestrov::ContentsTests {
namespace {

class BombLevelsTest : public ::testing::TestWithParam<int> {};

TEST_P(BombLevelsTest, EveryBombGoesOffAndTheFieldSettlesFull) {
    BombTestWorld w;
    char file[16];
    std::snprintf(file, sizeof file, "%03d.xml", GetParam());
    auto text = Engine::Resources::ReadFile(std::string(KESTROV_CONTENT_DIR) + "/levels/" + file);
    ASSERT_TRUE(text.has_value()) << file;
    w.Load(*text);
    std::vector<Contents::IBomb*> bombs;
    for (Field::Slot* s : Field::Slot::all())
        if (auto* bomb = dynamic_cast<Contents::IBomb*>(s->chip())) bombs.push_back(bomb);
    ASSERT_GE(bombs.size(), 2u) << file << " shows bombs";
    const int cells = static_cast<int>(Field::Slot::all().size());
    w.StartWave();
    for (Contents::IBomb* bomb : bombs) bomb->Explode();
    w.session->SetMode(Rules::PlayingMode::Gravity);
    ASSERT_TRUE(w.RunUntilCalm(20)) << file;
    EXPECT_GE(w.session->score, static_cast<int>(bombs.size()))
        << file << ": at least one plain chip per bomb";
    EXPECT_GE(w.RunToRest(30), 0) << file << "\n" << w.Picture();
    EXPECT_EQ(w.CountChips(), cells) << file << "\n" << w.Picture();
}

INSTANTIATE_TEST_SUITE_P(Levels, BombLevelsTest, ::testing::Range(23, 31));

}  // namespace
}  // namespace Kestrov::ContentsTests

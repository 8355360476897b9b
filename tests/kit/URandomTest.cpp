// The seeded generator: its exact sequences (the 32-bit wrap of the state and the 32-bit float
// rounding of every output), keyed queries that leave the state alone, ranges with bounds in either
// order, new seeds and generators, and the shared generator of a world.
//
// The golden values were worked out apart from this code, step by step from the generator's
// definition, with every float rounded to 32 bits.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/World.h"
#include "kit/URandom.h"

using namespace Kestrov;
using Kit::URandom;

namespace {

struct SequenceCase {
    const char* name;
    int32_t seed;
    float values[4];   // Four unkeyed Value calls on a fresh generator.
    int32_t lasts[4];  // The state after each.
};
void PrintTo(const SequenceCase& c, std::ostream* out) { *out << c.name; }

class URandomSequence : public testing::TestWithParam<SequenceCase> {};

}  // namespace

TEST_P(URandomSequence, FollowsTheWrappingStateAndTheFloatRounding) {
    const SequenceCase& c = GetParam();
    URandom random(c.seed);
    EXPECT_EQ(random.seed(), c.seed);
    EXPECT_EQ(random.last(), c.seed);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(random.Value(), c.values[i]) << "call " << i;
        EXPECT_EQ(random.last(), c.lasts[i]) << "call " << i;
    }
    EXPECT_EQ(random.seed(), c.seed);  // The seed never changes.
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, URandomSequence,
    testing::Values(
        // The third value is 2020440 / m, not 2020436 / m: 123 x 651619 + 27035 rounds to a float first.
        SequenceCase{"one",
                     1,
                     {0.034079648554325104f, 0.20009863376617432f, 0.6204350590705872f, 0.3216629922389984f},
                     {27158, 110980, 651619, 2020436}},
        SequenceCase{"negative",
                     -5,
                     {0.006204842124134302f, 0.7714974880218506f, 0.9024940729141235f, 0.014541121199727058f},
                     {26420, 20206, 2512373, 2938948}},
        // a x seed overflows 32 bits and wraps; the negative states give negative remainders.
        SequenceCase{"largest",
                     INT32_MAX,
                     {0.022176645696163177f, 0.7192743420600891f, 0.4624391496181488f, 0.8721663355827332f},
                     {-1430485, -72214, -2342309, -1505940}},
        SequenceCase{"smallest",
                     INT32_MIN,
                     {0.01752869412302971f, 0.14784081280231476f, 0.1761191338300705f, 0.6543129682540894f},
                     {-1430362, -57085, -481442, -573529}},
        SequenceCase{"large",
                     123456789,
                     {0.6668952107429504f, 0.019927596673369408f, 0.4425281286239624f, 0.4226570427417755f},
                     {-1685834, -2171740, -64887, -1441088}}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

TEST(URandom, KeyedQueriesDependOnlyOnSeedAndKeyAndLeaveTheStateAlone) {
    URandom random(1);
    URandom twin(1);
    const float first = random.Value("Level");
    EXPECT_EQ(random.last(), 1);
    EXPECT_EQ(random.Value("Level"), first);
    EXPECT_EQ(random.Range(0, 1000, "Level"), random.Range(0, 1000, "Level"));
    EXPECT_EQ(random.Seed("12"), random.Seed("12"));
    EXPECT_EQ(random.last(), 1);
    // Unkeyed draws go on as if the keyed ones had not happened, and do not change keyed answers.
    EXPECT_EQ(random.Value(), twin.Value());
    EXPECT_EQ(random.Value("Level"), first);
    EXPECT_EQ(twin.Value("Level"), first);
    EXPECT_EQ(random.Value(), twin.Value());
    // The keyed value is the output at the state seed + code of the key: a generator whose seed plus
    // the code of another key lands on the same state answers alike.
    EXPECT_EQ(URandom::GetCode("Level"), URandom::GetCode(std::string("Lev") + "el"));
    const int32_t shifted = 1 + URandom::GetCode("Level") - URandom::GetCode("7");
    EXPECT_EQ(URandom(shifted).Value("7"), first);
    // Keys that differ give (here) different values; different seeds give different keyed values.
    EXPECT_NE(random.Value("1"), random.Value("2"));
    EXPECT_NE(URandom(2).Value("Level"), first);
}

TEST(URandom, FreshGeneratorsAnswerTheDocumentedExamples) {
    EXPECT_EQ(URandom(1).Range(0, 5), 0);
    URandom random(1);
    EXPECT_TRUE(URandom(1).Chance(0.05f));
    EXPECT_FALSE(URandom(1).Chance(0.034f));
    EXPECT_FALSE(URandom(1).Chance(0));
    std::vector<int> draws;
    for (int i = 0; i < 8; ++i) draws.push_back(random.Range(0, 5));
    EXPECT_EQ(draws, (std::vector<int>{0, 1, 3, 1, 3, 3, 4, 2}));
}

struct IntRangeCase {
    const char* name;
    int32_t seed;
    int min;
    int max;
    std::vector<int> expected;  // The first draws of a fresh generator.
};
void PrintTo(const IntRangeCase& c, std::ostream* out) { *out << c.name; }

class URandomIntegerRange : public testing::TestWithParam<IntRangeCase> {};

TEST_P(URandomIntegerRange, GivesTheExactDrawsWithTheBoundsInEitherOrder) {
    const IntRangeCase& c = GetParam();
    URandom forward(c.seed);
    URandom backward(c.seed);
    URandom asRange(c.seed);
    for (size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(forward.Range(c.min, c.max), c.expected[i]) << i;
        EXPECT_EQ(backward.Range(c.max, c.min), c.expected[i]) << i;
        EXPECT_EQ(asRange.Range(Kit::IntRange(c.min, c.max)), c.expected[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, URandomIntegerRange,
    testing::Values(IntRangeCase{"twoToFive", 7, 2, 5, {2, 4, 3, 4, 3, 5, 4, 3, 4, 3}},
                    IntRangeCase{"acrossZero", -1000, -10, 10, {2, 6, 10, 5, -6, -6, 2, -9}},
                    IntRangeCase{"single", 99, 3, 3, {3, 3, 3, 3, 3}}),
    [](const testing::TestParamInfo<IntRangeCase>& info) { return std::string(info.param.name); });

TEST(URandom, IntegerRangesReachBothEndsAndNeverLeaveThem) {
    URandom random(2024);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = random.Range(5, 2);
        ASSERT_GE(v, 2);
        ASSERT_LE(v, 5);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
    // At the edges of the 32-bit range the upper end + 1 does not wrap to the lowest integer (which
    // would turn Range(0, largest) into negative draws), and float rounding of huge bounds never
    // yields a value outside them.
    for (int i = 0; i < 2000; ++i) {
        const int whole = random.Range(0, INT_MAX);
        ASSERT_GE(whole, 0);
        const int top = random.Range(INT_MAX - 3, INT_MAX);
        ASSERT_GE(top, INT_MAX - 3);
        const int bottom = random.Range(INT_MIN, INT_MIN + 3);
        ASSERT_LE(bottom, INT_MIN + 3);
        const int narrow = random.Range(16777217, 16777218);  // Neither bound is a float.
        ASSERT_GE(narrow, 16777217);
        ASSERT_LE(narrow, 16777218);
    }
}

TEST(URandom, FloatRangesGiveTheExactDrawsInTheHalfOpenRangeOfEitherOrder) {
    const std::vector<float> expected = {-1.3265149593353271f, -0.12813842296600342f, -0.7276663780212402f,
                                         1.5294921398162842f};
    URandom forward(3);
    URandom backward(3);
    URandom asRange(3);
    for (float e : expected) {
        EXPECT_EQ(forward.Range(-1.5f, 2.5f), e);
        EXPECT_EQ(backward.Range(2.5f, -1.5f), e);
        EXPECT_EQ(asRange.Range(Kit::FloatRange(2.5f, -1.5f)), e);
    }
    URandom random(5);
    for (int i = 0; i < 2000; ++i) {
        const float v = random.Range(1.0f, 0.25f);
        ASSERT_GE(v, 0.25f);
        ASSERT_LT(v, 1.0f);
        ASSERT_EQ(random.Range(0.5f, 0.5f), 0.5f);
    }
}

TEST(URandom, SeedAndNewRandomDrawFromTheSequence) {
    URandom random(1);
    EXPECT_EQ(random.Seed(), 110980);
    EXPECT_EQ(random.last(), 27158);
    EXPECT_EQ(random.Seed(), 651619);
    EXPECT_EQ(random.last(), 110980);
    // A negative state gives a negative seed (the remainder keeps the dividend's sign).
    URandom negative(-77777777);
    EXPECT_EQ(negative.Seed(), -2801867);
    EXPECT_EQ(negative.last(), -3014733);
    URandom parent(1);
    URandom child = parent.NewRandom();
    EXPECT_EQ(child.seed(), 110980);
    EXPECT_EQ(child.last(), 110980);
    EXPECT_EQ(parent.last(), 27158);
    EXPECT_EQ(URandom(1).NewRandom("Level").seed(), URandom(1).Seed("Level"));
}

TEST(URandom, PicksByIndexAndByWeight) {
    URandom random(11);
    const std::vector<std::string> names = {"a", "b", "c"};
    std::set<std::string> picked;
    for (int i = 0; i < 300; ++i) picked.insert(*random.ValueRange(std::nullopt, names));
    EXPECT_EQ(picked.size(), 3u);
    EXPECT_FALSE(random.ValueRange(std::nullopt, std::vector<int>{}));
    // Zero and negative weights are never picked; no positive weight means nothing.
    const std::vector<URandom::Event<char>> events = {{'x', 0}, {'y', 3}, {'z', -1}, {'w', 1}};
    int ys = 0;
    for (int i = 0; i < 4000; ++i) {
        const char c = *random.ValueByProbability(events);
        ASSERT_TRUE(c == 'y' || c == 'w') << c;
        ys += c == 'y';
    }
    EXPECT_NEAR(ys / 4000.0, 0.75, 0.03);
    EXPECT_FALSE(random.ValueByProbability(std::vector<URandom::Event<char>>{{'x', 0}}));
}

TEST(URandom, TheSharedGeneratorBelongsToTheWorldAndFollowsItsSeed) {
    int32_t sharedSeed = 0;
    int32_t unseeded = 0;
    {
        Engine::World world(77);
        URandom& shared = URandom::main();
        sharedSeed = shared.seed();
        EXPECT_EQ(&URandom::main(), &shared);
        shared.Value();
        EXPECT_NE(URandom::main().last(), sharedSeed);
        unseeded = URandom().seed();  // Drawn from the same world's source, after the shared one.
        EXPECT_NE(unseeded, sharedSeed);
    }
    Engine::World world(77);
    EXPECT_EQ(URandom::main().seed(), sharedSeed);  // Same world seed, same shared sequence, fresh state.
    EXPECT_EQ(URandom::main().last(), sharedSeed);
    EXPECT_EQ(URandom().seed(), unseeded);
}

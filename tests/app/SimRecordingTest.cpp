/*
 * Checks the text form of a recorded run and the progress line, without playing a game. Sample
 * builds one record from a made-up setup and result; the tests write it to text, parse it back,
 * compare it with a changed result, or damage one line and expect a fitting refusal. The progress
 * tests pass counts and times directly, so no clock is involved.
 */
#include <gtest/gtest.h>

#include "app/SimProgress.h"
#include "app/SimRecording.h"

using namespace Kestrov;
using namespace Kestrov::App;

namespace {

// The values are picked to be hard to carry through text: a seed above the signed 64-bit range, a
// negative seed, fractions that need many digits, and a picture with a space inside a row.
SimRecording Sample() {
    SimRunSetup setup;
    setup.level = 12;
    setup.file = "content/levels/012.xml";
    setup.document = "<level number=\"120\"/>";
    setup.platformSeed = 18446744073709551557ull;
    setup.kitSeed = -123456;
    setup.playerSeed = 42;
    setup.ai = SimAI::Random;
    setup.stepSeconds = 1.0 / 60.0;
    setup.acceptOffers = true;
    SimRunResult result;
    result.outcome = SimOutcome::Lose;
    result.stars = 0;
    result.score = 77;
    result.movesUsed = 2;
    result.movesLeft = 0;
    result.gameSeconds = 12.016666666666667;
    result.moves = {{{1, 2}, {2, 2}, 1.2833333333333334}, {{0, 0}, {0, 1}, 2.3}};
    result.picture = "RGB\nY P\n";
    return SimRecording::From(setup, result);
}

TEST(SimRecording, WritesAndReadsBackEveryItemExactly) {
    const SimRecording record = Sample();
    auto read = SimRecording::Parse(record.ToText());
    ASSERT_TRUE(read.ok()) << read.error();
    const SimRecording& back = read.value();
    EXPECT_EQ(back.level, 12);
    EXPECT_EQ(back.file, "content/levels/012.xml");
    EXPECT_EQ(back.documentPrint, SimRecording::Fingerprint("<level number=\"120\"/>"));
    EXPECT_EQ(back.platformSeed, 18446744073709551557ull);
    EXPECT_EQ(back.kitSeed, -123456);
    EXPECT_EQ(back.playerSeed, 42u);
    EXPECT_EQ(back.ai, SimAI::Random);
    // Exact equality on doubles is intended: a replay that used a rounded step or move time would
    // no longer be the same run.
    EXPECT_EQ(back.stepSeconds, 1.0 / 60.0);
    EXPECT_TRUE(back.acceptOffers);
    ASSERT_EQ(back.moves.size(), 2u);
    EXPECT_EQ(back.moves[0].from, (Kit::int2{1, 2}));
    EXPECT_EQ(back.moves[0].to, (Kit::int2{2, 2}));
    EXPECT_EQ(back.moves[0].gameTime, 1.2833333333333334);
    EXPECT_EQ(back.result.outcome, SimOutcome::Lose);
    EXPECT_EQ(back.result.score, 77);
    EXPECT_EQ(back.result.gameSeconds, 12.016666666666667);
    EXPECT_EQ(back.result.picture, "RGB\nY P\n");
    // Writing the parsed record again must give the same text, which also covers items not
    // compared one by one above.
    EXPECT_EQ(back.ToText(), record.ToText());
    EXPECT_TRUE(back.Differences(record.result).empty());
}

TEST(SimRecording, NamesEveryWayAReplayEndedDifferently) {
    const SimRecording record = Sample();
    SimRunResult replayed = record.result;
    replayed.outcome = SimOutcome::Win;
    replayed.score = 80;
    // One cell changes, from a space to Y. Stars and moves stay as recorded, so exactly three
    // differences are expected.
    replayed.picture = "RGB\nYYP\n";
    const auto differences = record.Differences(replayed);
    ASSERT_EQ(differences.size(), 3u);
    EXPECT_EQ(differences[0], "result Win instead of Lose");
    EXPECT_EQ(differences[1], "score 80 instead of 77");
    EXPECT_EQ(differences[2], "the final field differs");
}

struct BrokenRecord {
    std::string change;  // Replaces the line starting with the same key, or is appended.
    std::string message;
};

class SimRecordingBroken : public testing::TestWithParam<BrokenRecord> {};

// Damages one line of a valid text, so the refusal can be traced to that line.
TEST_P(SimRecordingBroken, IsRefusedWithAMessageNamingTheProblem) {
    std::string text = Sample().ToText();
    const std::string& change = GetParam().change;
    // The key is the first word and a space. "step 0" gives "step ", and searching for it behind a
    // line break avoids matches in the middle of a line.
    const std::string key = change.substr(0, change.find(' ')) + " ";
    const size_t at = text.find("\n" + key);
    if (change == "header") {
        text.replace(0, text.find('\n'), "something else");
    } else if (at != std::string::npos) {
        // Replaces the text between the two line breaks and keeps both. Where a key occurs more
        // than once, as with the moves, the first such line is changed.
        const size_t end = text.find('\n', at + 1);
        text.replace(at + 1, end - at - 1, change);
    } else {
        // A key that the text does not have, such as "colour", becomes an extra line at the end.
        text += change + "\n";
    }
    auto read = SimRecording::Parse(text);
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().find(GetParam().message), std::string::npos) << read.error();
}

INSTANTIATE_TEST_SUITE_P(Table, SimRecordingBroken,
                         testing::Values(BrokenRecord{"header", "not a simulator record"},
                                         BrokenRecord{"seeds 1 2", "expected three seeds"},
                                         BrokenRecord{"move 1 2 3 x 4",
                                                      "a move needs four cell coordinates and a game time"},
                                         BrokenRecord{"ai clever", "unknown player \"clever\""},
                                         BrokenRecord{"result Draw", "unknown result \"Draw\""},
                                         BrokenRecord{"step 0", "the step must be positive"},
                                         BrokenRecord{"document zz", "not hexadecimal"},
                                         BrokenRecord{"picture 9", "fewer lines than it announces"},
                                         BrokenRecord{"colour red", "unknown item \"colour\""}));

// The numbers are padded with zeros to three and five digits, so sorting by text agrees with
// sorting by number as long as they fit these widths.
TEST(SimRecording, FileNamesSortByLevelThenRun) {
    EXPECT_EQ(SimRecording::FileName(3, 17), "level003-run00017.txt");
    EXPECT_LT(SimRecording::FileName(3, 99999), SimRecording::FileName(4, 0));
}

TEST(SimProgress, ShowsRunsDoneAndTheTimeLeft) {
    // With no run done there is no speed to estimate from, so no time is shown.
    EXPECT_EQ(SimProgress::Line(0, 100, 0, 10), "[          ] 0/100 runs");
    // 25 runs in 10 s leave 75 runs at 2.5 a second, which is 30 s. A quarter of the 10 cells is
    // 2.5, rounded down to 2 marks.
    EXPECT_EQ(SimProgress::Line(25, 100, 10, 10), "[##        ] 25/100 runs, 30 s left");
    // 10 runs in 20 s are 2 s a run, so the 90 left take 180 s, written in minutes with two digits
    // for the seconds.
    EXPECT_EQ(SimProgress::Line(10, 100, 20, 10), "[#         ] 10/100 runs, 3 min 00 s left");
    EXPECT_EQ(SimProgress::Line(100, 100, 50, 10), "[##########] 100/100 runs");
    // Not on a terminal: nothing is drawn.
    EXPECT_FALSE(SimProgress(nullptr).enabled());
}

}  // namespace

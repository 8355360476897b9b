/*
 * Drives the level rule through whole games and single moves and checks the order of the playing
 * modes it announces, along with the pages, coins, lives and statistics that result. A typical
 * test notes how many modes were announced, drags a chip, waits until the rule is back in Wait or
 * the level has ended, and compares the modes added since. Settings, scripted answers and extra
 * reactions are put in place before the start, because the rule may use them as soon as the level
 * runs.
 */
#include <gtest/gtest.h>

#include "rules/RuleTestWorld.h"

using namespace Kestrov;
using namespace Kestrov::RuleTests;
using Kit::int2;
using Kit::Side;
using Rules::PlayingMode;

namespace {

// Six chips are exactly two matches of three, so a single move with one cascade can reach this
// goal.
const char* kCollectSix = "<goal type=\"CollectSimpleChip\"><param name=\"count\" value=\"6\"/></goal>";

// Copies the modes announced from index from onwards, so the result stays valid while the rule
// goes on announcing. The index must not exceed the current size.
std::vector<PlayingMode> Since(const RuleTestWorld& t, size_t from) {
    return std::vector<PlayingMode>(t.announced.begin() + static_cast<long>(from), t.announced.end());
}

// A reaction that asks to run again once, after the field settled, then completes.
class RepeatOnce : public Rules::Reaction {
public:
    // Borrowed from the test, which reads the count after the reaction is done.
    int* runs;
    explicit RepeatOnce(int* counter) : runs(counter) {}
    int GetPriority() const override { return 0; }
    Rules::ReactionType GetReactionType() const override { return Rules::ReactionType::Match; }
    Engine::Task<Rules::ReactionResult> React() override {
        // Counted before the wait, so the result below depends on the number of this run: the
        // first sees 1 and asks for gravity and a repeat, the second sees 2 and completes.
        ++*runs;
        co_await Engine::WaitFrame{};
        co_return *runs == 1 ? Rules::ReactionResult::GravityAndRepeate : Rules::ReactionResult::Complete;
    }
};

}  // namespace

TEST(LevelRule, EveryMoveOfACatalogueLevelRunsTheWholeCycleBackToWait) {
    RuleTestWorld t;
    t.StartCatalogue(1);
    bool cascade = false;
    for (int move = 0; move < 40 && !t.Ended(); ++move) {
        const size_t from = t.announced.size();
        ASSERT_TRUE(t.PlayBestMove());
        t.WaitForPlayer();
        const auto modes = Since(t, from);
        // Guards front() and the indexing below against a move that announced too little.
        ASSERT_GE(modes.size(), 7u);
        EXPECT_EQ(modes.front(), PlayingMode::Matching);
        size_t i = 0;
        int gravity = 0;
        // Matching, then Gravity and Matching by turns while cascades continue.
        while (i + 1 < modes.size() && modes[i] == PlayingMode::Matching &&
               modes[i + 1] == PlayingMode::Gravity) {
            // Each pass takes one Matching and Gravity pair. For Matching, Gravity, Matching,
            // Gravity, Matching the index goes 0, 2, 4 and gravity ends at 2, which is a cascade.
            ++gravity;
            i += 2;
            ASSERT_EQ(modes[i], PlayingMode::Matching);
        }
        EXPECT_GE(gravity, 1);
        cascade = cascade || gravity > 1;
        // Starts behind the last Matching, the pass that found nothing more, so the tail has the
        // same length however long the cascade was.
        const std::vector<PlayingMode> tail(modes.begin() + static_cast<long>(i) + 1, modes.end());
        if (t.Ended()) {
            EXPECT_EQ(tail, (std::vector<PlayingMode>{PlayingMode::Reaction, PlayingMode::Shuffle,
                                                      PlayingMode::TargetChecking, PlayingMode::Bonus,
                                                      PlayingMode::YouWin}));
        } else {
            EXPECT_EQ(tail, (std::vector<PlayingMode>{PlayingMode::Reaction, PlayingMode::Shuffle,
                                                      PlayingMode::TargetChecking,
                                                      PlayingMode::ResourceChecking, PlayingMode::Wait}));
        }
    }
    EXPECT_TRUE(t.Ended());
    // Without this the loop could pass on a game of single matches and never try the repeated
    // Gravity and Matching.
    EXPECT_TRUE(cascade) << "no move of the game cascaded";
}

TEST(LevelRule, ACascadeReturnsToGravityUntilAMatchingPassFindsNothing) {
    RuleTestWorld t;
    // The red chip moves down into R . R; the two greens above then fall onto the green below.
    t.Start(PictureLevel({".G..", ".R..", "RGRB", "BGBY"}, 20, kCollectSix, false));
    const size_t from = t.announced.size();
    // Column 1, row 2 counted from the bottom is the red chip. Swapped with the green below it, it
    // completes the row of three reds; once they are gone, three greens stand in column 1.
    t.Drag({1, 2}, Side::Bottom);
    ASSERT_TRUE(t.world.RunUntil([&] { return t.Ended(); }, 30));
    EXPECT_EQ(Since(t, from),
              (std::vector<PlayingMode>{PlayingMode::Matching, PlayingMode::Gravity, PlayingMode::Matching,
                                        PlayingMode::Gravity, PlayingMode::Matching, PlayingMode::Reaction,
                                        PlayingMode::Shuffle, PlayingMode::TargetChecking, PlayingMode::Bonus,
                                        PlayingMode::YouWin}));
    // Three reds and three greens, one point for each chip.
    EXPECT_EQ(t.session->GetScore(), 6);
    EXPECT_EQ(t.pages->shown().back(), "YouWin");
    EXPECT_EQ(std::count(t.pages->shown().begin(), t.pages->shown().end(), "TargetIsReached"), 1);
}

TEST(LevelRule, ACatalogueLevelIsLostWhenTheMovesRunOutWithoutAnOffer) {
    RuleTestWorld t;
    t.StartCatalogue(12, [](Session::SessionInfo& session, Rules::MatchThreeSwapRule& rule) {
        // Both values are changed before play begins: two moves are too few for this level's goal,
        // and with no moves to offer the rule has to go straight to the loss.
        session.design().movesCount = 2;
        rule.movesOfferCount = 0;
    });
    for (int move = 0; move < 2; ++move) {
        ASSERT_TRUE(t.PlayBestMove());
        t.WaitForPlayer();
    }
    ASSERT_TRUE(t.world.RunUntil([&] { return t.Ended(); }, 30));
    EXPECT_EQ(t.pages->GetCurrentPage(), "YouLose");
    EXPECT_TRUE(t.answerer->asked.empty()) << "no offer without offered moves";
    const auto& statistic = t.user->sessions[12];
    EXPECT_EQ(statistic.failedCount, 1);
    EXPECT_EQ(statistic.totalCount, 1);
    EXPECT_EQ(statistic.successedCount, 0);
    // A loss costs one life of the five that a won level leaves untouched.
    EXPECT_EQ((*t.user)[Profile::ItemID::life], 4);
    EXPECT_EQ(t.presentation->sounds.back(), "YouLose");
    EXPECT_FALSE(t.world.preferences().HasKey("lastSession"));
}

// Both cases spend the only move of the level, which brings up the offer. Answer 0 picks the first
// button, continue, and answer 1 the second, break.
TEST(LevelRule, TheExtraMovesOfferIsBoughtWithCoinsOrRefused) {
    struct Case {
        const char* name;
        int coins;
        std::deque<int> answers;
        int movesAfter;
        int coinsAfter;
        bool lost;
    };
    // Buying takes 10 of the 25 coins and turns the 0 moves left into 5; refusing leaves both
    // numbers alone and loses the level.
    const std::vector<Case> cases = {
        {"bought", 25, {0}, 5, 15, false},
        {"refused", 25, {1}, 0, 25, true},
    };
    for (const auto& c : cases) {
        RuleTestWorld t;
        (*t.user)[Profile::ItemID::coin] = c.coins;
        t.answerer->script = c.answers;
        t.Start(PictureLevel({"GBGYB", "RRGRB", "BGYBG", "YBGGY"}, 1));
        // Moves the green at column 2 of the row RRGRB to the right, so the red from column 3
        // takes its place and the row begins with three reds. The other tests on this board use
        // the same drag as a sure match.
        t.Drag({2, 2}, Side::Right);
        t.WaitForPlayer();
        if (c.lost) {
            ASSERT_TRUE(t.world.RunUntil([&] { return t.Ended(); }, 30)) << c.name;
        }
        ASSERT_EQ(t.answerer->asked.size(), 1u) << c.name;
        const auto& asked = t.answerer->asked.front();
        EXPECT_EQ(asked.title, "no-more-moves/title");
        EXPECT_EQ(asked.answers, (std::vector<std::string>{"no-more-moves/continue", "no-more-moves/break"}));
        EXPECT_EQ(t.session->GetMovesCount(), c.movesAfter) << c.name;
        EXPECT_EQ((*t.user)[Profile::ItemID::coin], c.coinsAfter) << c.name;
        EXPECT_EQ(t.Ended(), c.lost) << c.name;
        if (!c.lost) {
            EXPECT_EQ(t.Mode(), PlayingMode::Wait);
            EXPECT_EQ(t.rule->eachMoveReaction, 5) << "moves already spent do not react again";
        }
    }
}

TEST(LevelRule, AnOfferWithoutEnoughCoinsOpensTheStoreAndAsksAgain) {
    RuleTestWorld t;
    (*t.user)[Profile::ItemID::coin] = 3;
    // One answer for the first offer only. With 3 coins against a price of 10 it leads to the
    // store, and the second offer needs an answer of its own further down.
    t.answerer->script = {0};
    t.Start(PictureLevel({"GBGYB", "RRGRB", "BGYBG", "YBGGY"}, 1));
    t.Drag({2, 2}, Side::Right);
    ASSERT_TRUE(t.world.RunUntil([&] { return t.pages->GetCurrentPage() == "Store"; }, 30));
    // Time spent on the store page, to show that the offer does not return while the player is
    // still there.
    t.world.RunFrames(10);
    EXPECT_EQ(t.answerer->asked.size(), 1u) << "asked again only once the field is back";
    (*t.user)[Profile::ItemID::coin] = 30;  // Bought in the store.
    t.answerer->script = {0};
    // Going back to the field is what lets the rule ask again, so the coins and the next answer
    // have to be ready before this call.
    t.pages->ShowPage("Field");
    t.WaitForPlayer();
    EXPECT_EQ(t.answerer->asked.size(), 2u);
    EXPECT_EQ(t.session->GetMovesCount(), 5);
    // 30 coins less the price of 10; the failed first attempt took nothing.
    EXPECT_EQ((*t.user)[Profile::ItemID::coin], 20);
}

// Interrupts a move halfway, while the rule is in Gravity, and tries to force an ending. The
// refused calls must not disturb the move, which still runs to Wait, where Fail is accepted.
TEST(LevelRule, SetModeOutsideWaitLogsTheErrorAndChangesNothing) {
    RuleTestWorld t;
    std::vector<std::string> errors;
    auto listener = t.world.log().Subscribe([&](Engine::LogType type, const std::string& text) {
        if (type == Engine::LogType::Error) errors.push_back(text);
    });
    t.Start(PictureLevel({"GBGYB", "RRGRB", "BGYBG", "YBGGY"}, 5));
    t.Drag({2, 2}, Side::Right);
    ASSERT_TRUE(t.world.RunUntil([&] { return t.Mode() == PlayingMode::Gravity; }, 10));
    t.rule->SetMode(PlayingMode::YouWin);
    EXPECT_EQ(t.Mode(), PlayingMode::Gravity);
    // Compares the whole list, so the refused call must have logged exactly one error and the
    // level start and the drag none.
    EXPECT_EQ(errors, std::vector<std::string>{"You can change playing mode only when current mode is Wait"});
    t.rule->Complete();  // Ignored outside Wait too.
    t.WaitForPlayer();
    EXPECT_EQ(t.Mode(), PlayingMode::Wait);
    t.rule->Fail();
    ASSERT_TRUE(t.world.RunUntil([&] { return t.Ended(); }, 10));
    EXPECT_EQ(t.pages->GetCurrentPage(), "YouLose");
    // The listener writes into a local vector that is destroyed before the world, so it is cut off
    // while the vector still exists.
    listener.Disconnect();
}

TEST(LevelRule, AReactionThatAsksToRepeatRunsAgainAfterTheFieldSettles) {
    RuleTestWorld t;
    int runs = 0;
    // Added before the start, so that this level's rule finds it in the catalogue. The factory
    // hands every reaction it makes the same counter.
    Rules::Reaction::catalogue().push_back([&runs] { return std::make_unique<RepeatOnce>(&runs); });
    t.Start(PictureLevel({"GBGYB", "RRGRB", "BGYBG", "YBGGY"}, 5));
    EXPECT_EQ(runs, 0) << "match reactions are queued when the rule waits";
    const size_t from = t.announced.size();
    t.Drag({2, 2}, Side::Right);
    t.WaitForPlayer();
    // One run that asked to repeat and one that completed; the last Reaction mode finds the queue
    // empty and runs nothing.
    EXPECT_EQ(runs, 2);
    const auto modes = Since(t, from);
    // Reaction (repeat) -> Gravity -> Matching -> Reaction (complete) -> Reaction (queue empty) -> Shuffle.
    auto first = std::find(modes.begin(), modes.end(), PlayingMode::Reaction);
    ASSERT_NE(first, modes.end());
    EXPECT_EQ(std::vector<PlayingMode>(first, modes.end()),
              (std::vector<PlayingMode>{PlayingMode::Reaction, PlayingMode::Gravity, PlayingMode::Matching,
                                        PlayingMode::Reaction, PlayingMode::Reaction, PlayingMode::Shuffle,
                                        PlayingMode::TargetChecking, PlayingMode::ResourceChecking,
                                        PlayingMode::Wait}));
}

// Two by two slots have no room for a line of three, so no order of the chips can give a move. The
// shuffle has to give up and report false instead of trying forever.
TEST(LevelRule, AFieldThatCannotHaveAMoveIsNotReshuffledIntoOne) {
    RuleTestWorld t;
    t.Build(PictureLevel({"RG", "BY"}, 5, "", false));
    const std::string picture = t.Picture();
    EXPECT_FALSE(t.rule->IsThereAnyMoves());
    EXPECT_FALSE(t.rule->Shuffle(true));
    int chips = 0;
    for (Field::Slot* slot : Field::Slot::all()) chips += slot->chip() != nullptr;
    EXPECT_EQ(chips, 4) << "the last order stays on the field";
}

// No swap helps in two equal rows of RGR, but an order such as RRG over GRR has a move: swapping
// the last column makes the upper row all red.
TEST(LevelRule, AStuckStartIsReshuffledAtOnceWithALogLine) {
    RuleTestWorld t;
    std::vector<std::string> lines;
    auto listener =
        t.world.log().Subscribe([&](Engine::LogType, const std::string& text) { lines.push_back(text); });
    // Four reds and two greens: no move where they stand, but other orders have one.
    t.Start(PictureLevel({"RGR", "RGR"}, 5, kCollectSix, false));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "There is no any moves"), lines.end());
    EXPECT_TRUE(t.rule->IsThereAnyMoves()) << t.Picture();
    // The new order must offer a move without already holding a finished match.
    EXPECT_FALSE(t.rule->IsThereAnySolutions());
    listener.Disconnect();
}

/*
 * Checks how label templates turn words in braces into live values. The fixture creates a label
 * with its masks, and the tests plug functions into the current UI sources to supply scores,
 * timers and item counts. A label writes its text when activated and again on a refresh event or
 * its own delay. The remaining tests call the word, reference and timer helpers directly, without
 * a label.
 */
#include <gtest/gtest.h>

#include "engine/TextLabel.h"
#include "engine/World.h"
#include "ui/DinaLabel.h"
#include "ui/Reference.h"
#include "ui/UISources.h"

using namespace Kestrov;
using UI::DinaLabel;
using UI::UISources;

namespace {

class DinaLabelTest : public ::testing::Test {
protected:
    // Text and masks are set while the object is inactive, so the first text appears on
    // activation. text_ follows the label made last, and Shown() reads that one.
    DinaLabel* Label(const std::string& text, std::vector<DinaLabel::Mask> masks) {
        auto* object = Engine::GameObject::Create("Label");
        object->SetActive(false);
        text_ = object->AddComponent<Engine::TextLabel>();
        auto* label = object->AddComponent<DinaLabel>();
        label->text = text;
        label->masks = std::move(masks);
        object->SetActive(true);
        return label;
    }
    const std::string& Shown() const { return text_->text; }

    Engine::World world{3};
    Engine::TextLabel* text_ = nullptr;
};

TEST_F(DinaLabelTest, WordsWhoseSourcesDoNotExistReadAsDots) {
    Label("Level {CurrentLevel}, {CurrentMoves} moves, {LifeTimer}",
          {{"CurrentLevel"}, {"CurrentMoves"}, {"LifeTimer"}});
    EXPECT_EQ(Shown(), "Level ..., ... moves, ...");
}

TEST_F(DinaLabelTest, ReplacesEveryOccurrenceAndRefreshesWhenValuesChange) {
    int score = 120;
    // The score is captured by reference, so changing the variable changes the source. The label
    // still shows the old value until it refreshes.
    UISources::current().session = [&score]() -> std::optional<UISources::SessionView> {
        UISources::SessionView view;
        view.score = score;
        view.movesLeft = 7;
        return view;
    };
    auto* label =
        Label("{CurrentScore}/{CurrentScore} in {CurrentMoves}", {{"CurrentScore"}, {"CurrentMoves"}});
    EXPECT_EQ(Shown(), "120/120 in 7");
    score = 450;
    UISources::current().onRefresh.Invoke();
    EXPECT_EQ(Shown(), "450/450 in 7");
    // The revision reveals a write even when the text stays equal, which comparing strings could
    // not.
    const int revision = text_->revision();
    label->Refresh();
    EXPECT_EQ(text_->revision(), revision) << "an unchanged text is not rewritten";
}

TEST_F(DinaLabelTest, ATemplateWithoutBracesIsWrittenUnchanged) {
    Label("Just words", {{"CurrentScore"}});
    EXPECT_EQ(Shown(), "Just words");
}

TEST_F(DinaLabelTest, RefreshesOnItsRealTimeDelay) {
    // 3725 s = 1 x 3600 + 2 x 60 + 5, shown as 01:02:05.
    double remaining = 3725;
    UISources::current().lifeTimerSeconds = [&remaining]() -> std::optional<double> { return remaining; };
    auto* label = Label("{LifeTimer}", {{"LifeTimer"}});
    EXPECT_EQ(Shown(), "01:02:05");
    label->update = true;
    label->delay = 1;
    // Starts the delay from now. 30 frames are 0.5 s, and 31 more make about 1.02 s, just past the
    // delay of 1.
    label->lastTime = world.clock().realtimeSinceStartup();
    remaining = 59.9;
    world.RunFrames(30);  // Half a second: not yet.
    EXPECT_EQ(Shown(), "01:02:05");
    world.RunFrames(31);
    EXPECT_EQ(Shown(), "00:00:59");
}

struct ItemCase {
    const char* mask;
    const char* shown;
};
class ItemWords : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ItemWords, NameAnInventoryItem) {
    Engine::World world(1);
    UISources::current().itemCount = [](const std::string& item) -> Engine::Result<int> {
        if (item == "life") return 4;
        if (item == "coin") return 250;
        return Engine::Error{"no item " + item};
    };
    EXPECT_EQ(DinaLabel::ItemWord(GetParam().mask), GetParam().shown);
}

// A well-formed word whose item the source rejects reads {WrongKey}. A missing "item:" prefix or
// an empty item name reads {N/A}.
INSTANTIATE_TEST_SUITE_P(Masks, ItemWords,
                         ::testing::Values(ItemCase{"item:life", "4"}, ItemCase{"item:coin", "250"},
                                           ItemCase{"item:dragon", "{WrongKey}"},
                                           ItemCase{"thing:life", "{N/A}"}, ItemCase{"item", "{N/A}"},
                                           ItemCase{"item:", "{N/A}"}));

TEST(Reference, ValuesReadZeroWithoutSourcesAndExtraLivesNeverGoBelowZero) {
    Engine::World world(1);
    EXPECT_EQ(UI::Reference::Get("ExtraLifes"), 0);
    EXPECT_EQ(UI::Reference::Get("No Such Key"), 0);
    int lives = 3;
    UISources::current().itemCount = [&lives](const std::string& item) -> Engine::Result<int> {
        return item == "life" ? lives : 5;
    };
    EXPECT_EQ(UI::Reference::Get("ExtraLifes"), 0);
    // Lives count as extra beyond five: 8 gives 3, while 3 would give -2 and reads 0.
    lives = 8;
    EXPECT_EQ(UI::Reference::Get("ExtraLifes"), 3);
    UISources::current().readyRewardedAds = []() -> std::optional<int> { return 2; };
    EXPECT_EQ(UI::Reference::Get("Ready Rewarded Ad"), 2);
}

// Fractions are cut off, not rounded, and negative times read as zero. Hours do not roll over into
// days: 36 x 3600 + 61 s is 36:01:01.
TEST(DinaLabelTimer, WritesWholeHoursMinutesAndSeconds) {
    EXPECT_EQ(DinaLabel::FormatTimer(0), "00:00:00");
    EXPECT_EQ(DinaLabel::FormatTimer(59.99), "00:00:59");
    EXPECT_EQ(DinaLabel::FormatTimer(36 * 3600 + 61), "36:01:01");
    EXPECT_EQ(DinaLabel::FormatTimer(-5), "00:00:00");
}

}  // namespace

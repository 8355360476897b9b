/*
 * Checks the score widgets by moving a pretend session's score and stars and reading back what the
 * widgets put on labels, sprites and object transforms. The widgets get their data through
 * callbacks in UISources, which the fixture fills with lambdas over its own fields, so a changed
 * field is seen at the next read. A test builds an object inactive, adds components, sets their
 * fields and only then activates it. After that, the counter and the bar need world frames to
 * follow the score, while the stars and notches work out their state when enabled, on Refresh or
 * on a star announcement.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/AnimationPlayer.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/World.h"
#include "ui/ScoreBar.h"
#include "ui/ScoreBarNotch.h"
#include "ui/ScoreBarStar.h"
#include "ui/ScoreCounter.h"
#include "ui/ScoreStar.h"
#include "ui/ScoreStarFromMemory.h"
#include "ui/StarImageActivator.h"
#include "ui/UISources.h"

using namespace Kestrov;
using UI::StarType;
using UI::UISources;

namespace {

// A session with thresholds 100 / 200 / 300; the test moves its score and stars.
class ScoreDisplayTest : public ::testing::Test {
protected:
    // The session lambda captures the fixture and builds a new view at each call, so it returns
    // the present score and stars, not those at set-up. The design has the same three thresholds
    // as the session, so a widget reaches the same verdict from either source.
    void SetUp() override {
        UISources::current().session = [this]() -> std::optional<UISources::SessionView> {
            UISources::SessionView view;
            view.score = score;
            view.stars = stars;
            view.firstStarScore = 100;
            view.secondStarScore = 200;
            view.thirdStarScore = 300;
            return view;
        };
        UISources::current().selectedDesign = []() -> std::optional<UISources::DesignView> {
            return UISources::DesignView{4, 100, 200, 300};
        };
    }
    Engine::GameObject* Object(const std::string& name, Engine::GameObject* parent = nullptr) {
        auto* o = Engine::GameObject::Create(name, parent);
        // Off until the test has added components and set their fields. Activated earlier, a
        // widget that evaluates itself on enabling would run with default values.
        o->SetActive(false);
        return o;
    }

    Engine::World world{2};
    int score = 0;
    int stars = 0;
};

TEST_F(ScoreDisplayTest, TheCounterTakesAboutThreeSecondsToTheThirdStarAndKeepsCounting) {
    auto* o = Object("Score");
    auto* label = o->AddComponent<Engine::TextLabel>();
    auto* counter = o->AddComponent<UI::ScoreCounter>();
    o->SetActive(true);
    score = 600;
    world.RunFrames(60);  // One second: 0.3 x 300 = 90 points.
    EXPECT_NEAR(counter->current, 90, 2);
    // At 90 points a second, 600 points take about 6.7 seconds. With the first second this makes
    // seven, enough for 630, so the exact "600" also proves that the counter stops at the score
    // and doesn't run past it.
    world.RunFrames(6 * 60);
    EXPECT_EQ(label->text, "600");
}

TEST_F(ScoreDisplayTest, TheCounterUsesRealTimeWhileThePageStopsTheGame) {
    auto* o = Object("Score");
    o->AddComponent<Engine::TextLabel>();
    auto* counter = o->AddComponent<UI::ScoreCounter>();
    o->SetActive(true);
    world.clock().SetTimeScale(0);
    score = 300;
    world.RunFrames(60);
    // One real second at 90 points a second gives about 90. A counter driven by the scaled clock
    // would still be at 0.
    EXPECT_GT(counter->current, 80);
}

TEST_F(ScoreDisplayTest, TheBarFillsAndAnnouncesOnlyTheNewHighestStarOnce) {
    auto* o = Object("Bar");
    auto* sprite = o->AddComponent<Engine::Sprite>();
    o->AddComponent<UI::ScoreBar>();
    std::vector<StarType> announced;
    // The handler writes to a local vector by reference, so it has to be disconnected before the
    // test returns; the signal is reached through a static function and is not tied to this bar.
    auto connection = UI::ScoreBar::onStarGet().Connect([&](StarType s) { announced.push_back(s); });
    o->SetActive(true);
    score = 150;
    stars = 1;
    world.Frame();
    // The third threshold is the full bar: 150 / 300 = 0.5.
    EXPECT_FLOAT_EQ(sprite->fillAmount, 0.5f);
    score = 250;
    stars = 2;
    // Three frames at an unchanged score: the second star must be announced in the first of them
    // and not repeated in the other two.
    world.RunFrames(3);
    score = 999;
    stars = 3;
    world.Frame();
    // The fill is not clamped: 999 / 300 gives 3.33.
    EXPECT_GT(sprite->fillAmount, 1.0f) << "above the third star the picture is simply full";
    EXPECT_EQ(announced, (std::vector<StarType>{StarType::First, StarType::Second, StarType::Third}));
    connection.Disconnect();
}

TEST_F(ScoreDisplayTest, TwoThresholdsInOneMoveAnnounceTheHigherStar) {
    auto* o = Object("Bar");
    o->AddComponent<Engine::Sprite>();
    o->AddComponent<UI::ScoreBar>();
    std::vector<StarType> announced;
    auto connection = UI::ScoreBar::onStarGet().Connect([&](StarType s) { announced.push_back(s); });
    o->SetActive(true);
    score = 250;
    stars = 2;
    // The score jumps from 0 to 250, past both 100 and 200. The second frame would reveal a late
    // announcement of the first star or a repeat of the second.
    world.RunFrames(2);
    EXPECT_EQ(announced, std::vector<StarType>{StarType::Second});
    connection.Disconnect();
}

TEST_F(ScoreDisplayTest, NotchesSitOnTheCircleClockwiseFromTheTop) {
    auto* bar = Object("Bar");
    // A 2 x 2 sprite gives the circle its radius of 1. The size is set before activation because
    // the notches place themselves from it when enabled; no frame runs in this test.
    bar->AddComponent<Engine::Sprite>()->size = {2, 2};
    auto* first = Object("First", bar);
    first->AddComponent<UI::ScoreBarNotch>()->star = StarType::First;
    auto* third = Object("Third", bar);
    third->AddComponent<UI::ScoreBarNotch>()->star = StarType::Third;
    bar->SetActive(true);
    first->SetActive(true);
    third->SetActive(true);
    // 100 of 300: a third of a turn clockwise from the top, radius 1 x 0.95.
    EXPECT_NEAR(first->localPosition.x, 0.95f * std::sin(2.0943951f), 1e-4);
    // The angle is 100 / 300 x 2 pi = 2.0944. Sine gives x and cosine gives y, so angle 0 is the
    // top and growing angles go clockwise: the notch lands near (0.82, -0.475), to the lower
    // right.
    EXPECT_NEAR(first->localPosition.y, 0.95f * std::cos(2.0943951f), 1e-4);
    // 300 of 300 is a whole turn, which brings the third notch back to the top.
    EXPECT_NEAR(third->localPosition.x, 0, 1e-4);
    EXPECT_NEAR(third->localPosition.y, 0.95f, 1e-4);
}

TEST_F(ScoreDisplayTest, ABarStarLightsUpWhenItsStarIsAnnounced) {
    auto* o = Object("Star2");
    o->AddComponent<Engine::Sprite>();
    auto* star = o->AddComponent<UI::ScoreBarStar>();
    star->starType = StarType::Second;
    o->SetActive(true);
    EXPECT_EQ(o->localScale.x, 0) << "hidden when enabled";
    // The signal is raised by hand, so no ScoreBar is needed. An announcement for another star
    // must leave this one unlit.
    UI::ScoreBar::onStarGet().Invoke(StarType::First);
    EXPECT_FALSE(star->filled);
    UI::ScoreBar::onStarGet().Invoke(StarType::Second);
    EXPECT_TRUE(star->filled);
    EXPECT_EQ(o->localScale.x, 1);
}

// Only the score is set here and the stars field stays 0, so the lit stars must come from
// comparing the score with the thresholds. A score equal to a threshold counts: 200 lights two
// stars.
TEST_F(ScoreDisplayTest, StarsAreLitByThresholdAndAScoreAboveTheThirdLightsAll) {
    auto* o = Object("Stars");
    auto* stars3 = o->AddComponent<UI::ScoreStar>();
    Engine::GameObject* s[3];
    for (int i = 0; i < 3; ++i) s[i] = Engine::GameObject::Create("S" + std::to_string(i), o);
    stars3->star1 = s[0];
    stars3->star2 = s[1];
    stars3->star3 = s[2];
    score = 200;
    o->SetActive(true);
    EXPECT_TRUE(s[0]->activeSelf());
    EXPECT_TRUE(s[1]->activeSelf());
    EXPECT_FALSE(s[2]->activeSelf());
    score = 5000;
    // Enabling evaluates the score once; a later change needs this call.
    stars3->Refresh();
    EXPECT_TRUE(s[2]->activeSelf());
}

TEST_F(ScoreDisplayTest, TheBestResultOfALevelPicksItsPicture) {
    int best = 0;
    // Only level 4 has a design. Any other level yields nullopt, which the widget has to survive.
    UISources::current().designOfLevel = [](int level) -> std::optional<UISources::DesignView> {
        if (level != 4) return std::nullopt;
        return UISources::DesignView{4, 100, 200, 300};
    };
    UISources::current().bestScore = [&best](int) { return best; };
    auto* o = Object("Best");
    auto* picture = o->AddComponent<Engine::Sprite>();
    auto* memory = o->AddComponent<UI::ScoreStarFromMemory>();
    memory->level = 4;
    o->SetActive(true);
    EXPECT_FALSE(picture->enabled()) << "no stars: hidden";
    // Values on both sides of a threshold: 120 has passed only 100, 299 is one point short of the
    // third star, and 300 reaches it exactly.
    for (auto [points, image] : {std::pair{120, "Stars1"}, {299, "Stars2"}, {300, "Stars3"}}) {
        best = points;
        memory->Refresh();
        EXPECT_TRUE(picture->enabled());
        EXPECT_EQ(picture->image, image);
    }
    memory->level = 9;  // No such design.
    // The best score is still 300 here, since its lambda ignores the level. Zero stars therefore
    // comes from the absent design and not from a low score.
    EXPECT_EQ(memory->CountStars(), 0);
}

TEST_F(ScoreDisplayTest, AStarImageShowsOnlyOnceItsStarIsReached) {
    int best = 0;
    // Other levels report 0, so a star that asks about a level other than the selected one would
    // stay hidden and fail the case with 250 points.
    UISources::current().bestScore = [&best](int level) { return level == 4 ? best : 0; };
    // One star image with the source it reads, the points in that source and whether the picture
    // should then be visible.
    struct Case {
        StarType star;
        bool fromSession;
        int points;
        bool shown;
    };
    const Case cases[] = {
        {StarType::First, true, 99, false},   {StarType::First, true, 100, true},
        {StarType::Second, true, 199, false}, {StarType::Second, true, 200, true},
        {StarType::Third, true, 299, false},  {StarType::Third, true, 1000, true},
        {StarType::None, true, 0, true},  // No threshold: always reached.
        {StarType::Second, false, 250, true}, {StarType::Third, false, 250, false},
        {StarType::First, false, 0, false},
    };
    for (const Case& c : cases) {
        // The last digit tells the source, 1 for the session and 0 for the best score; the digits
        // before it are the star's enum value. Cases that differ only in points share a trace.
        SCOPED_TRACE(static_cast<int>(c.star) * 10 + c.fromSession);
        auto* o = Object("Star");
        auto* picture = o->AddComponent<Engine::Sprite>();
        auto* star = o->AddComponent<UI::StarImageActivator>();
        star->starType = c.star;
        star->fromCurrentScore = c.fromSession;
        // The session's score or the best score on the selected level (4), whichever the star reads.
        score = c.fromSession ? c.points : 0;
        // The source not under test is held at 0, so a star that reads the wrong one fails: with
        // 250 as the best score, the second star can show only if it ignores the session's 0.
        best = c.fromSession ? 0 : c.points;
        o->SetActive(true);
        EXPECT_EQ(picture->enabled(), c.shown);
        Engine::GameObject::Destroy(o);
    }
    // Checked again when enabled: a better score shows a hidden star.
    auto* o = Object("Again");
    // The source flag keeps its default here, and the star follows the session's score.
    auto* picture = o->AddComponent<Engine::Sprite>();
    o->AddComponent<UI::StarImageActivator>()->starType = StarType::Third;
    score = 10;
    o->SetActive(true);
    EXPECT_FALSE(picture->enabled());
    o->SetActive(false);
    score = 300;
    o->SetActive(true);
    EXPECT_TRUE(picture->enabled());
    // Nothing to tell by: no session, no star.
    UISources::current().session = nullptr;
    // The score is still 300, enough for the third star, so only the missing session can hide the
    // picture. Switching off and on makes the star check again.
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_FALSE(picture->enabled());
}

}  // namespace

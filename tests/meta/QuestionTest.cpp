/*
 * Checks how a question opens, takes an answer and closes, using a page switcher that needs no
 * screen. Ask fills the title, text and buttons and shows the panel; Wait stays true until
 * SetResult receives the index of a visible button, which GetResult then returns. The last test
 * lets an answerer component press the buttons from a script while the world runs frame by frame.
 */
#include <gtest/gtest.h>

#include "engine/World.h"
#include "level/HeadlessPageSwitcher.h"
#include "meta/Question.h"
#include "meta/QuestionAnswerer.h"

using namespace Kestrov;
using Meta::Question;

namespace {

struct QuestionFixture : ::testing::Test {
    Engine::World world{7};
    Question* question = nullptr;
    Level::HeadlessPageSwitcher* pages = nullptr;
    void SetUp() override {
        auto switcher = std::make_unique<Level::HeadlessPageSwitcher>();
        // The pointer is taken before the move, since the unique_ptr is null once Install has
        // received it.
        pages = switcher.get();
        Level::PageSwitcher::Install(std::move(switcher));
        question = Engine::GameObject::Create("Question")->AddComponent<Question>();
    }
};

}  // namespace

TEST_F(QuestionFixture, TwoAnswersOnThreeButtonsShowTwoButtonsAndThePanel) {
    question->Ask("Title", "Text", {"Yes", "No"});
    EXPECT_TRUE(question->Wait());
    EXPECT_EQ(question->title, "Title");
    EXPECT_EQ(question->descritpion, "Text");
    ASSERT_EQ(question->answerButtons.size(), 3u);
    EXPECT_TRUE(question->answerButtons[0].visible);
    EXPECT_EQ(question->answerButtons[1].label, "No");
    EXPECT_FALSE(question->answerButtons[2].visible);
    EXPECT_TRUE(pages->IsPanelVisible("Question"));

    question->SetResult(1);
    EXPECT_FALSE(question->Wait());
    EXPECT_EQ(question->GetResult(), 1);
    EXPECT_FALSE(pages->IsPanelVisible("Question"));
}

TEST_F(QuestionFixture, AskingWithoutAnswersOnlyLogsTheError) {
    std::vector<std::string> errors;
    auto c = world.log().Subscribe([&](Engine::LogType type, const std::string& text) {
        if (type == Engine::LogType::Error) errors.push_back(text);
    });
    question->Ask("T", "Q", {});
    EXPECT_FALSE(question->Wait());
    EXPECT_EQ(errors, std::vector<std::string>{"Question without answers!"});
    // The listener holds a reference to the local errors, and the world outlives this test body,
    // so it is disconnected here.
    c.Disconnect();
}

TEST_F(QuestionFixture, PressingAHiddenButtonDoesNotAnswer) {
    question->Ask("T", "Q", {"Only"});
    // One answer leaves 0 as the only valid index: 2 belongs to a hidden button and -1 to none.
    question->SetResult(2);
    question->SetResult(-1);
    EXPECT_TRUE(question->Wait());
    question->SetResult(0);
    EXPECT_EQ(question->GetResult(), 0);
}

TEST_F(QuestionFixture, ANewQuestionReplacesTheOpenOne) {
    question->Ask("First", "Q1", {"a", "b", "c"});
    question->Ask("Second", "Q2", {"x"});
    EXPECT_EQ(question->title, "Second");
    EXPECT_TRUE(question->answerButtons[0].visible);
    EXPECT_FALSE(question->answerButtons[1].visible);
    EXPECT_FALSE(question->answerButtons[2].visible);
}

TEST_F(QuestionFixture, TheHeadlessAnswererAnswersFromItsScriptAfterItsDelay) {
    auto* answerer = Engine::GameObject::Create("Answerer")->AddComponent<Meta::QuestionAnswerer>();
    answerer->script = {1, 0};
    answerer->delayFrames = 3;
    world.RunFrames(1);
    question->Ask("T", "Q", {"a", "b"});
    // With delayFrames at 3 the question is still open after three frames and is answered on the
    // fourth.
    world.RunFrames(3);
    EXPECT_TRUE(question->Wait());
    world.RunFrames(1);
    EXPECT_FALSE(question->Wait());
    EXPECT_EQ(question->GetResult(), 1);
    question->Ask("T2", "Q2", {"c", "d"});
    world.RunFrames(5);
    EXPECT_EQ(question->GetResult(), 0);
    question->Ask("T3", "Q3", {"e"});
    world.RunFrames(10);
    EXPECT_TRUE(question->Wait());  // The script ran out: the question stays open.
    // The third question is recorded too, although no answer was left for it.
    ASSERT_EQ(answerer->asked.size(), 3u);
    EXPECT_EQ(answerer->asked[1].title, "T2");
    EXPECT_EQ(answerer->asked[1].answers, (std::vector<std::string>{"c", "d"}));
}
